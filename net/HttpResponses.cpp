/*
 * Builds the byte texts the web server sends: header blocks, a 301 answer, the body of the
 * not-found page, HTML escaping, and the test that picks active pages. Every function only joins
 * strings and keeps no state. The caller passes in the status line prefix and the Server and
 * Cache-Control lines. The Content-Type line comes from the MIME_TYPES table, with
 * defaultMimeHeaderLine as the fallback.
 */
#include "HttpResponses.h"

#include "HttpServerTables.h"

#include <cctype>

namespace HttpResponses
{
    namespace
    {
        // Every header line, and the empty line that ends a head, is ended with CR LF.
        const std::string crlf = "\r\n";
    }

    std::string mimeHeaderFor (const std::string& extension)
    {
        std::string lower (extension);

        // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative
        // values, which it does not accept; "HTM" and "htm" then find the same entry.
        for (auto& c : lower)
            c = (char) std::tolower ((unsigned char) c);

        // The first matching entry wins; an unknown or empty extension falls through to the
        // default line, so every answer still carries a Content-Type.
        for (const auto& entry : MIME_TYPES)
            if (entry.extension == lower)
                return std::string (entry.headerLine);

        return std::string (defaultMimeHeaderLine);
    }

    std::string makeHead (const std::string& statusLinePrefix, const std::string& status,
                          const std::string& extension, size_t bodyLength,
                          const std::string& serverHeader, const std::string& cacheControlHeader)
    {
        // Content-Length counts the bytes of the body string, so a 5-byte body gives
        // "Content-Length: 5".
        return statusLinePrefix + status + crlf
             + mimeHeaderFor (extension) + crlf
             + "Content-Length: " + std::to_string (bodyLength) + crlf
             + serverHeader + crlf
             + cacheControlHeader + crlf
             + "Connection: close" + crlf
             + crlf;
    }

    std::string makeRedirect (const std::string& statusLinePrefix, const std::string& host,
                              unsigned int port, const std::string& location,
                              const std::string& serverHeader)
    {
        return statusLinePrefix + std::string (HttpTexts::statusMovedPermanently) + crlf
             + "Location: http://" + host + ":" + std::to_string (port) + "/" + location + crlf
             + serverHeader + crlf
             + "Connection: close" + crlf
             + crlf;
    }

    std::string makeNotFoundPage (const std::string& directoryPart, const std::string& fileName,
                                  const std::string& serverHeader)
    {
        // Only the two path pieces are escaped; serverHeader goes into the page as it stands.
        return "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">" + crlf
             + "<html><head><title>404 Not Found</title>" + crlf
             + "</head><body>" + crlf
             + "<h1>Not Found</h1>" + crlf
             + "<p>The requested URL /" + escapeHtml (directoryPart) + escapeHtml (fileName)
                 + " was not found on this server.</p>" + crlf
             + "<hr><address>" + serverHeader + "</address>" + crlf
             + "</body></html>" + crlf;
    }

    std::string escapeHtml (const std::string& text)
    {
        std::string escaped;
        // The input size is the least the output can be; each escaped character adds to it.
        escaped.reserve (text.size());

        for (char c : text)
        {
            switch (c)
            {
                case '&':  escaped += "&amp;"; break;
                case '<':  escaped += "&lt;"; break;
                case '>':  escaped += "&gt;"; break;
                case '"':  escaped += "&quot;"; break;
                case '\'': escaped += "&#39;"; break;
                default:   escaped += c; break;
            }
        }

        return escaped;
    }

    bool isActivePage (const std::string& extension, const std::string& query)
    {
        // The extension is compared as given, not lower-cased as in mimeHeaderFor, so "ASP"
        // without a query is served as a plain file.
        return extension == "asp" || extension == "pl" || ! query.empty();
    }
}
