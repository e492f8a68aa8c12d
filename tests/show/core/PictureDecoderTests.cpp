#include <gtest/gtest.h>

#include "show/core/PictureDecoder.h"
#include "tests/support/core/PictureFiles.h"
#include "tests/support/core/TestHome.h"

namespace PF = velmora::test::PictureFiles;
using PictureDecoder::Outcome;

namespace
{
    const char* nameOf (Outcome outcome)
    {
        switch (outcome)
        {
            case Outcome::decoded:    return "decoded";
            case Outcome::unreadable: return "unreadable";
            case Outcome::tooLarge:   return "too large";
            case Outcome::stopped:    return "stopped";
        }

        return "?";
    }

    PictureDecoder::Result decodeBytes (const juce::MemoryBlock& bytes, const PictureDecoder::StopCheck& shouldStop = {})
    {
        juce::MemoryInputStream in (bytes, false);
        return PictureDecoder::decode (in, shouldStop);
    }

    bool isNear (juce::Colour a, juce::Colour b, int tolerance)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
               && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
    }

    juce::File pictureFolder()
    {
        return velmora::test::getTestHome().getChildFile ("pictures");
    }
}

TEST (PictureDecoder, DecodesEveryFormWithEachRowInItsPlace)
{
    const juce::Colour orange (0xFFF08020), blue (0xFF2040E0), halfBlue (0x802040E0);
    const juce::Colour lightGrey (0xFFC8C8C8), darkGrey (0xFF303030);

    struct Case { PF::Kind kind; const char* what; juce::Colour top, bottom; bool alpha; int tolerance; };
    const Case cases[] = {
        { PF::Kind::png,                    "RGB PNG",                 orange,    blue,      false, 0 },
        { PF::Kind::pngWithAlpha,           "RGBA PNG",                orange,    halfBlue,  true,  2 },
        { PF::Kind::pngPalette,             "2-bit palette PNG",       orange,    blue,      false, 0 },
        { PF::Kind::pngGrey16,              "16-bit grey PNG",         lightGrey, darkGrey,  false, 1 },
        { PF::Kind::pngInterlacedWithAlpha, "interlaced RGBA PNG",     orange,    halfBlue,  true,  2 },
        { PF::Kind::jpeg,                   "baseline JPEG",           orange,    blue,      false, 12 },
        { PF::Kind::jpegProgressive,        "progressive JPEG",        orange,    blue,      false, 12 },
        { PF::Kind::gif,                    "GIF",                     orange,    blue,      false, 0 },
        { PF::Kind::gifInterlacedWithTransparency, "interlaced GIF",   orange,    juce::Colour (0x00000000), true, 0 },
    };

    // An odd width, so that rows are padded in the image, and a height that no pass divides.
    const int width = 61, height = 43;

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto bytes = PF::make (c.kind, width, height, c.top, c.bottom);
        ASSERT_GT (bytes.getSize(), 0u) << "the fixture could not be written";

        const auto result = decodeBytes (bytes);
        ASSERT_EQ (nameOf (result.outcome), nameOf (Outcome::decoded));
        ASSERT_EQ (result.picture.getBounds(), juce::Rectangle<int> (width, height));
        EXPECT_EQ (result.picture.hasAlphaChannel(), c.alpha);

        // Every row of each half, away from the seam that JPEG blurs.
        for (int y = 0; y < height; ++y)
        {
            if (std::abs (y - height / 2) < 8 && c.tolerance > 0)
                continue;

            for (int x : { 0, width / 2, width - 1 })
            {
                const auto expected = y < height / 2 ? c.top : c.bottom;
                const auto pixel = result.picture.getPixelAt (x, y);
                ASSERT_TRUE (isNear (pixel, expected, c.tolerance) || (expected.getAlpha() == 0 && pixel.getAlpha() == 0))
                    << "pixel " << x << ", " << y << " is " << pixel.toDisplayString (true) << ", not "
                    << expected.toDisplayString (true);
            }
        }
    }
}

TEST (PictureDecoder, ADamagedPictureCountsAsOneThatCannotBeDecoded)
{
    const auto folder = pictureFolder();

    for (auto& damaged : PF::makeDamaged())
    {
        SCOPED_TRACE (damaged.what);
        const auto file = PF::write (folder, damaged.fileName, damaged.bytes);
        ASSERT_TRUE (file.existsAsFile());

        const auto result = PictureDecoder::decodeFile (file);
        EXPECT_EQ (nameOf (result.outcome), nameOf (damaged.beyondBound ? Outcome::tooLarge : Outcome::unreadable));
        EXPECT_FALSE (result.picture.isValid());
    }
}

