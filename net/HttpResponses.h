#pragma once

#include <cstddef>
#include <string>

/** The texts the web server answers with, built as bytes. Any thread; never fail. */
namespace HttpResponses
{
    /** The whole Content-Type line for a file extension (looked up lower-cased). */
    std::string mimeHeaderFor (const std::string& extension);

    /** The header lines of a 200 or 404 answer, up to and including the blank line:
        status line, Content-Type, Content-Length (bytes), Server, Cache-Control,
        "Connection: close".
    */
    std::string makeHead (const std::string& statusLinePrefix, const std::string& status,
                          const std::string& extension, size_t bodyLength,
                          const std::string& serverHeader, const std::string& cacheControlHeader);

    /** The whole 301 answer (no body) for "http://host:port/" followed by location. */
    std::string makeRedirect (const std::string& statusLinePrefix, const std::string& host,
                              unsigned int port, const std::string& location,
                              const std::string& serverHeader);

    /** The body of the not-found page naming "/" + directory part + file name (HTML-escaped)
        and holding the whole Server line in its address element.
    */
    std::string makeNotFoundPage (const std::string& directoryPart, const std::string& fileName,
                                  const std::string& serverHeader);

    /** The text with "&", "<", ">", '"' and "'" written as character references. */
    std::string escapeHtml (const std::string& text);

    /** True when a request for an existing file is an active page: the extension is exactly
        "asp" or "pl" (letter case counts), or the query is not empty.
    */
    bool isActivePage (const std::string& extension, const std::string& query);
}
