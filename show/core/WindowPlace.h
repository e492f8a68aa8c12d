#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where a window stored in the settings may reopen: within the displays of this run, whatever
    a damaged or hand-edited settings file says, or one written on a larger screen. Plain
    functions, any thread.
*/
namespace WindowPlace
{
    /** The stored rectangle fitted to the display area it overlaps most: a width or height
        larger than that area is cut to it, and the rectangle is then moved to lie wholly
        inside it. Returns an empty rectangle (the caller's default place applies) when the
        stored width or height is 0 or negative, or when it overlaps no display at all.
    */
    juce::Rectangle<int> fitWithinDisplays (juce::Rectangle<int> stored,
                                            const juce::Array<juce::Rectangle<int>>& displayAreas);

    /** A window state text as the framework writes it ("fs " when full screen, "x y width
        height", on Linux optionally followed by " frame left top right bottom") with its
        rectangle fitted by fitWithinDisplays, the rest kept. Returns the empty text when the
        text holds no four numbers or its rectangle has no place on the displays.
    */
    juce::String fitStateText (const juce::String& stateText,
                               const juce::Array<juce::Rectangle<int>>& displayAreas);

    /** The same text without its full-screen mark: the place the window has outside full
        screen.
    */
    juce::String withoutFullScreen (const juce::String& stateText);

    /** True when the state text says the window was full screen. */
    bool isFullScreen (const juce::String& stateText);
}
