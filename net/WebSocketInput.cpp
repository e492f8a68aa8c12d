/*
 * Decodes client frames from a byte stream of arbitrary chunks with a two-stage state machine:
 * header bytes are collected one at a time until their count matches what the length code and mask
 * bit require, then the payload is counted down and, only for a small whole Ping or Close,
 * unmasked and kept. finishFrame turns a kept frame into the answer and resets for the next
 * header.
 */
#include "WebSocketInput.h"

#include "WebSocketFrame.h"

#include <algorithm>

namespace
{
    constexpr uint8_t opcodeClose = 0x8;
    constexpr uint8_t opcodePing = 0x9;
    constexpr uint8_t opcodePong = 0xA;
    constexpr size_t maxControlPayload = 125;

    // The header's length: 2 bytes, then 2 or 8 more for a longer payload, then 4 for a mask.
    size_t headerLength (const unsigned char* header)
    {
        // Example: a second byte of 0xFE (mask bit set, code 126) gives 2 + 2 + 4 = 8; the longest
        // header, 14 bytes, fits the header array.
        const auto lengthCode = header[1] & 0x7F;
        const size_t extended = lengthCode == 126 ? 2 : (lengthCode == 127 ? 8 : 0);
        return 2 + extended + ((header[1] & 0x80) != 0 ? 4 : 0);
    }
}

std::string WebSocketInput::receive (const char* data, size_t size)
{
    std::string answers;

    while (size > 0 && ! closeReceived)
    {
        if (stage == Stage::header)
        {
            // One byte at a time, so the header's full length is known as soon as its second byte
            // arrives.
            header[headerBytes++] = (unsigned char) *data++;
            --size;

            // The length cannot be worked out before the second byte, which holds the length code
            // and mask bit.
            if (headerBytes >= 2 && headerBytes == headerLength (header))
                startPayload();

            // A frame with an empty payload is finished here, since the payload stage would never
            // see a byte for it.
            if (stage == Stage::payload && payloadLeft == 0)
                finishFrame (answers);

            continue;
        }

        // Takes no more than this frame's remaining payload, so the bytes of the next frame stay
        // for the header stage.
        const auto count = (size_t) std::min<uint64_t> (payloadLeft, size);

        if (keepPayload)
        {
            for (size_t i = 0; i < count; ++i)
            {
                const auto byte = (unsigned char) data[i];
                // The mask index follows payloadOffset rather than i, so a payload split across
                // calls keeps its phase: after 3 bytes the fourth uses mask[3] and the fifth
                // mask[0].
                payload += (char) (masked ? byte ^ mask[(payloadOffset + i) % 4] : byte);
            }
        }

        payloadOffset += count;
        payloadLeft -= count;
        data += count;
        size -= count;

        if (payloadLeft == 0)
            finishFrame (answers);
    }

    return answers;
}

void WebSocketInput::startPayload()
{
    const bool finalFragment = (header[0] & 0x80) != 0;
    opcode = header[0] & 0x0F;
    masked = (header[1] & 0x80) != 0;

    const auto lengthCode = header[1] & 0x7F;
    size_t next = 2;

    if (lengthCode == 126)
    {
        payloadLeft = ((uint64_t) header[2] << 8) | header[3];
        next = 4;
    }
    else if (lengthCode == 127)
    {
        payloadLeft = 0;

        for (size_t i = 2; i < 10; ++i)
            payloadLeft = (payloadLeft << 8) | header[i];

        next = 10;
    }
    else
    {
        payloadLeft = (uint64_t) lengthCode;
    }

    // The mask key is the last four header bytes, after the extended length.
    if (masked)
        std::copy (header + next, header + next + 4, mask);

    // Only a whole, well-formed Ping or Close is worth its payload.
    keepPayload = finalFragment && (opcode == opcodePing || opcode == opcodeClose)
                  && payloadLeft <= maxControlPayload;
    payload.clear();
    payloadOffset = 0;
    stage = Stage::payload;
}

void WebSocketInput::finishFrame (std::string& answers)
{
    if (keepPayload && opcode == opcodePing)
    {
        answers += makeWebSocketControlFrame (opcodePong, payload);
    }
    else if (keepPayload && opcode == opcodeClose)
    {
        // The answer carries the client's status code (a Close without one gets none).
        answers += makeWebSocketControlFrame (opcodeClose, payload.size() >= 2 ? payload.substr (0, 2) : std::string());
        // Set only once the answer is queued in answers, so the receive loop stops taking bytes
        // after it.
        closeReceived = true;
    }

    // Reset for the next frame whether or not this one was answered.
    stage = Stage::header;
    headerBytes = 0;
    keepPayload = false;
    payload.clear();
}
