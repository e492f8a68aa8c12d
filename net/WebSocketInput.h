#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/** Reads what one WebSocket client sends, frame by frame, as the bytes arrive in pieces of any
    size, and works out the server's answers: a Ping is answered by a Pong with the same payload,
    a Close by a Close carrying the same status code. Everything else (text, binary and
    continuation frames, Pongs, frames of unknown kinds, control frames longer than 125 bytes) is
    skipped without being kept, so a client can make the server hold at most one control
    frame's payload. Nothing after a Close is read.

    One object per connection; used on the server thread only.
*/
class WebSocketInput
{
public:
    WebSocketInput() = default;

    /** Takes the next received bytes; returns the bytes to send back (whole frames, possibly
        several, empty when nothing is to be answered).
    */
    std::string receive (const char* data, size_t size);

    /** True once the client's Close has arrived (its answer was returned by receive). */
    bool hasReceivedClose() const noexcept { return closeReceived; }

private:
    enum class Stage { header, payload };

    void startPayload();
    void finishFrame (std::string& answers);

    Stage stage = Stage::header;
    unsigned char header[14] {};
    size_t headerBytes = 0;

    uint8_t opcode = 0;
    bool masked = false;
    unsigned char mask[4] {};
    uint64_t payloadLeft = 0;
    uint64_t payloadOffset = 0;
    bool keepPayload = false;
    std::string payload;

    bool closeReceived = false;
};
