#pragma once

#include <cstddef>
#include <string>

/** The server side of the WebSocket opening handshake. Any thread; never fail. */
namespace WebSocketHandshake
{
    /** Base64 (RFC 4648, standard alphabet, "=" padding, no line breaks); empty for no bytes. */
    std::string base64Encode (const void* data, size_t count);

    /** The Sec-WebSocket-Accept value for a key: Base64 of the SHA-1 digest of the key
        followed by the protocol's fixed GUID.
    */
    std::string makeAcceptValue (const std::string& key);

    /** The whole 101 answer for a key, sent in one write. Always HTTP/1.1, no Server line. */
    std::string makeReply (const std::string& key);
}
