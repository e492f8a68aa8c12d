/*
 * Builds the server's opening handshake answer: the accept value is the SHA-1 digest of the
 * client's key followed by the protocol GUID, Base64-encoded and put into a fixed 101 response.
 */
#include "WebSocketHandshake.h"

#include "HttpServerTables.h"
#include "Sha1.h"

#include <juce_core/juce_core.h>

namespace WebSocketHandshake
{
    std::string base64Encode (const void* data, size_t count)
    {
        // An empty input gives an empty string directly rather than going through the library
        // encoder.
        if (count == 0)
            return {};

        return juce::Base64::toBase64 (data, count).toStdString();
    }

    std::string makeAcceptValue (const std::string& key)
    {
        Sha1 sha;
        sha.update (key);
        sha.update (std::string (HttpTexts::webSocketGuid));
        // The 20-byte digest always encodes to 28 Base64 characters.
        const auto digest = sha.finish();

        return base64Encode (digest.data(), digest.size());
    }

    std::string makeReply (const std::string& key)
    {
        return "HTTP/1.1 101 Switching Protocols\r\n"
               "Connection: Upgrade\r\n"
               "Upgrade: websocket\r\n"
               "Sec-WebSocket-Accept: " + makeAcceptValue (key) + "\r\n\r\n";
    }
}
