/*
 * Table-driven checks of the request parsing: parseRequest with isAnswerable, how
 * RequestHeadBuffer assembles a head from pieces, and how RequestPath splits a path and finds an
 * extension. Each case gives input text and the exact fields expected.
 */
#include "net/HttpRequest.h"
#include "net/RequestHeadBuffer.h"
#include "net/RequestPath.h"

#include <gtest/gtest.h>

// Expected fields of parseRequest; an empty string expects that field to be empty.
struct ParseCase
{
    std::string text;
    std::string method, path, query, host, key;
    bool answerable;
};

TEST (HttpRequest, ParsesRequestLineHostQueryAndUpgrade)
{
    // These cases pin down several rules. The port is cut from the host. The query is everything
    // after the first "?", so "a=1?b=2" stays whole. "%41" is left undecoded. A path or host
    // holding a control character, or a request with no path, is not answerable.
    const ParseCase cases[] =
    {
        { "GET / HTTP/1.1\r\nHost: 10.0.0.5:8080\r\n\r\n", "GET", "/", "", "10.0.0.5", "", true },
        { "GET /?a=list HTTP/1.1\r\nHost: stage\r\n\r\n", "GET", "/", "a=list", "stage", "", true },
        { "GET /x.htm?a=1?b=2 HTTP/1.0\r\n\r\n", "GET", "/x.htm", "a=1?b=2", "", "", true },
        { "GET /%41.htm HTTP/1.0\r\nHost: h\r\n\r\n", "GET", "/%41.htm", "", "h", "", true },
        // A POST's query is its body, as far as it came with the head.
        { "POST / HTTP/1.1\r\nHost: h\r\nContent-Length: 6\r\n\r\na=list", "POST", "/", "a=list", "h", "", true },
        { "POST /?q=1 HTTP/1.1\r\n\r\n", "POST", "/", "", "", "", true },
        // The host ends at ":", a space, CR or LF.
        { "GET / HTTP/1.1\r\nHost: name with space\r\n\r\n", "GET", "/", "", "name", "", true },
        { "GET / HTTP/1.1\r\nHost: a\tb\r\n\r\n", "GET", "/", "", "a\tb", "", false },
        { "GET /a\x01.htm HTTP/1.1\r\n\r\n", "GET", "/a\x01.htm", "", "", "", false },
        { "GET /a\tb HTTP/1.1\r\n\r\n", "GET", "/a\tb", "", "", "", false },
        { "GET ?x=1 HTTP/1.1\r\n\r\n", "GET", "", "x=1", "", "", false },
        { "GET\r\nHost: h\r\n\r\n", "GET", "", "", "h", "", false },
        { "\r\n\r\n", "", "", "", "", "", false },
        // Upgrade: both headers must say so; the key runs to the end of its line.
        { "GET / HTTP/1.1\r\nConnection: keep-alive, Upgrade\r\nUpgrade: websocket\r\nSec-WebSocket-Key: abc==\r\n\r\n",
          "GET", "/", "", "", "abc==", true },
        { "GET / HTTP/1.1\r\nConnection: close\r\nUpgrade: websocket\r\nSec-WebSocket-Key: abc==\r\n\r\n",
          "GET", "/", "", "", "", true },
        { "GET / HTTP/1.1\r\nConnection: Upgrade\r\nUpgrade: h2c\r\nSec-WebSocket-Key: abc==\r\n\r\n",
          "GET", "/", "", "", "", true },
        // Header names are matched exactly.
        { "GET / HTTP/1.1\r\nhost: h\r\nconnection: Upgrade\r\nupgrade: websocket\r\nSec-WebSocket-Key: k\r\n\r\n",
          "GET", "/", "", "", "", true },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto request = parseRequest (c.text);
        EXPECT_EQ (request.method, c.method);
        EXPECT_EQ (request.path, c.path);
        EXPECT_EQ (request.query, c.query);
        EXPECT_EQ (request.host, c.host);
        EXPECT_EQ (request.webSocketKey, c.key);
        EXPECT_EQ (isAnswerable (request), c.answerable);
    }
}

