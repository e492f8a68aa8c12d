#pragma once

#include <array>
#include <string_view>

/** A lower-case file extension and the whole Content-Type header line sent for it. */
struct MimeTypeEntry
{
    std::string_view extension;
    std::string_view headerLine;
};

/** The Content-Type lines of the web server, first exact match counts. */
inline constexpr std::array<MimeTypeEntry, 21> MIME_TYPES
{ {
    { "htm",  "Content-Type: text/html; charset=utf-8" },
    { "html", "Content-Type: text/html; charset=utf-8" },
    { "asp",  "Content-Type: text/html; charset=utf-8" },
    { "pl",   "Content-Type: text/html; charset=utf-8" },
    { "css",  "Content-Type: text/css" },
    { "js",   "Content-Type: text/javascript" },
    { "xml",  "Content-Type: text/xml" },
    { "txt",  "Content-Type: text/plain" },
    { "jpg",  "Content-Type: image/jpeg" },
    { "jpeg", "Content-Type: image/jpeg" },
    { "png",  "Content-Type: image/png" },
    { "gif",  "Content-Type: image/gif" },
    { "ico",  "Content-Type: image/x-icon" },
    { "mp3",  "Content-Type: audio/mpeg" },
    { "mp4",  "Content-Type: audio/mp4" },
    { "wav",  "Content-Type: audio/wav" },
    { "ogg",  "Content-Type: audio/ogg" },
    { "aif",  "Content-Type: audio/x-aiff" },
    { "aiff", "Content-Type: audio/x-aiff" },
    { "exe",  "Content-Type: application/octet-stream" },
    { "zip",  "Content-Type: application/octet-stream" }
} };

/** The Content-Type line for an extension that matches no row. */
inline constexpr std::string_view defaultMimeHeaderLine = "Content-Type: application/octet-stream";

/** The names tried, in order, for a request that names a folder. */
inline constexpr std::array<std::string_view, 6> DEFAULT_DOCUMENTS
{ {
    "index.asp", "index.htm", "index.html", "default.asp", "default.htm", "default.html"
} };

/** The Base64 alphabet of the WebSocket handshake (RFC 4648, section 4). */
inline constexpr std::string_view BASE64_ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

/** Fixed texts of the web server. */
namespace HttpTexts
{
    inline constexpr std::string_view defaultServerHeader = "Server: Orv HTTPd v. 0.7d";
    inline constexpr std::string_view defaultStatusLinePrefix = "HTTP/1.0 ";
    inline constexpr std::string_view defaultCacheControlHeader = "Cache-Control: max-age=0, must-revalidate";

    inline constexpr std::string_view statusOk = "200 OK";
    inline constexpr std::string_view statusNotFound = "404 Not Found";
    inline constexpr std::string_view statusServiceUnavailable = "503 Service Unavailable";
    inline constexpr std::string_view statusMovedPermanently = "301 Moved Permanently";

    inline constexpr std::string_view activePageError = "<html>Error parsing active page!</html>";
    inline constexpr std::string_view perlPageError = "ERROR";

    inline constexpr std::string_view errorPrefix = "*** ERROR: ";
    inline constexpr std::string_view restarting = "*** RESTARTING SERVER";
    inline constexpr std::string_view tooManyErrors = "*** TOO MANY ERRORS, CAN'T RESTART SERVER.";

    inline constexpr std::string_view webSocketGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
}
