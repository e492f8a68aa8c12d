#pragma once

#include <juce_graphics/juce_graphics.h>

/** The video output window's saved place: its bounds outside full screen, and whether it was
    full screen. Stored as the rectangle "x y width height", with "fs " in front while full screen.
*/
struct VideoWindowState
{
    bool fullScreen = false;
    juce::Rectangle<int> bounds;

    /** Reads a stored text. "fs " is recognised in any letter case; the rest is read as four
        whole numbers. Empty or unreadable text gives empty bounds.
    */
    static VideoWindowState fromString (const juce::String& text);

    /** The stored form: "fs " (when full screen) and the bounds separated by single blanks. */
    juce::String toString() const;
};
