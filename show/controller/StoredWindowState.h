#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Puts a top-level window back where a stored state text (the framework's
    getWindowStateAsString) says, within the displays of this run. Message thread only.
*/
namespace StoredWindowState
{
    /** The user areas of the connected displays. */
    juce::Array<juce::Rectangle<int>> displayAreas();

    /** The state text with its rectangle fitted within the displays, or the empty text when
        it has no usable place (see restore).
    */
    juce::String fitToDisplays (const juce::String& stateText);

    /** Restores the window from the state text, its rectangle fitted within the displays (a
        size larger than the display is cut to it). A window stored full screen keeps the
        stored rectangle as its place outside full screen, so leaving full screen brings it
        back. Returns false, changing nothing, when the text is empty, unreadable, or its
        rectangle is empty, negative or on no display: the caller's default place applies.
    */
    bool restore (juce::ResizableWindow& window, const juce::String& stateText);
}