TEST (RequestHeadBuffer, CompletesAcrossPiecesAndRefusesOverlongOrZeroBytes)
{
    {
        RequestHeadBuffer head;
        // 17 bytes end in a lone CR, so the blank line is not yet complete; the next piece's LF
        // completes it.
        EXPECT_EQ (head.append ("GET / HTTP/1.0\r\n\r", 17), RequestHeadBuffer::State::needMore);
        EXPECT_EQ (head.append ("\nrest", 5), RequestHeadBuffer::State::complete);
        // Bytes after the blank line stay in the text.
        EXPECT_EQ (head.getText(), "GET / HTTP/1.0\r\n\r\nrest");
    }
    {
        RequestHeadBuffer head;
        const std::string full (1024, 'x');
        // 1024 bytes with no blank line are refused.
        EXPECT_EQ (head.append (full.data(), full.size()), RequestHeadBuffer::State::refused);
    }
    {
        // Exactly 1024 bytes ending in the blank line is a complete head.
        RequestHeadBuffer head;
        std::string text = "GET / HTTP/1.0\r\nX: ";
        // The prefix is 19 characters, so 1001 letters plus the 4-byte CRLF CRLF make exactly
        // 1024.
        text += std::string (1024 - text.size() - 4, 'a') + "\r\n\r\n";
        ASSERT_EQ (text.size(), 1024u);
        EXPECT_EQ (head.append (text.data(), 1000), RequestHeadBuffer::State::needMore);
        EXPECT_EQ (head.append (text.data() + 1000, 24), RequestHeadBuffer::State::complete);
    }
    {
        RequestHeadBuffer head;
        // The explicit length keeps the NUL at index 5, which a C-string constructor would stop
        // at.
        const std::string text ("GET /\0 HTTP/1.0\r\n\r\n", 19);
        EXPECT_EQ (head.append (text.data(), text.size()), RequestHeadBuffer::State::refused);
        // What came before the NUL is kept: "GET /".
        EXPECT_EQ (head.getText(), "GET /");
    }
}

struct PathCase { std::string path, directoryPart, fileName; bool parent; };

TEST (RequestPath, SplitsAtTheLastSlashAndFindsParentSegments)
{
    // The directory part stops at the last "/" and loses its leading character; the file name is
    // whatever follows. Backslashes do not split, yet a ".." between them still counts as a parent
    // segment, as "/sub\..\x.txt" shows.
    const PathCase cases[] =
    {
        { "/", "", "", false },
        { "/index.htm", "", "index.htm", false },
        { "/sub", "", "sub", false },
        { "/a/b", "a/", "b", false },
        { "/a/b/", "a/b/", "", false },
        { "//x.txt", "/", "x.txt", false },
        { "x", "", "x", false },
        { "ab", "b", "ab", false },
        { "/../secret.txt", "../", "secret.txt", true },
        { "/sub/..", "sub/", "..", true },
        { "/sub\\..\\x.txt", "", "sub\\..\\x.txt", true },
        { "/..\\x", "", "..\\x", true },
        { "/a..b/c", "a..b/", "c", false },
        { "/.../x", ".../", "x", false },
        // Without a leading "/" the first character is dropped: what is joined must not climb.
        { "x../secret.txt", "../", "secret.txt", true },
        { ".../x", "../", "x", true },
        { "x..", "..", "x..", false },
        { "..", ".", "..", true },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        const auto split = RequestPath::split (c.path);
        EXPECT_EQ (split.directoryPart, c.directoryPart);
        EXPECT_EQ (split.fileName, c.fileName);
        EXPECT_EQ (split.hasParentSegment, c.parent);
    }

    // The text after the last dot, case kept; empty when there is no dot or the name ends in one.
    EXPECT_EQ (RequestPath::extensionOf ("index.htm"), "htm");
    EXPECT_EQ (RequestPath::extensionOf ("a.tar.GZ"), "GZ");
    EXPECT_EQ (RequestPath::extensionOf ("README"), "");
    EXPECT_EQ (RequestPath::extensionOf ("dot."), "");
}
