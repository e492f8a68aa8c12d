/*
 * Tests WindowPlace against two displays side by side: 1920 by 1080 at the origin and 1280 by 1024
 * to its right. A stored rectangle is cut to the size of the display it overlaps most and moved
 * inside it. A rectangle on no display, or an empty or negative one, gives the empty default.
 * fitStateText does the same to the framework's state text, keeping its fs mark and any trailing
 * frame part. isFullScreen and withoutFullScreen read and drop that mark.
 */
#include <gtest/gtest.h>

#include "show/core/WindowPlace.h"

namespace
{
    const juce::Array<juce::Rectangle<int>> twoDisplays { juce::Rectangle<int> (0, 0, 1920, 1080),
                                                          juce::Rectangle<int> (1920, 0, 1280, 1024) };
}

TEST (WindowPlace, FitsAStoredRectangleWithinTheDisplayItOverlapsMost)
{
    struct Case
    {
        juce::Rectangle<int> stored, expected;
    };

    // Take {1500, 900, 640, 360}: it covers 420 by 180 of the first display and 220 by 124 of the
    // second. The first wins, so the rectangle moves to x = 1920 - 640 = 1280 and y = 1080 - 360 =
    // 720.
    const Case cases[] = {
        { { 100, 120, 800, 450 }, { 100, 120, 800, 450 } },             // already inside: kept
        { { 2000, 100, 640, 360 }, { 2000, 100, 640, 360 } },           // inside the second display
        { { 0, 0, 40000, 40000 }, { 0, 0, 1920, 1080 } },               // cut to the display
        { { 0, 0, 32767, 32767 }, { 0, 0, 1920, 1080 } },
        { { 100, 100, 100000, 500 }, { 0, 100, 1920, 500 } },          // cut, then moved back inside
        { { 1500, 900, 640, 360 }, { 1280, 720, 640, 360 } },           // mostly on the first display
        { { 3000, 900, 640, 360 }, { 2560, 664, 640, 360 } },           // partly off the second
        { { -300, -200, 640, 360 }, { 0, 0, 640, 360 } },
        { { 5000, 5000, 640, 360 }, {} },                               // on no display: default
        { { -700, 0, 640, 360 }, {} },
        { { 100, 100, 0, 360 }, {} },                                   // empty: default
        { { 100, 100, 640, 0 }, {} },
        { { 100, 100, -640, 360 }, {} },                                // negative: default
        { { 100, 100, 640, -360 }, {} },
        { { 2147483000, 0, 2000, 2000 }, {} },                          // no overflow far away
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.stored.toString());
        EXPECT_EQ (WindowPlace::fitWithinDisplays (c.stored, twoDisplays), c.expected);
    }

    // With no displays there is nothing to fit to, so the empty default comes back.
    EXPECT_EQ (WindowPlace::fitWithinDisplays ({ 0, 0, 800, 450 }, {}), juce::Rectangle<int>());
}

TEST (WindowPlace, FitsTheFrameworksStateTextKeepingItsMarks)
{
    // Numbers too large for an int still count as oversize and are cut to the display. Too few
    // numbers, text in place of a number, or a rectangle that fits no display gives empty text.
    const std::pair<const char*, const char*> cases[] = {
        { "150 120 800 450", "150 120 800 450" },
        { "fs 150 120 800 450", "fs 150 120 800 450" },
        { "0 0 40000 40000", "0 0 1920 1080" },
        { "fs 0 0 32767 32767", "fs 0 0 1920 1080" },
        { "0 0 100000 100000 frame 20 1 1 1", "0 0 1920 1080 frame 20 1 1 1" },
        { "  10   20  300  200 ", "10 20 300 200" },
        { "0 0 99999999999999999999 99999999999999999999", "0 0 1920 1080" },
        { "0 0 0 0", "" },
        { "0 0 -800 450", "" },
        { "fs 9000 9000 800 450", "" },
        { "", "" },
        { "fs", "" },
        { "1 2 3", "" },
        { "a b c d", "" },
        { "10 20 30x 40", "" },
    };

    for (auto& [text, expected] : cases)
    {
        SCOPED_TRACE (text);
        EXPECT_EQ (WindowPlace::fitStateText (text, twoDisplays), juce::String (expected));
    }
}

TEST (WindowPlace, ReadsAndDropsTheFullScreenMark)
{
    EXPECT_TRUE (WindowPlace::isFullScreen ("fs 1 2 3 4"));
    EXPECT_TRUE (WindowPlace::isFullScreen ("FS 1 2 3 4"));
    EXPECT_FALSE (WindowPlace::isFullScreen ("1 2 3 4"));
    EXPECT_FALSE (WindowPlace::isFullScreen (""));
    EXPECT_EQ (WindowPlace::withoutFullScreen ("fs 1 2 3 4 frame 5 6 7 8"), "1 2 3 4 frame 5 6 7 8");
    EXPECT_EQ (WindowPlace::withoutFullScreen ("1 2 3 4"), "1 2 3 4");
}
