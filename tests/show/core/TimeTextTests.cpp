/*
 * Checks the clock text of a time in seconds, with or without hundredths, and the reading of typed
 * durations back into whole seconds. Parsing takes plain numbers, colon or dot separated fields
 * and text around them, and keeps the result within 0 and 99:59:59.
 */
#include <gtest/gtest.h>

#include "show/core/TimeText.h"

struct FormatCase { float seconds; bool hundredths; const char* text; };

TEST (TimeText, FormatsSecondsAsClockText)
{
    const FormatCase cases[] = {
        { 0.0f, false, "00:00:00" },     { 59.0f, false, "00:00:59" },
        { 3599.0f, false, "00:59:59" },  { 3600.0f, false, "01:00:00" },
        { 86399.0f, false, "23:59:59" }, { 360000.0f, false, "100:00:00" },
        { 90.0f, false, "00:01:30" },    { -5.0f, false, "00:00:-5" },
        { 61.25f, true, "00:01:01.25" }, { 1.995f, true, "00:00:01.00" },
        { 0.5f, true, "00:00:00.50" },   { 0.99f, true, "00:00:00.99" },
        { 100.0f / 101.0f, true, "00:00:00.00" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.seconds, 4) + (c.hundredths ? " with hundredths" : ""));
        EXPECT_EQ (formatTime (c.seconds, c.hundredths), juce::String (c.text));
    }
}

struct ParseCase { const char* text; int seconds; };

TEST (TimeText, ParsesTypedDurations)
{
    // A dot separates fields like a colon, so "10.5" is 10 minutes 5 seconds, 605; a seconds field
    // over 59 is added as it stands (60 + 99 = 159), and a fourth field is ignored.
    const ParseCase cases[] = {
        { "90", 90 },        { "0", 1 },         { "abc", 1 },      { "1:30", 90 },
        { "1.30", 90 },      { "01:02:03", 3723 }, { "10.5", 605 },  { "00:00", 0 },
        { ":30", 0 },        { "5:", 5 },        { "123:45", 123 }, { "1:2:3:4", 3723 },
        { "cue at 2:15", 135 }, { "1:99", 159 }, { "  42", 42 },    { "12px", 12 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (parseTimeToSeconds (c.text), c.seconds);
    }
}

TEST (TimeText, TypedDurationsStayWithinTheClockRange)
{
    // The cap 359999 is 99 × 3600 + 59 × 60 + 59.
    const ParseCase cases[] = {
        { "-3", 1 },                   // without separators the floor is 1
        { "-3:", 0 },                  // a negative whole number becomes 0
        { "99:99:99", 359999 },        // capped at 99:59:59
        { "99999999999999", 359999 },  // no overflow of a huge number
        { "400000", 359999 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (parseTimeToSeconds (c.text), c.seconds);
    }
}

TEST (TimeText, ParsedTextFormatsBack)
{
    EXPECT_EQ (formatTime ((float) parseTimeToSeconds ("1:30")), "00:01:30");
}
