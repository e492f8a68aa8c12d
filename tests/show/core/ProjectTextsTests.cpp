/*
 * Checks that noSoundOutput turns a device error reason into one line. Surrounding whitespace and
 * line breaks collapse to single spaces, trailing full stops and exclamation marks are dropped,
 * and one full stop is added before the fixed silence sentence.
 */
#include <gtest/gtest.h>

#include "show/core/ProjectTexts.h"

TEST (ProjectTexts, NoSoundOutputNamesTheReasonOnOneLineWithOneFullStop)
{
    struct Case { const char* reason; const char* message; };
    // "Could not open the device...!" loses all four trailing marks, while a colon before a line
    // break stays and the break becomes one space.
    const Case cases[] = {
        { "no sound device was found",
          "No sound output: no sound device was found. Audio events will be silent." },
        { "the device \"default\" cannot be opened (Error opening device)",
          "No sound output: the device \"default\" cannot be opened (Error opening device). Audio events will be silent." },
        { "Could not open the device.",
          "No sound output: Could not open the device. Audio events will be silent." },
        { "Could not open the device!",
          "No sound output: Could not open the device. Audio events will be silent." },
        { "Could not open the device...!",
          "No sound output: Could not open the device. Audio events will be silent." },
        { "  first line  \n\n second line.\r\n",
          "No sound output: first line second line. Audio events will be silent." },
        { "Error opening the device:\nDevice or resource busy\n",
          "No sound output: Error opening the device: Device or resource busy. Audio events will be silent." },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.reason);
        EXPECT_EQ (ProjectTexts::noSoundOutput (c.reason), juce::String (c.message));
    }
}
