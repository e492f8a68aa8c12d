/*
 * Checks the embedded PNG artwork by decoding each picture through resourceImage and reading its
 * pixels directly. A table of expected sizes and background kinds drives the first test. The other
 * tests probe particular pictures: the two-frame transport strips, the white icons, the three-tile
 * logo and the about picture. The corner and colour helpers in the anonymous namespace are shared
 * by several tests, and each loop uses SCOPED_TRACE so a failure names the picture it came from.
 */
#include <gtest/gtest.h>

#include "ResourceTestHelpers.h"

#include <vector>

using namespace velmora::test;

namespace
{
    // Selects how a picture's background is checked: transparent needs alpha 0 at all four
    // corners, opaque needs every pixel at alpha 255, and any skips the background check, leaving
    // only the size check.
    enum class Background { transparent, opaque, any };

    struct PictureCase { const char* identifier; int width; int height; Background background; };

    // Each entry is checked for its decoded width, height and background kind; the three transport
    // strips are 80 wide and 160 high because they stack two 80 by 80 frames.
    const PictureCase pictures[] = {
        { "About_png", 640, 400, Background::opaque },
        { "Orv_png", 124, 40, Background::transparent },
        { "Play_80px_2F_png", 80, 160, Background::any },
        { "Pause_80px_2F_png", 80, 160, Background::any },
        { "Stop_80px_2F_png", 80, 160, Background::any },
        { "FullScreen_no_bkg_png", 128, 128, Background::transparent },
        { "upload_w128_png", 128, 128, Background::transparent },
        { "download_w128_png", 128, 128, Background::transparent },
        { "cancel_w128_png", 128, 128, Background::transparent },
        { "delete_w128_png", 128, 128, Background::transparent },
    };

    // Returns the corner coordinates in the order top-left, top-right, bottom-left, bottom-right;
    // for a 128 by 128 icon they are (0,0), (127,0), (0,127) and (127,127). An empty image would
    // give negative coordinates, so callers check validity or bounds first.
    std::vector<juce::Point<int>> cornersOf (const juce::Image& image)
    {
        const int right = image.getWidth() - 1, bottom = image.getHeight() - 1;
        return { { 0, 0 }, { right, 0 }, { 0, bottom }, { right, bottom } };
    }

    // Fixed thresholds on the 0 to 255 channels; alpha is ignored, so a fully transparent pixel
    // still counts as near white or red by its colour channels alone.
    bool isNearWhite (juce::Colour c) { return c.getRed() > 225 && c.getGreen() > 225 && c.getBlue() > 225; }
    bool isRed (juce::Colour c)       { return c.getRed() > 180 && c.getGreen() < 90 && c.getBlue() < 90; }
}

TEST (Artwork, PicturesDecodeAtTheirSizesAndBackgrounds)
{
    for (auto& c : pictures)
    {
        SCOPED_TRACE (c.identifier);
        const auto image = resourceImage (c.identifier);
        // ASSERT returns from the whole test body, not only this entry, so a missing resource also
        // skips the remaining table entries.
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);

        if (c.background == Background::transparent)
        {
            // Transparent corners can only be checked on an image that keeps an alpha channel, so
            // its absence stops the test before the corner loop.
            ASSERT_TRUE (image.hasAlphaChannel());

            for (auto corner : cornersOf (image))
                EXPECT_EQ (image.getPixelAt (corner.x, corner.y).getAlpha(), 0) << corner.toString();
        }
        else if (c.background == Background::opaque)
        {
            // FAIL returns from the test at the first see-through pixel, so only that one location
            // is reported.
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (image.getPixelAt (x, y).getAlpha() != 255)
                        FAIL() << "see-through pixel at " << x << ", " << y;
        }
    }
}

// The top 80 rows of each strip are the off frame and the bottom 80 rows the on frame; pixel (x,
// y) in one is compared with (x, y + 80) in the other.
TEST (Artwork, TransportStripsShowTheSymbolWhiteWhenOffAndRedWhenOn)
{
    for (auto* identifier : { "Play_80px_2F_png", "Pause_80px_2F_png", "Stop_80px_2F_png" })
    {
        SCOPED_TRACE (identifier);
        const auto strip = resourceImage (identifier);
        ASSERT_EQ (strip.getBounds(), juce::Rectangle<int> (0, 0, 80, 160));

        int symbolPixels = 0;

        for (int y = 0; y < 80; ++y)
        {
            for (int x = 0; x < 80; ++x)
            {
                const auto off = strip.getPixelAt (x, y);
                const auto on = strip.getPixelAt (x, y + 80);

                // The frames are one button; where they differ it is only the symbol turning
                // from white to red: green and blue fall, red stays.
                if (std::abs (off.getGreen() - on.getGreen()) > 8 || std::abs (off.getRed() - on.getRed()) > 8)
                {
                    // Green must drop and red may fall by at most 40; for example off
                    // (240,240,240) and on (220,30,30) passes, since 30 < 240 and 220 + 40 >= 240.
                    EXPECT_LT (on.getGreen(), off.getGreen()) << x << ", " << y;
                    EXPECT_GE (on.getRed() + 40, off.getRed()) << x << ", " << y;
                }

                // A symbol pixel is near white when off and red when on at the same spot; more
                // than 250 are required, so a missing or tiny symbol fails.
                if (isNearWhite (off) && isRed (on))
                    ++symbolPixels;
            }
        }

        EXPECT_GT (symbolPixels, 250);

        // Round button: the corners are see-through in both frames, the centre is not.
        for (auto corner : cornersOf (strip))
            EXPECT_EQ (strip.getPixelAt (corner.x, corner.y).getAlpha(), 0);

        // The centre of each frame: (40,40) in the off frame and (40,120) in the on frame.
        EXPECT_EQ (strip.getPixelAt (40, 40).getAlpha(), 255);
        EXPECT_EQ (strip.getPixelAt (40, 120).getAlpha(), 255);
    }
}

