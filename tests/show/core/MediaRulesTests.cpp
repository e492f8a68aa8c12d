/*
 * Tests MediaRules' pure decisions. These are what a transport state does to a loaded audio file,
 * which background colour a setting number gives, the text describing a video, and the copying of
 * padded BGRx frames into an opaque ARGB image.
 */
#include <gtest/gtest.h>

#include "show/core/MediaRules.h"

struct TransportCase
{
    int state;
    bool loaded, playing;
    MediaRules::TransportAction expected;
};

TEST (MediaRules, AudioTransportCommands)
{
    using A = MediaRules::TransportAction;

    // Each expected TransportAction lists three flags in constructor order. State 0 sets the third
    // whenever a file is loaded, state 1 sets the second only when not playing, and state 2 sets
    // the first only when playing. Every other state, and every state without a loaded file, sets
    // none.
    const TransportCase cases[] = {
        // Stop unloads whether the file plays or stands paused, so Play afterwards starts afresh.
        { 0, true,  true,  A { true,  false, true  } },
        { 0, true,  false, A { false, false, true  } },
        { 1, true,  false, A { false, true,  false } },
        { 1, true,  true,  A { false, false, false } },
        { 2, true,  true,  A { true,  false, false } },
        { 2, true,  false, A { false, false, false } },
        { 3, true,  true,  A { false, false, false } },
        { -1, true, true,  A { false, false, false } },
        // Nothing at all while no audio file is loaded.
        { 0, false, true,  A {} },
        { 1, false, false, A {} },
        { 2, false, true,  A {} },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.state) + (c.loaded ? " loaded" : " none") + (c.playing ? " playing" : " stopped"));
        EXPECT_TRUE (MediaRules::decideTransportAction (c.state, c.loaded, c.playing) == c.expected);
    }
}

TEST (MediaRules, BackgroundColourBySetting)
{
    // Settings 1 to 4 map to opaque colours given as ARGB words.
    const std::pair<int, juce::uint32> known[] = { { 1, 0xFF000000 }, { 2, 0xFFFFFFFF }, { 3, 0xFF00FF00 }, { 4, 0xFF0000FF } };

    for (auto& [value, argb] : known)
    {
        SCOPED_TRACE (value);
        auto colour = MediaRules::backgroundForSetting (value);
        ASSERT_TRUE (colour.has_value());
        EXPECT_EQ (colour->getARGB(), argb);
    }

    // Any other value, below or above the range, gives an empty optional.
    for (int value : { 0, 5, -1, 100 })
        EXPECT_FALSE (MediaRules::backgroundForSetting (value).has_value()) << value;
}

TEST (MediaRules, VideoInformationText)
{
    EXPECT_EQ (MediaRules::describeVideo (2.0, { 320, 240 }), "Duration: 00:00:02.00\nResolution: 320 x 240\n");
    // The duration is shown as hh:mm:ss.cc. For example, 3725.5 s is 1 h, 2 min and 5.5 s, which
    // gives 01:02:05.50.
    EXPECT_EQ (MediaRules::describeVideo (3725.5, { 1920, 1080 }), "Duration: 01:02:05.50\nResolution: 1920 x 1080\n");
}

TEST (MediaRules, FramesBecomeOpaqueWhateverThePaddingHolds)
{
    // Two rows of two BGRx pixels, rows padded to 12 bytes, padding bytes 0 and 7.
    const juce::uint8 frame[] = {
        0x10, 0x20, 0x30, 0x00,   0x40, 0x50, 0x60, 0x07,   0xEE, 0xEE, 0xEE, 0xEE,
        0xFF, 0x00, 0x00, 0x00,   0x00, 0x00, 0xFF, 0x00,   0xEE, 0xEE, 0xEE, 0xEE,
    };

    juce::Image image (juce::Image::ARGB, 2, 2, true);
    // With a stride of 12, each row starts 12 bytes after the last, and only its first 8 bytes,
    // two 4-byte pixels, are read.
    MediaRules::copyBgrxToOpaqueArgb (frame, 12, image);

    // The bytes 10 20 30 are taken as blue, green and red, so ARGB 0xFF302010. Alpha is forced to
    // FF whatever the fourth byte holds, as the 07 in the next pixel shows.
    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xFF302010u);
    EXPECT_EQ (image.getPixelAt (1, 0).getARGB(), 0xFF605040u);
    EXPECT_EQ (image.getPixelAt (0, 1).getARGB(), 0xFF0000FFu);
    EXPECT_EQ (image.getPixelAt (1, 1).getARGB(), 0xFFFF0000u);
}
