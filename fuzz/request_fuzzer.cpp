// libFuzzer target: the web server's request head reading, parsing, path splitting, answer
// texts, WebSocket framing and handshake digest, fed arbitrary bytes. Checks the promises the
// server relies on besides not crashing.

#include "net/HttpRequest.h"
#include "net/HttpResponses.h"
#include "net/RequestHeadBuffer.h"
#include "net/RequestPath.h"
#include "net/Sha1.h"
#include "net/WebSocketFrame.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
    void check (bool condition)
    {
        if (! condition)
            std::abort();
    }

    bool hasControl (const std::string& text)
    {
        for (char c : text)
            if ((unsigned char) c < 0x20 || c == 0x7F)
                return true;

        return false;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    // The first byte picks the size of the pieces in which the head "arrives".
    const size_t piece = (size_t) data[0] % 64 + 1;
    const auto* bytes = reinterpret_cast<const char*> (data + 1);
    const size_t length = size - 1;

    RequestHeadBuffer head;

    for (size_t at = 0; at < length && head.getState() == RequestHeadBuffer::State::needMore; at += piece)
        head.append (bytes + at, std::min (piece, length - at));

    check (head.getText().size() <= RequestHeadBuffer::maxHeadBytes);
    check (head.getText().find ('\0') == std::string::npos);

    if (head.getState() == RequestHeadBuffer::State::complete)
        check (head.getText().find ("\r\n\r\n") != std::string::npos);

    // Parse the raw input too, so that texts without a blank line are covered as well.
    for (const auto& text : { head.getText(), std::string (bytes, length) })
    {
        const auto request = parseRequest (text);

        check (request.target.find_first_of (" \r\n") == std::string::npos);
        check (request.host.find_first_of (" \r\n:") == std::string::npos);

        if (! isAnswerable (request))
            continue;

        check (! request.path.empty() && ! hasControl (request.target) && ! hasControl (request.host));

        const auto split = RequestPath::split (request.path);

        if (request.path[0] == '/')
            check ("/" + split.directoryPart + split.fileName == request.path);

        if (! split.hasParentSegment)
        {
            const auto joined = "/" + split.directoryPart + split.fileName + "/";
            check (joined.find ("/../") == std::string::npos);
        }

        const auto redirect = HttpResponses::makeRedirect ("HTTP/1.1 ", request.host, 8080,
                                                           split.directoryPart + split.fileName + "/", "Server: S");
        // Exactly the five header lines and the blank line: nothing from outside adds a line.
        size_t lines = 0;

        for (size_t at = redirect.find ("\r\n"); at != std::string::npos; at = redirect.find ("\r\n", at + 2))
            ++lines;

        check (lines == 5);

        const auto page = HttpResponses::makeNotFoundPage (split.directoryPart, split.fileName, "S");
        const auto escaped = HttpResponses::escapeHtml (split.directoryPart + split.fileName);
        check (escaped.find_first_of ("<>\"'") == std::string::npos);
        check (page.size() == 228 + escaped.size() + 1);

        if (! request.webSocketKey.empty())
            check (Sha1::hexDigest (request.webSocketKey + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11").size() == 40);

        const auto frame = makeWebSocketFrame (request.query);
        check (frame.size() == webSocketFrameHeaderSize (request.query.size()) + request.query.size());
        check ((unsigned char) frame[0] == 0x81);
        check (frame.compare (frame.size() - request.query.size(), std::string::npos, request.query) == 0);
    }

    return 0;
}
