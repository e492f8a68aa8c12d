#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

/** SHA-1 (FIPS 180-4), fed in pieces. Used for the WebSocket handshake only, where it is
    required by the protocol; it is not a secure hash for anything else. Any thread; one object
    per thread.
*/
class Sha1
{
public:
    Sha1();

    /** Adds bytes to the message. */
    void update (const void* data, size_t size);
    void update (const std::string& text) { update (text.data(), text.size()); }

    /** Ends the message and returns its 20-byte digest. The object is reset afterwards. */
    std::array<uint8_t, 20> finish();

    /** The digest of the bytes as 40 lower-case hexadecimal characters. */
    static std::string hexDigest (const void* data, size_t size);
    static std::string hexDigest (const std::string& text) { return hexDigest (text.data(), text.size()); }

private:
    void reset();
    void processBlock (const uint8_t* block);

    std::array<uint32_t, 5> state {};
    std::array<uint8_t, 64> buffer {};
    size_t bufferUsed = 0;
    uint64_t totalBytes = 0;

    Sha1 (const Sha1&) = delete;
    Sha1& operator= (const Sha1&) = delete;
};
