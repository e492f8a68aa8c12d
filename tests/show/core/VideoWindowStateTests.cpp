/*
 * Checks that VideoWindowState::fromString reads stored window text and that toString writes it
 * back. The text is an optional "fs" mark in any case, followed by x, y, width and height. Text
 * that is written and then read again comes out unchanged.
 */
#include <gtest/gtest.h>

#include "show/core/VideoWindowState.h"

struct StateCase
{
    const char* text;
    bool fullScreen;
    juce::Rectangle<int> bounds;
};

TEST (VideoWindowState, ReadsStoredText)
{
    // Text that cannot be read, or empty text, gives a windowed state with an empty rectangle.
    // "fs" alone still sets full screen.
    const StateCase cases[] = {
        { "100 120 800 450", false, { 100, 120, 800, 450 } },
        { "fs 100 120 800 450", true, { 100, 120, 800, 450 } },
        { "FS 10 20 30 40", true, { 10, 20, 30, 40 } },
        { "Fs -5 0 640 360", true, { -5, 0, 640, 360 } },
        { "", false, {} },
        { "fs ", true, {} },
        { "garbage", false, {} },
        { "fs100 120 800 450", false, { 0, 120, 800, 450 } },   // "fs" without its blank is no prefix
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto state = VideoWindowState::fromString (c.text);
        EXPECT_EQ (state.fullScreen, c.fullScreen);
        EXPECT_EQ (state.bounds, c.bounds);
    }
}

TEST (VideoWindowState, WritesWhatItReads)
{
    EXPECT_EQ ((VideoWindowState { true, { 100, 120, 800, 450 } }).toString(), "fs 100 120 800 450");
    EXPECT_EQ ((VideoWindowState { false, { -10, 0, 640, 360 } }).toString(), "-10 0 640 360");

    for (auto text : { "fs 1 2 3 4", "7 8 640 360" })
        EXPECT_EQ (VideoWindowState::fromString (text).toString(), text);
}
