/*
 * Tests MidiControlBytes, which builds MIDI Machine Control commands and MIDI Time Code full-frame
 * messages as SysEx. It also chooses the seconds to send from a view setting, and names the button
 * a received command stands for. Expected messages are written as spaced hex, and bytesOf turns
 * such text back into bytes for the received cases.
 */
#include <gtest/gtest.h>

#include "show/core/MidiControlBytes.h"
#include "tests/support/core/TestHome.h"

namespace
{
    juce::String hex (const std::vector<juce::uint8>& bytes)
    {
        return velmora::test::toHex (bytes);
    }

    // Each space-separated token is read as one hex byte.
    std::vector<juce::uint8> bytesOf (const juce::String& hexText)
    {
        std::vector<juce::uint8> bytes;

        for (auto& token : juce::StringArray::fromTokens (hexText, " ", {}))
            bytes.push_back ((juce::uint8) token.getHexValue32());

        return bytes;
    }
}

struct CommandCase { juce::uint8 command; const char* bytes; };

TEST (MidiControlBytes, CommandsGoToAllDevices)
{
    // Each command is F0 7F 7F 06, then the command byte, then F7. The 7F after the first 7F is
    // the all-devices ID.
    const CommandCase cases[] = {
        { MidiControlBytes::stop,  "F0 7F 7F 06 01 F7" },
        { MidiControlBytes::play,  "F0 7F 7F 06 02 F7" },
        { MidiControlBytes::pause, "F0 7F 7F 06 09 F7" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE ((int) c.command);
        EXPECT_EQ (hex (MidiControlBytes::commandMessage (c.command)), c.bytes);
    }
}

struct FrameCase { juce::int64 seconds; const char* bytes; };

TEST (MidiControlBytes, FullFramesCarryHoursMinutesSecondsAtTwentyFourFrames)
{
    // A full frame is F0 7F 7F 01 01, then hours, minutes, seconds and frames, then F7. The frame
    // byte is always 00 and hours wrap at 24. For example, 90061 s is 25:01:01, sent as 01 01 01,
    // and 2147483647 s is 596523 h, which mod 24 gives 03. Negative seconds are sent as zero.
    const FrameCase cases[] = {
        { 0,                 "F0 7F 7F 01 01 00 00 00 00 F7" },
        { 59,                "F0 7F 7F 01 01 00 00 3B 00 F7" },
        { 3599,              "F0 7F 7F 01 01 00 3B 3B 00 F7" },
        { 3725,              "F0 7F 7F 01 01 01 02 05 00 F7" },
        { 86399,             "F0 7F 7F 01 01 17 3B 3B 00 F7" },   // 23:59:59
        { 86400,             "F0 7F 7F 01 01 00 00 00 00 F7" },   // 24 h wraps to 0
        { 90061,             "F0 7F 7F 01 01 01 01 01 00 F7" },   // 25:01:01
        { 32 * 3600 + 5,     "F0 7F 7F 01 01 08 00 05 00 F7" },   // past 31 h the rate bits stay 0
        { 128 * 3600,        "F0 7F 7F 01 01 08 00 00 00 F7" },   // past 127 h every byte stays data
        { 2147483647,        "F0 7F 7F 01 01 03 0E 07 00 F7" },   // 596523:14:07
        { -5,                "F0 7F 7F 01 01 00 00 00 00 F7" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.seconds);
        EXPECT_EQ (hex (MidiControlBytes::fullFrameMessage (c.seconds)), c.bytes);
    }
}

struct ViewCase { const char* setting; juce::int64 expected; };

TEST (MidiControlBytes, OnlyViewTwoSendsTheRunningTime)
{
    // 3725 s elapsed, 75 s left in the current event.
    const ViewCase cases[] = { { "2", 3725 }, { "1", 75 }, { "", 75 }, { "x", 75 }, { "02", 75 }, { " 2", 75 } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.setting);
        EXPECT_EQ (MidiControlBytes::timeCodeSeconds (c.setting, 3725, 75), c.expected);
    }
}

struct ReceivedCase { const char* bytes; const char* command; };

TEST (MidiControlBytes, ReceivedCommandsFromAnyDeviceId)
{
    // The device byte may be anything, and only commands 01, 02, 04, 05 and 09 are named. A
    // message shorter than six bytes, any other sub-ID, a response, a time code frame, other SysEx
    // or a note gives an empty name.
    const ReceivedCase cases[] = {
        { "F0 7F 7F 06 01 F7",       "btn_Stop" },
        { "F0 7F 7F 06 02 F7",       "btn_Play" },
        { "F0 7F 10 06 02 F7",       "btn_Play" },     // device 10
        { "F0 7F 00 06 02 F7",       "btn_Play" },     // device 00
        { "F0 7F 7F 06 04 F7",       "btn_Next" },
        { "F0 7F 7F 06 05 F7",       "btn_Prev" },
        { "F0 7F 7F 06 09 F7",       "btn_Pause" },
        { "F0 7F 7F 06 02 00 00 F7", "btn_Play" },     // anything may follow the command
        { "F0 7F 7F 06 02",          "" },             // 5 bytes
        { "F0 7F 7F 06 03 F7",       "" },             // deferred play
        { "F0 7F 7F 06 06 F7",       "" },             // record strobe
        { "F0 7E 7F 06 02 F7",       "" },             // non-real-time
        { "F0 7F 7F 07 02 F7",       "" },             // an MMC response, not a command
        { "F0 7F 7F 01 01 00 00 00 00 F7", "" },       // a Time Code frame
        { "F0 00 20 29 02 F7",       "" },             // a maker's SysEx
        { "90 40 7F",                "" },             // a note
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.bytes);
        const auto bytes = bytesOf (c.bytes);
        EXPECT_EQ (MidiControlBytes::commandNameForMessage (bytes.data(), (int) bytes.size()), c.command);
    }

    // A null buffer of length zero gives an empty name.
    EXPECT_EQ (MidiControlBytes::commandNameForMessage (nullptr, 0), "");
}