// Every pixel with alpha 64 or more must be near white, while fainter pixels may take any colour,
// which leaves room for soft edges; fully opaque pixels are counted and their bounding box is
// grown.
TEST (Artwork, IconsAreWhiteOnTransparent)
{
    for (auto* identifier : { "FullScreen_no_bkg_png", "upload_w128_png", "download_w128_png",
                              "cancel_w128_png", "delete_w128_png" })
    {
        SCOPED_TRACE (identifier);
        const auto image = resourceImage (identifier);
        ASSERT_TRUE (image.isValid());

        int solid = 0;
        juce::Rectangle<int> drawn;

        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);

                if (pixel.getAlpha() >= 64 && ! isNearWhite (pixel))
                    FAIL() << "coloured pixel at " << x << ", " << y << ": " << pixel.toDisplayString (true);

                if (pixel.getAlpha() == 255)
                {
                    ++solid;
                    // JUCE's getUnion returns the other rectangle when one is empty, so the first
                    // solid pixel turns the empty box into a 1 by 1 box, and later pixels stretch
                    // it.
                    drawn = drawn.getUnion ({ x, y, 1, 1 });
                }
            }
        }

        // Enough stroke to be seen at 30 pixels, still mostly background, and using the canvas.
        EXPECT_GT (solid, 1000);
        // Half of a 128 by 128 canvas is 8192 pixels; the size is fixed here rather than read from
        // the image, and the picture table gives all five icons that size.
        EXPECT_LT (solid, 128 * 128 / 2);
        EXPECT_GT (drawn.getWidth(), 80);
        EXPECT_GT (drawn.getHeight(), 80);
    }
}

// The 124 pixel logo is three tiles starting at x 0, 44 and 88, with fully clear columns at 40 and
// 84 between them; only the last tile may hold yellow.
TEST (Artwork, LogoIsThreeTilesWithAYellowDiscOnTheLast)
{
    const auto logo = resourceImage ("Orv_png");
    ASSERT_EQ (logo.getBounds(), juce::Rectangle<int> (0, 0, 124, 40));

    // True only when every pixel in column x has alpha 0.
    const auto columnIsClear = [&] (int x)
    {
        for (int y = 0; y < logo.getHeight(); ++y)
            if (logo.getPixelAt (x, y).getAlpha() != 0)
                return false;

        return true;
    };

    // Gaps between the tiles; each tile's middle row is solid and light around a dark letter.
    EXPECT_TRUE (columnIsClear (40));
    EXPECT_TRUE (columnIsClear (84));

    const int tileLeft[] = { 0, 44, 88 };

    for (int left : tileLeft)
    {
        SCOPED_TRACE (left);
        int dark = 0;

        // Samples row 20, the vertical middle, from left + 1 to left + 34: every sample must be
        // opaque, more than three must have brightness under 0.3, and the pixel two in from the
        // tile's left edge must be brighter than 0.7.
        for (int x = left + 1; x < left + 35; ++x)
        {
            const auto pixel = logo.getPixelAt (x, 20);
            EXPECT_EQ (pixel.getAlpha(), 255) << x;

            if (pixel.getBrightness() < 0.3f)
                ++dark;
        }

        EXPECT_GT (dark, 3);
        EXPECT_GT (logo.getPixelAt (left + 2, 20).getBrightness(), 0.7f);
    }

    int yellowLeft = 0, yellowLast = 0;

    for (int y = 0; y < 40; ++y)
    {
        for (int x = 0; x < 124; ++x)
        {
            const auto pixel = logo.getPixelAt (x, y);

            // Yellow here means opaque with high red, fairly high green and low blue; pixels at x
            // 88 and beyond belong to the last tile, all others to the first two, which must have
            // none.
            if (pixel.getAlpha() == 255 && pixel.getRed() > 220 && pixel.getGreen() > 150 && pixel.getBlue() < 100)
                ++(x >= 88 ? yellowLast : yellowLeft);
        }
    }

    EXPECT_EQ (yellowLeft, 0);
    EXPECT_GT (yellowLast, 10);
}

TEST (Artwork, AboutPictureShowsTheRedNameInTheLowerPart)
{
    const auto about = resourceImage ("About_png");
    ASSERT_EQ (about.getBounds(), juce::Rectangle<int> (0, 0, 640, 400));

    // Counts isRed matches over every column for rows from top up to but not including bottom.
    const auto countRed = [&] (int top, int bottom)
    {
        int count = 0;

        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < about.getWidth(); ++x)
                if (isRed (about.getPixelAt (x, y)))
                    ++count;

        return count;
    };

    // The name sits above the credits (y 315) and below the middle; nothing red at the top.
    EXPECT_GT (countRed (220, 315), 3000);
    EXPECT_EQ (countRed (0, 60), 0);

    // Dark blue background at the edges.
    const auto edge = about.getPixelAt (2, 390);
    // The sample sits near the bottom-left corner; more blue than red and low brightness
    // identifies dark blue.
    EXPECT_GT (edge.getBlue(), edge.getRed());
    EXPECT_LT (edge.getBrightness(), 0.35f);
}
