/*
 * Tests MidiEchoFilter. noteSent records outgoing bytes with their send time, and isEcho reports
 * whether received bytes match a recorded message exactly within a window of 250 ms after its
 * send, end included. Each send keeps its own window, and a match does not use it up.
 */
#include <gtest/gtest.h>

#include "show/core/MidiEchoFilter.h"

#include <vector>

namespace
{
    using Bytes = std::vector<juce::uint8>;

    const Bytes stop { 0xF0, 0x7F, 0x7F, 0x06, 0x01, 0xF7 };
    const Bytes play { 0xF0, 0x7F, 0x7F, 0x06, 0x02, 0xF7 };
    // Messages that differ from Stop only in the device ID or in one trailing byte, so that only
    // an exact match counts as an echo.
    const Bytes stopFromDevice10 { 0xF0, 0x7F, 0x10, 0x06, 0x01, 0xF7 };
    const Bytes stopWithExtraByte { 0xF0, 0x7F, 0x7F, 0x06, 0x01, 0xF7, 0x00 };

    bool isEcho (MidiEchoFilter& filter, const Bytes& bytes, double nowMs)
    {
        return filter.isEcho (bytes.data(), (int) bytes.size(), nowMs);
    }
}

struct EchoCase { const char* what; const Bytes* received; double atMs; bool echo; };

TEST (MidiEchoFilter, OnlyTheSameBytesWithinTheWindowCountAsAnEcho)
{
    // Stop sent at 1000 ms.
    const EchoCase cases[] = {
        { "the same bytes at once",              &stop,              1000.0, true },
        { "the same bytes 0.5 ms later",         &stop,              1000.5, true },
        { "the same bytes at the window's end",  &stop,              1250.0, true },
        { "the same bytes after the window",     &stop,              1250.5, false },
        { "another command",                     &play,              1000.5, false },
        { "another device ID",                   &stopFromDevice10,  1000.5, false },
        { "a longer message",                    &stopWithExtraByte, 1000.5, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh filter for each case, so that no earlier send can widen the window.
        MidiEchoFilter filter;
        filter.noteSent (stop.data(), (int) stop.size(), 1000.0);
        EXPECT_EQ (isEcho (filter, *c.received, c.atMs), c.echo);
    }
}

TEST (MidiEchoFilter, NothingSentNothingEchoed)
{
    MidiEchoFilter filter;
    EXPECT_FALSE (isEcho (filter, stop, 0.0));
    // With nothing sent, nothing matches, not even a null buffer of length zero.
    EXPECT_FALSE (filter.isEcho (nullptr, 0, 0.0));
}

TEST (MidiEchoFilter, EverySendOpensItsOwnWindowAndARouteThatEchoesTwiceIsCovered)
{
    MidiEchoFilter filter;
    filter.noteSent (stop.data(), (int) stop.size(), 0.0);
    filter.noteSent (play.data(), (int) play.size(), 200.0);

    // Stop matches twice at 1 and 2 ms, so a match leaves its record in place. Play, sent at 200,
    // still matches at 400, while Stop's window closed at 250.
    EXPECT_TRUE (isEcho (filter, stop, 1.0));
    EXPECT_TRUE (isEcho (filter, stop, 2.0));     // the second way back of the same Stop
    EXPECT_TRUE (isEcho (filter, play, 400.0));
    EXPECT_FALSE (isEcho (filter, stop, 400.0));  // the Stop's window has closed
    // Play's window closed at 450.
    EXPECT_FALSE (isEcho (filter, play, 451.0));

    // Sending Stop again opens a new window from 5000 ms, whatever expired before.
    filter.noteSent (stop.data(), (int) stop.size(), 5000.0);
    EXPECT_TRUE (isEcho (filter, stop, 5100.0));
}
