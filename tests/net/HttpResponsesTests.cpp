/*
 * Checks the text builders in HttpResponses with no socket involved. It covers the extension to
 * Content-Type lookup, the order of lines in a response head and in a redirect, the size and
 * escaping of the not-found page, and which requests count as active pages. Every expected string
 * is exact, so any change to spacing or CRLF endings in the builders shows up here.
 */
#include "net/HttpResponses.h"
#include "net/HttpServerTables.h"

#include <gtest/gtest.h>

TEST (HttpResponses, LooksUpContentTypesLowerCased)
{
    struct Case { const char* extension; const char* line; };

    // Mixed-case extensions such as ASP and Css map as their lower-cased form. An unknown
    // extension or an empty one falls back to application/octet-stream.
    const Case cases[] =
    {
        { "htm", "Content-Type: text/html; charset=utf-8" },
        { "ASP", "Content-Type: text/html; charset=utf-8" },
        { "Css", "Content-Type: text/css" },
        { "js", "Content-Type: text/javascript" },
        { "mp4", "Content-Type: audio/mp4" },
        { "aiff", "Content-Type: audio/x-aiff" },
        { "bin", "Content-Type: application/octet-stream" },
        { "", "Content-Type: application/octet-stream" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.extension);
        EXPECT_EQ (HttpResponses::mimeHeaderFor (c.extension), c.line);
    }

    // Pins the table at 21 entries, so adding or removing a type means updating this count.
    EXPECT_EQ (MIME_TYPES.size(), 21u);
}

TEST (HttpResponses, WritesTheHeadLinesInOrder)
{
    // The protocol prefix brings its own trailing space and the status text is appended directly.
    // Connection: close and the blank line always end the head.
    EXPECT_EQ (HttpResponses::makeHead ("HTTP/1.1 ", "200 OK", "htm", 17, "Server: X", "Cache-Control: public"),
               "HTTP/1.1 200 OK\r\n"
               "Content-Type: text/html; charset=utf-8\r\n"
               "Content-Length: 17\r\n"
               "Server: X\r\n"
               "Cache-Control: public\r\n"
               "Connection: close\r\n\r\n");

    EXPECT_EQ (HttpResponses::makeRedirect ("HTTP/1.0 ", "10.0.0.5", 8080, "a/b/", "Server: X"),
               "HTTP/1.0 301 Moved Permanently\r\n"
               "Location: http://10.0.0.5:8080/a/b/\r\n"
               "Server: X\r\n"
               "Connection: close\r\n\r\n");
}

TEST (HttpResponses, NotFoundPageNamesThePathEscaped)
{
    // The page is 234 bytes with its three "%s" in place, so 228 with empty texts.
    EXPECT_EQ (HttpResponses::makeNotFoundPage ("", "", "").size(), 228u);

    const auto page = HttpResponses::makeNotFoundPage ("sub/", "missing.htm", "Server: Orv HTTPd v. 0.7d");
    // Each argument adds its own length to the 228 fixed bytes: 4 for sub/, 11 for missing.htm and
    // 25 for the server line.
    EXPECT_EQ (page.size(), 228u + 4 + 11 + 25);
    EXPECT_NE (page.find ("<p>The requested URL /sub/missing.htm was not found on this server.</p>\r\n"), std::string::npos);
    EXPECT_NE (page.find ("<hr><address>Server: Orv HTTPd v. 0.7d</address>\r\n"), std::string::npos);

    // The folder and file names are HTML-escaped, so markup in a requested path appears as
    // entities and no raw tag reaches the page.
    const auto hostile = HttpResponses::makeNotFoundPage ("<b>/", "x\"'&.htm", "S");
    EXPECT_NE (hostile.find ("URL /&lt;b&gt;/x&quot;&#39;&amp;.htm was"), std::string::npos);
    EXPECT_EQ (hostile.find ("<b>"), std::string::npos);
}

TEST (HttpResponses, ActivePagesAreAspPlOrQueried)
{
    // A page is active only for the lower-case extensions asp and pl, or for any non-empty query.
    // Unlike the MIME lookup, this match is case-sensitive.
    EXPECT_TRUE (HttpResponses::isActivePage ("asp", ""));
    EXPECT_TRUE (HttpResponses::isActivePage ("pl", ""));
    EXPECT_TRUE (HttpResponses::isActivePage ("htm", "a=list"));
    EXPECT_FALSE (HttpResponses::isActivePage ("ASP", ""));
    EXPECT_FALSE (HttpResponses::isActivePage ("Pl", ""));
    EXPECT_FALSE (HttpResponses::isActivePage ("htm", ""));
}
