#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Puts a top-level window back where a stored state text (the framework's
    getWindowStateAsString) says, within the displays of this run. Message thread only.
*/
namespace StoredWindowState
{
    /** The user areas of the connected displays. */
    juce::Array<juce::Rectangle<int>> displayAreas();

    /** The state text with its rectangle fitted within the displays (a size larger than the
        display is cut to it), or the empty text when it has no usable place: empty or
        unreadable text, or a rectangle that is empty, negative or on no display.
    */
    juce::String fitToDisplays (const juce::String& stateText);

    /** For a window not yet shown: places it at the rectangle of a state text already fitted
        by fitToDisplays, and makes it full screen when the text says so, keeping the rectangle
        as its place outside full screen. A full-screen window is placed while off the desktop,
        so that the display only ever sees it full screen: a window manager may otherwise keep
        an earlier place it saw, or report it after the full-screen one. Returns false, changing
        nothing, when the text is empty (no usable place): the caller's default applies.
    */
    bool restoreBeforeShowing (juce::ResizableWindow& window, const juce::String& fitted);

    /** For a window on the desktop that is not shown: makes it full screen on the display that
        holds the centre of `normal`, keeping `normal` as its place outside full screen, without
        mapping it. The framework's setFullScreen maps the native window on X11 (through
        setMinimised (false)) while the window still counts as hidden: it would cover the screen
        unpainted and deaf to input. Here it shows full screen when it is next made visible.
    */
    void enterFullScreenWhileHidden (juce::ResizableWindow& window, juce::Rectangle<int> normal);

    /** For a window that already shows: its place outside full screen from the stored rectangle,
        fitted within the displays, then full screen when the text says so. Returns false,
        changing nothing, when the text has no usable place.
    */
    bool restore (juce::ResizableWindow& window, const juce::String& stateText);
}
