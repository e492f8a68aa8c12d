/*
 * Splits a raw request head into its method, target (path and query), host and, for a WebSocket
 * upgrade, its key. isAnswerable decides whether the result is worth answering. Parsing never
 * fails: any part that cannot be found stays empty. Header searches are case-sensitive and run
 * over the whole text.
 */
#include "HttpRequest.h"

namespace
{
    const std::string blankLine = "\r\n\r\n";

    bool isTokenEnd (char c)
    {
        return c == ' ' || c == '\r' || c == '\n';
    }

    bool isControl (char c)
    {
        // The cast keeps bytes of 0x80 and above, which are negative as a signed char, from
        // counting as control characters.
        const auto byte = (unsigned char) c;
        return byte < 0x20 || byte == 0x7F;
    }

    bool hasControlCharacter (const std::string& text)
    {
        for (char c : text)
            if (isControl (c))
                return true;

        return false;
    }

    // The text from start up to the first character for which isEnd holds (or the end).
    template <typename Predicate>
    std::string takeUntil (const std::string& text, size_t start, Predicate isEnd)
    {
        size_t end = start;

        while (end < text.size() && ! isEnd (text[end]))
            ++end;

        return text.substr (start, end - start);
    }

    // The value of a header: the text after its name up to the first CR or LF; empty when absent.
    std::string headerValue (const std::string& text, const std::string& name)
    {
        // The name is matched anywhere in the text, not only at a line start, and only its first
        // occurrence counts.
        const auto found = text.find (name);

        if (found == std::string::npos)
            return {};

        return takeUntil (text, found + name.size(), [] (char c) { return c == '\r' || c == '\n'; });
    }
}

HttpRequest parseRequest (const std::string& requestText)
{
    HttpRequest request;

    // For "GET /a?b HTTP/1.1" the method is "GET", the target "/a?b", the path "/a" and the query
    // "b".
    request.method = takeUntil (requestText, 0, isTokenEnd);

    const size_t afterMethod = request.method.size();

    // The target is read only after a single space. With "GET  /x" the next character is another
    // space, so the target, and with it the path, stays empty.
    if (afterMethod < requestText.size() && requestText[afterMethod] == ' ')
        request.target = takeUntil (requestText, afterMethod + 1, isTokenEnd);

    const auto question = request.target.find ('?');

    if (question == std::string::npos)
    {
        request.path = request.target;
    }
    else
    {
        request.path = request.target.substr (0, question);
        request.query = request.target.substr (question + 1);
    }

    const std::string hostName = "Host: ";
    const auto hostAt = requestText.find (hostName);

    // The host stops at ':', so "Host: example:8080" gives "example" and the port is dropped.
    if (hostAt != std::string::npos)
        request.host = takeUntil (requestText, hostAt + hostName.size(),
                                  [] (char c) { return c == ':' || isTokenEnd (c); });

    // For POST the query is replaced by everything after the first blank line, and it is empty
    // when there is none.
    if (request.method == "POST")
    {
        const auto bodyAt = requestText.find (blankLine);
        request.query = bodyAt == std::string::npos ? std::string() : requestText.substr (bodyAt + blankLine.size());
    }

    // Both header values must contain these exact, case-sensitive words, so a lowercase "upgrade"
    // yields no key.
    const bool upgrade = headerValue (requestText, "Connection: ").find ("Upgrade") != std::string::npos
                      && headerValue (requestText, "Upgrade: ").find ("websocket") != std::string::npos;

    if (upgrade)
        request.webSocketKey = headerValue (requestText, "Sec-WebSocket-Key: ");

    return request;
}

bool isAnswerable (const HttpRequest& request)
{
    return ! request.path.empty()
        && ! hasControlCharacter (request.target)
        && ! hasControlCharacter (request.host);
}
