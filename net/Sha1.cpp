/*
 * Computes SHA-1 digests: update gathers input into 64-byte blocks and hands each full block to
 * processBlock, which folds it into the five-word state; finish pads the message, emits the
 * big-endian digest and resets the object for reuse. hexDigest runs one whole pass and renders the
 * result in lowercase hex.
 */
#include "Sha1.h"

#include <algorithm>
#include <cstring>

namespace
{
    uint32_t rotateLeft (uint32_t value, int bits)
    {
        return (value << bits) | (value >> (32 - bits));
    }
}

Sha1::Sha1()
{
    reset();
}

void Sha1::reset()
{
    // The initial hash values fixed by the SHA-1 standard.
    state = { 0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u };
    bufferUsed = 0;
    totalBytes = 0;
}

void Sha1::processBlock (const uint8_t* block)
{
    uint32_t w[80];

    for (int t = 0; t < 16; ++t)
        w[t] = (uint32_t) block[t * 4] << 24 | (uint32_t) block[t * 4 + 1] << 16
             | (uint32_t) block[t * 4 + 2] << 8 | (uint32_t) block[t * 4 + 3];

    // Expands the 16 big-endian words into the 80-word schedule, each new word the XOR of four
    // earlier ones rotated left by one.
    for (int t = 16; t < 80; ++t)
        w[t] = rotateLeft (w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];

    for (int t = 0; t < 80; ++t)
    {
        uint32_t f, k;

        // The round function and constant change every 20 rounds.
        if (t < 20)      { f = (b & c) | (~b & d);          k = 0x5A827999u; }
        else if (t < 40) { f = b ^ c ^ d;                   k = 0x6ED9EBA1u; }
        else if (t < 60) { f = (b & c) | (b & d) | (c & d); k = 0x8F1BBCDCu; }
        else             { f = b ^ c ^ d;                   k = 0xCA62C1D6u; }

        const uint32_t temp = rotateLeft (a, 5) + f + e + k + w[t];
        e = d;
        d = c;
        c = rotateLeft (b, 30);
        b = a;
        a = temp;
    }

    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

void Sha1::update (const void* data, size_t size)
{
    auto* bytes = static_cast<const uint8_t*> (data);
    totalBytes += size;

    while (size > 0)
    {
        const size_t taken = std::min (size, buffer.size() - bufferUsed);
        std::memcpy (buffer.data() + bufferUsed, bytes, taken);
        bufferUsed += taken;
        bytes += taken;
        size -= taken;

        if (bufferUsed == buffer.size())
        {
            processBlock (buffer.data());
            bufferUsed = 0;
        }
    }
}

std::array<uint8_t, 20> Sha1::finish()
{
    // Taken before padding, since the padding's own update calls also add to totalBytes.
    const uint64_t bitLength = totalBytes * 8;

    // Padding: one 1 bit, zeros up to 56 bytes into a block, then the length in bits.
    const uint8_t marker = 0x80;
    update (&marker, 1);

    const uint8_t zero = 0;

    // When the marker lands past byte 56, zeros fill and process that block and continue into the
    // next up to 56; 60 bytes of input plus the marker give 61, so 59 zeros follow.
    while (bufferUsed != 56)
        update (&zero, 1);

    uint8_t lengthBytes[8];

    for (int i = 0; i < 8; ++i)
        lengthBytes[i] = (uint8_t) (bitLength >> (56 - 8 * i));

    // These 8 bytes complete a 64-byte block, so the state holds the digest afterwards.
    update (lengthBytes, 8);

    std::array<uint8_t, 20> digest {};

    for (size_t i = 0; i < 5; ++i)
        for (size_t j = 0; j < 4; ++j)
            digest[i * 4 + j] = (uint8_t) (state[i] >> (24 - 8 * j));

    reset();
    return digest;
}

std::string Sha1::hexDigest (const void* data, size_t size)
{
    Sha1 sha;
    sha.update (data, size);
    const auto digest = sha.finish();

    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve (40);

    for (auto byte : digest)
    {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }

    return hex;
}
