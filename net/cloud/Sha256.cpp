/*
 * Computes a SHA-256 digest in one pass: hexDigest feeds every whole 64-byte block of the input to
 * processBlock, then builds the padded last one or two blocks in a local buffer and feeds those,
 * and finally writes the eight state words as hexadecimal. processBlock is the compression step
 * and updates the eight-word state in place from one block; that state is all the calls share, and
 * blocks must be fed in input order. hexDigestOfUtf8 hashes a string's UTF-8 bytes without their
 * terminating zero.
 */
#include "net/cloud/Sha256.h"

#include <array>

namespace
{
    constexpr std::array<juce::uint32, 64> roundConstants {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2
    };

    // n is always between 2 and 25 here, so neither shift reaches 32.
    juce::uint32 rotateRight (juce::uint32 x, int n) { return (x >> n) | (x << (32 - n)); }

    void processBlock (std::array<juce::uint32, 8>& h, const juce::uint8* block)
    {
        juce::uint32 w[64];

        // Block bytes are read big-endian: bytes 00 01 02 03 make the word 0x00010203.
        for (int i = 0; i < 16; ++i)
            w[i] = ((juce::uint32) block[i * 4] << 24) | ((juce::uint32) block[i * 4 + 1] << 16)
                 | ((juce::uint32) block[i * 4 + 2] << 8) | (juce::uint32) block[i * 4 + 3];

        // Widens the 16 words to 64, each new one mixed from four earlier ones.
        for (int i = 16; i < 64; ++i)
        {
            const auto s0 = rotateRight (w[i - 15], 7) ^ rotateRight (w[i - 15], 18) ^ (w[i - 15] >> 3);
            const auto s1 = rotateRight (w[i - 2], 17) ^ rotateRight (w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }

        // k holds the eighth working variable here, not a round constant.
        auto a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];

        for (int i = 0; i < 64; ++i)
        {
            const auto s1 = rotateRight (e, 6) ^ rotateRight (e, 11) ^ rotateRight (e, 25);
            const auto ch = (e & f) ^ (~e & g);
            const auto t1 = k + s1 + ch + roundConstants[(size_t) i] + w[i];
            const auto s0 = rotateRight (a, 2) ^ rotateRight (a, 13) ^ rotateRight (a, 22);
            const auto maj = (a & b) ^ (a & c) ^ (b & c);
            const auto t2 = s0 + maj;
            k = g; g = f; f = e; e = d + t1; d = c; c = b; b = a; a = t1 + t2;
        }

        // The block's result is added to the state rather than replacing it, which chains each
        // block into the next.
        h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e; h[5] += f; h[6] += g; h[7] += k;
    }
}

namespace Sha256
{

juce::String hexDigest (const void* data, size_t size)
{
    std::array<juce::uint32, 8> h { 0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                    0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19 };

    const auto* bytes = static_cast<const juce::uint8*> (data);
    // The largest multiple of 64 not above size: 100 bytes give 64 hashed here and a rest of 36.
    size_t whole = size - size % 64;

    for (size_t i = 0; i < whole; i += 64)
        processBlock (h, bytes + i);

    // The tail, the 0x80 byte, zeros and the bit length fill one or two last blocks.
    juce::uint8 tail[128] = {};
    const size_t rest = size - whole;

    if (rest > 0)
        std::memcpy (tail, bytes + whole, rest);

    tail[rest] = 0x80;
    // The 0x80 byte and eight length bytes must fit after the rest: a rest of 36 fits one block
    // with the length in tail[56..63], a rest of 60 needs two with it in tail[120..127]; an empty
    // or 64-byte input gets one block of padding alone.
    const size_t tailBlocks = rest < 56 ? 1 : 2;
    const auto bitLength = (juce::uint64) size * 8;

    // The bit length goes big-endian into the last eight bytes: 100 bytes give 800, 0x320, so the
    // final two bytes are 0x03 and 0x20.
    for (int i = 0; i < 8; ++i)
        tail[tailBlocks * 64 - 1 - (size_t) i] = (juce::uint8) (bitLength >> (8 * i));

    for (size_t i = 0; i < tailBlocks; ++i)
        processBlock (h, tail + i * 64);

    juce::String hex;

    // Padding each word to eight digits keeps leading zeros, so eight words always give 64 digits.
    for (auto word : h)
        hex << juce::String::toHexString ((int) word).paddedLeft ('0', 8);

    return hex;
}

juce::String hexDigestOfUtf8 (const juce::String& text)
{
    const auto utf8 = text.toUTF8();
    // sizeInBytes counts the terminating zero, which must not be hashed.
    return hexDigest (utf8.getAddress(), utf8.sizeInBytes() - 1);
}

} // namespace Sha256
