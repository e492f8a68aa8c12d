/*
 * Encodes the frames the server sends: text frames with the payload length in its shortest form,
 * and control frames whose payload is cut to 125 bytes.
 */
#include "WebSocketFrame.h"

#include <algorithm>
#include <cstdint>

size_t webSocketFrameHeaderSize (size_t payloadLength)
{
    if (payloadLength < 126)
        return 2;

    // For example 125 bytes need a 2-byte header, 126 need 4 and 65536 need 10.
    return payloadLength <= 65535 ? 4 : 10;
}

std::string makeWebSocketFrame (const std::string& payload)
{
    const uint64_t length = payload.size();

    std::string frame;
    frame.reserve (webSocketFrameHeaderSize (payload.size()) + payload.size());
    frame += (char) 0x81;

    if (length < 126)
    {
        frame += (char) length;
    }
    else if (length <= 65535)
    {
        frame += (char) 126;
        // A 300-byte payload gives 0x81, 126, 0x01, 0x2C and then the payload, 304 bytes in all.
        frame += (char) (length >> 8);
        frame += (char) (length & 0xFF);
    }
    else
    {
        frame += (char) 127;

        for (int shift = 56; shift >= 0; shift -= 8)
            frame += (char) ((length >> shift) & 0xFF);
    }

    frame += payload;
    return frame;
}

std::string makeWebSocketControlFrame (uint8_t opcode, const std::string& payload)
{
    // A 200-byte payload is cut to its first 125 bytes, so the single length byte always fits the
    // 7-bit form.
    const auto length = std::min<size_t> (payload.size(), 125);

    std::string frame;
    frame += (char) (0x80 | (opcode & 0x0F));
    frame += (char) length;
    frame.append (payload, 0, length);
    return frame;
}
