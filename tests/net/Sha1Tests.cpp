/*
 * Checks the Sha1 class against known digests, through both the one-shot hexDigest and incremental
 * update and finish calls with pieces of varying size. Lengths 55, 56, 63, 64, 65, 119 and 120
 * fall on either side of the point where the padding and the 64-bit length force an extra 64-byte
 * block.
 */
#include "net/Sha1.h"

#include <gtest/gtest.h>

struct DigestCase { std::string message; const char* hex; };

TEST (Sha1, MatchesPublishedAndBoundaryVectors)
{
    const DigestCase cases[] =
    {
        { "", "da39a3ee5e6b4b0d3255bfef95601890afd80709" },
        { "abc", "a9993e364706816aba3e25717850c26c9cd0d89d" },
        { "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1" },
        { "The quick brown fox jumps over the lazy dog", "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12" },
        // Around the padding boundaries: 55 bytes fit one block, 56 need a second.
        { std::string (55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a" },
        { std::string (56, 'a'), "c2db330f6083854c99d4b5bfb6e8f29f201be699" },
        { std::string (63, 'a'), "03f09f5b158a7a8cdad920bddc29b81c18a551f5" },
        { std::string (64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d" },
        { std::string (65, 'a'), "11655326c708d70319be2610e8a57d9a5b959d3b" },
        { std::string (119, 'a'), "ee971065aaa017e0632a8ca6c77bb3bf8b1dfc56" },
        { std::string (120, 'a'), "f34c1488385346a55709ba056ddd08280dd4c6d6" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.message.size());
        EXPECT_EQ (Sha1::hexDigest (c.message), c.hex);
    }
}

TEST (Sha1, GivesTheSameDigestWhenFedInUnevenPieces)
{
    const std::string millionA (1000000, 'a');
    Sha1 sha;

    // Piece sizes follow piece % 97 + 13: 1, 14, 27, 40 and so on. Pieces therefore start and end
    // at many offsets within a block, and the last piece is clipped to what remains.
    for (size_t at = 0, piece = 1; at < millionA.size(); at += piece, piece = piece % 97 + 13)
        sha.update (millionA.data() + at, std::min (piece, millionA.size() - at));

    const auto digest = sha.finish();
    std::string hex;

    for (auto byte : digest)
    {
        char pair[3];
        // Two lower-case hex digits per byte. The three-char buffer holds them plus the
        // terminator.
        std::snprintf (pair, sizeof (pair), "%02x", byte);
        hex += pair;
    }

    EXPECT_EQ (hex, "34aa973cd4c4daa4f61eeb2bdbad27316534016f");

    // Every byte value from 0 to 255, four times over, making 1024 bytes. This covers bytes above
    // 127, whose char value is negative where char is signed.
    std::string allBytes;

    for (int repeat = 0; repeat < 4; ++repeat)
        for (int b = 0; b < 256; ++b)
            allBytes += (char) b;

    EXPECT_EQ (Sha1::hexDigest (allBytes), "5b00669c480d5cffbdfa8bdba99561160f2d1b77");
}
