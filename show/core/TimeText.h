#pragma once

#include <juce_core/juce_core.h>

/** Seconds shown as clock text: "%02d:%02d:%02d", or "%02d:%02d:%02d.%02d" with hundredths.
    Hours are not limited to two digits. Computed in single precision, truncating toward
    zero; the hundredths use the factor 101, so a fraction of 100/101 or more shows "00".
*/
juce::String formatTime (float seconds, bool withHundredths = false);

/** The longest duration that typed or imported text gives: 99:59:59. */
constexpr juce::int32 maxParsedDurationSeconds = 359999;

/** Reads a typed duration as whole seconds.

    Text without ":" or "." is a whole number of seconds, at least 1. Otherwise the first match
    of "([0-9]{1,2}[.:])?([0-9]{1,2}[.:])?([0-9]{1,2})" gives h:m:s or m:s; any other match is
    read as a whole number. The result never goes below 0 nor above maxParsedDurationSeconds.
*/
juce::int32 parseTimeToSeconds (const juce::String& text);

/** A whole number as the C library reads it: leading blanks, an optional sign, then decimal
    digits up to the first other character; no digits give 0. Saturates instead of overflowing.
*/
juce::int64 readLeadingInteger (const juce::String& text);
