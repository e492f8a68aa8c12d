#pragma once

#include <string>

/** What the parser yields for one request head. All fields are raw bytes of the request,
    never percent-decoded. An empty webSocketKey means the request is no WebSocket upgrade.
*/
struct HttpRequest
{
    std::string method;
    std::string target;        // the request target as sent: path, then "?" and query
    std::string path;
    std::string query;         // for POST: the text after the blank line instead
    std::string host;          // without the port; empty when there is no "Host: " header
    std::string webSocketKey;
};

/** Reads one request head (the text received, up to and including the blank line and
    whatever followed it in the same read). Any thread; never fails: missing parts are empty.

    Method, target and host end at a space, CR or LF (the host also at ":"); headers are found
    by exact, case-sensitive search of the whole text.
*/
HttpRequest parseRequest (const std::string& requestText);

/** True when the request may be answered: its path is not empty, and neither its target nor
    its host holds a control character (such a request would let outside text into the
    headers of an answer). A refused request is closed without an answer.
*/
bool isAnswerable (const HttpRequest& request);
