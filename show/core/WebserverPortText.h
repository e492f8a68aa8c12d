#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The port text typed into the settings window. Plain function, any thread. */
namespace WebserverPortText
{
    /** The port the text stands for, read as the C library's atoi reads (leading blanks, an
        optional sign, digits; what follows the digits is ignored) and clamped to 1..65535.
        Nothing when the text holds no number at all ("", "abc", "-"): port 1 would be a port that
        browsers refuse, so such a text keeps the port there was.
    */
    std::optional<int> parse (const juce::String& text);
}
