#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/** Builds the one frame the server sends: an unmasked text frame in one fragment (0x81), the
    payload length in the shortest of the three forms (7 bits; 126 + 16 bits; 127 + 64 bits,
    most significant byte first), then the payload bytes as they are. Any thread.
*/
std::string makeWebSocketFrame (const std::string& payload);

/** The length of the frame header that makeWebSocketFrame writes for a payload length. */
size_t webSocketFrameHeaderSize (size_t payloadLength);

/** A control frame of the server's answers to a client (0xA Pong, 0x8 Close): unmasked, in one
    fragment, with a payload of at most 125 bytes (longer payloads are cut there). Any thread.
*/
std::string makeWebSocketControlFrame (uint8_t opcode, const std::string& payload);