TEST (PictureDecoder, AFileThatCannotBeOpenedCountsAsUnreadable)
{
    const auto result = PictureDecoder::decodeFile (pictureFolder().getChildFile ("missing.png"));
    EXPECT_EQ (nameOf (result.outcome), nameOf (Outcome::unreadable));
    EXPECT_FALSE (result.picture.isValid());
}

TEST (PictureDecoder, TheBoundTakesAPictureOfThatManyPixelsAndRefusesOneMoreRowOrColumn)
{
    // The headers declare the size; the data behind them is a small picture's. A size within the
    // bound is read (and runs out of data); one beyond it is refused before it is read further.
    const auto colour = juce::Colours::orange;
    const auto png = PF::make (PF::Kind::png, 64, 40, colour, colour);
    const auto jpeg = PF::make (PF::Kind::jpeg, 64, 40, colour, colour);
    const auto gif = PF::make (PF::Kind::gif, 64, 40, colour, colour);
    static_assert (16000LL * 10000 == PictureDecoder::maxPixels);

    struct Case { const char* what; const juce::MemoryBlock& bytes; int width, height; Outcome expected; };
    const Case cases[] = {
        { "PNG at the bound",         png,  16000, 10000, Outcome::unreadable },
        { "PNG a row beyond",         png,  16000, 10001, Outcome::tooLarge },
        { "PNG a column beyond",      png,  16001, 10000, Outcome::tooLarge },
        { "JPEG at the bound",        jpeg, 16000, 10000, Outcome::unreadable },
        { "JPEG a row beyond",        jpeg, 16000, 10001, Outcome::tooLarge },
        { "GIF at the bound",         gif,  16000, 10000, Outcome::unreadable },
        { "GIF a column beyond",      gif,  16001, 10000, Outcome::tooLarge },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto lying = PF::withDeclaredSize (c.bytes, c.width, c.height);
        ASSERT_GT (lying.getSize(), 0u);
        const auto result = decodeBytes (lying);
        EXPECT_EQ (nameOf (result.outcome), nameOf (c.expected));
        EXPECT_FALSE (result.picture.isValid());
    }
}

TEST (PictureDecoder, AStopAskedForEndsTheDecodingAtOnce)
{
    const auto orange = juce::Colours::orange, blue = juce::Colours::blue;

    struct Case { const char* what; juce::MemoryBlock bytes; };
    const Case cases[] = {
        { "PNG",                   PF::make (PF::Kind::png, 1200, 900, orange, blue) },
        { "interlaced PNG",        PF::make (PF::Kind::pngInterlacedWithAlpha, 1200, 900, orange, blue) },
        { "JPEG",                  PF::makePhoto (PF::Kind::jpeg, 1200, 900) },
        // Reads all its data before the first row comes out: stopped between reads.
        { "progressive JPEG",      PF::makePhoto (PF::Kind::jpegProgressive, 1200, 900) },
        { "GIF",                   PF::make (PF::Kind::gif, 1200, 900, orange, blue) },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_GT (c.bytes.getSize(), 0u);

        // Read whole, the picture is asked about many times (a few rows, a few reads) ...
        int asked = 0;
        const auto whole = decodeBytes (c.bytes, [&] { ++asked; return false; });
        ASSERT_EQ (nameOf (whole.outcome), nameOf (Outcome::decoded));
        ASSERT_GT (asked, 10);

        // ... and it stops at the first question answered yes, asking no more.
        for (const int stopAt : { 1, 3, asked / 2, asked })
        {
            SCOPED_TRACE ("stopped at question " + juce::String (stopAt) + " of " + juce::String (asked));
            int questions = 0;
            const auto stopped = decodeBytes (c.bytes, [&] { return ++questions >= stopAt; });
            EXPECT_EQ (nameOf (stopped.outcome), nameOf (Outcome::stopped));
            EXPECT_FALSE (stopped.picture.isValid());
            EXPECT_EQ (questions, stopAt);
        }
    }
}

TEST (PictureDecoder, TellsTheFormatByItsBytesNotByTheName)
{
    const auto folder = pictureFolder();
    const auto colour = juce::Colour (0xFF10A040);

    struct Case { const char* name; PF::Kind kind; };
    const Case cases[] = { { "really-a-png.jpg", PF::Kind::png }, { "really-a-jpeg.gif", PF::Kind::jpeg },
                           { "really-a-gif.png", PF::Kind::gif }, { "no-extension", PF::Kind::png } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = PF::write (folder, c.name, PF::make (c.kind, 20, 10, colour, colour));
        const auto result = PictureDecoder::decodeFile (file);
        ASSERT_EQ (nameOf (result.outcome), nameOf (Outcome::decoded));
        EXPECT_TRUE (isNear (result.picture.getPixelAt (10, 5), colour, 12));
    }
}
