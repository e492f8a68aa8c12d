#include <gtest/gtest.h>

#include "show/core/PictureDecoder.h"
#include "tests/support/core/PictureFiles.h"
#include "tests/support/core/TestHome.h"

#include <initializer_list>
#include <string>

namespace PF = velmora::test::PictureFiles;
using PictureDecoder::Outcome;

namespace
{
    std::string nameOf (Outcome outcome)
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

    /** A picture whose header is made to declare another size than its data holds, and what
        decoding it gives.
    */
    struct DeclaredSizeCase
    {
        const char* what;
        const juce::MemoryBlock& bytes;
        int width, height;
        Outcome expected;
    };

    void expectOutcomesOfDeclaredSizes (std::initializer_list<DeclaredSizeCase> cases)
    {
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

    expectOutcomesOfDeclaredSizes ({
        { "PNG at the bound",         png,  16000, 10000, Outcome::unreadable },
        { "PNG a row beyond",         png,  16000, 10001, Outcome::tooLarge },
        { "PNG a column beyond",      png,  16001, 10000, Outcome::tooLarge },
        { "JPEG at the bound",        jpeg, 16000, 10000, Outcome::unreadable },
        { "JPEG a row beyond",        jpeg, 16000, 10001, Outcome::tooLarge },
        { "GIF at the bound",         gif,  16000, 10000, Outcome::unreadable },
        { "GIF a column beyond",      gif,  16001, 10000, Outcome::tooLarge },
    });
}

TEST (PictureDecoder, AStopAskedForEndsTheDecodingAtOnce)
{
    const auto orange = juce::Colours::orange, blue = juce::Colours::blue;

    struct Case { const char* what; juce::MemoryBlock bytes; };
    const Case cases[] = {
        { "PNG",                   PF::make (PF::Kind::png, 1200, 900, orange, blue) },
        { "interlaced PNG",        PF::make (PF::Kind::pngInterlacedWithAlpha, 1200, 900, orange, blue) },
        { "JPEG",                  PF::makePhoto (PF::Kind::jpeg, 1200, 900) },
        // Reads all its scans before the first row comes out: stopped within them.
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

TEST (PictureDecoder, ShowsCmykPicturesInTheColoursOfTheirInks)
{
    // Inks as print work gives them (255 is full ink), and what they show: each colour ink takes
    // its share of one colour of the light, black of all three.
    using Inks = PF::Inks;
    const Inks red { 0, 255, 255, 0 }, cyan { 255, 0, 0, 0 }, paper { 0, 0, 0, 0 }, halfBlack { 0, 0, 0, 128 },
               orange { 0, 128, 255, 0 }, darkBlue { 255, 255, 0, 128 };

    struct Case { const char* what; PF::InkForm form; bool progressive; Inks top, bottom; juce::Colour shownTop, shownBottom; };
    const Case cases[] = {
        { "CMYK",                     PF::InkForm::plain,     false, red,    cyan,      juce::Colour (0xFFFF0000), juce::Colour (0xFF00FFFF) },
        { "Adobe's inverted CMYK",    PF::InkForm::adobe,     false, red,    halfBlack, juce::Colour (0xFFFF0000), juce::Colour (0xFF7F7F7F) },
        { "Adobe's YCCK",             PF::InkForm::adobeYcck, false, red,    orange,    juce::Colour (0xFFFF0000), juce::Colour (0xFFFF7F00) },
        { "progressive CMYK",         PF::InkForm::plain,     true,  orange, paper,     juce::Colour (0xFFFF7F00), juce::Colour (0xFFFFFFFF) },
        { "progressive Adobe's CMYK", PF::InkForm::adobe,     true,  red,    darkBlue,  juce::Colour (0xFFFF0000), juce::Colour (0xFF00007F) },
    };

    const int width = 61, height = 43;

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto bytes = PF::makeCmyk (c.form, c.progressive, width, height, c.top, c.bottom);
        ASSERT_GT (bytes.getSize(), 0u) << "the fixture could not be written";

        const auto result = decodeBytes (bytes);
        ASSERT_EQ (nameOf (result.outcome), nameOf (Outcome::decoded));
        ASSERT_EQ (result.picture.getBounds(), juce::Rectangle<int> (width, height));

        for (int y : { 0, height / 4, height - height / 4, height - 1 })
        {
            for (int x : { 0, width / 2, width - 1 })
            {
                const auto expected = y < height / 2 ? c.shownTop : c.shownBottom;
                const auto pixel = result.picture.getPixelAt (x, y);
                EXPECT_TRUE (isNear (pixel, expected, 12)) << "pixel " << x << ", " << y << " is "
                                                           << pixel.toDisplayString (true) << ", not "
                                                           << expected.toDisplayString (true);
            }
        }
    }
}

namespace
{
    /** Decodes with a stop check that only counts how often it is asked. */
    int questionsWhileDecoding (const juce::MemoryBlock& bytes, Outcome expected)
    {
        int asked = 0;
        const auto result = decodeBytes (bytes, [&] { ++asked; return false; });
        EXPECT_EQ (nameOf (result.outcome), nameOf (expected));
        return asked;
    }
}

TEST (PictureDecoder, AJpegOfMoreScansThanAnyRealOneIsRefusedAtTheScanBeyondTheBound)
{
    // The library writes a progressive colour picture in 10 scans; the empty scans that follow
    // them change no pixel, and all of them come in the first read of the file.
    const auto orange = juce::Colour (0xFFF08020), blue = juce::Colour (0xFF2040E0);
    const auto picture = PF::make (PF::Kind::jpegProgressive, 48, 32, orange, blue);
    const auto limit = PictureDecoder::maxJpegScans;

    struct Case { const char* what; int scans; Outcome expected; };
    const Case cases[] = {
        { "as written",               10,          Outcome::decoded },
        { "as many as allowed",       limit,       Outcome::decoded },
        { "one more",                 limit + 1,   Outcome::unreadable },
        { "20,000",                   20'000,      Outcome::unreadable },
    };

    int questionsAtTheLimit = 0;

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto bytes = PF::withScanCount (picture, c.scans);
        ASSERT_GT (bytes.getSize(), 0u) << "the fixture could not be made";

        const auto result = decodeBytes (bytes);
        ASSERT_EQ (nameOf (result.outcome), nameOf (c.expected));

        if (c.expected == Outcome::decoded)
        {
            EXPECT_TRUE (isNear (result.picture.getPixelAt (24, 2), orange, 12));
            EXPECT_TRUE (isNear (result.picture.getPixelAt (24, 29), blue, 12));
        }

        // The work done before the refusal, as the stop check sees it, is no more than that of
        // the most scans allowed: the scans beyond are never read.
        const auto questions = questionsWhileDecoding (bytes, c.expected);

        if (c.scans == limit)
        {
            questionsAtTheLimit = questions;
        }
        else if (c.scans > limit)
        {
            EXPECT_LE (questions, questionsAtTheLimit);
        }
    }
}

TEST (PictureDecoder, AStopIsAskedAtEachScanOfAJpegAndEndsTheDecodingThere)
{
    // A tall picture, so that its rows ask many times too; every scan is in the first read.
    const auto picture = PF::make (PF::Kind::jpegProgressive, 16, 512, juce::Colours::orange, juce::Colours::blue);
    const auto written = PF::withScanCount (picture, 10);
    const auto many = PF::withScanCount (picture, PictureDecoder::maxJpegScans);
    ASSERT_GT (written.getSize(), 0u);
    ASSERT_GT (many.getSize(), 0u);
    ASSERT_LT (many.getSize(), 64u * 1024);

    // Each scan more asks at least once more: a stop asked for during the scans is seen
    // before the next scan is read, however many come in one read of the file.
    const auto questionsAsWritten = questionsWhileDecoding (written, Outcome::decoded);
    const auto questions = questionsWhileDecoding (many, Outcome::decoded);
    EXPECT_GE (questions - questionsAsWritten, PictureDecoder::maxJpegScans - 10);

    // A stop asked for early in the scans, in their midst, or at the last question before the
    // 512 rows come out ends the decoding at that question: it is not asked again.
    for (const int stopAt : { questionsAsWritten / 2, (questionsAsWritten + questions) / 2, questions - 512 })
    {
        SCOPED_TRACE ("stopped at question " + juce::String (stopAt) + " of " + juce::String (questions));
        int asked = 0;
        const auto stopped = decodeBytes (many, [&] { return ++asked >= stopAt; });
        EXPECT_EQ (nameOf (stopped.outcome), nameOf (Outcome::stopped));
        EXPECT_FALSE (stopped.picture.isValid());
        EXPECT_EQ (asked, stopAt);
    }
}

TEST (PictureDecoder, AJpegOfSeveralScansCountsWhatTheLibraryKeepsOfItInTheMemoryBound)
{
    // The headers declare the size; the data behind them is a small picture's. The decision is
    // taken from the header: one refused allocates nothing, one admitted runs out of data.
    // A progressive colour picture keeps 3 bytes a pixel of coefficients beside its 3 bytes of
    // pixels; one in a single scan keeps none.
    const auto colour = juce::Colours::orange;
    const auto progressive = PF::make (PF::Kind::jpegProgressive, 64, 48, colour, colour);
    const auto baseline = PF::make (PF::Kind::jpeg, 64, 48, colour, colour);
    static_assert (16000LL * 6656 * 6 <= PictureDecoder::maxBytes && 16000LL * 6672 * 6 > PictureDecoder::maxBytes);

    expectOutcomesOfDeclaredSizes ({
        { "progressive at the bound",               progressive, 16000, 6656,  Outcome::unreadable },
        { "progressive a row of blocks beyond",     progressive, 16000, 6672,  Outcome::tooLarge },
        { "progressive of 156 megapixels",          progressive, 12000, 13000, Outcome::tooLarge },
        { "baseline of 156 megapixels",             baseline,    12000, 13000, Outcome::unreadable },
    });
}
