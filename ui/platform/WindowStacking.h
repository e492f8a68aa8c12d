#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The stacking of the program's own top-level windows, beyond what the framework offers. */
namespace WindowStacking
{
    /** Asks the window manager to keep a window on the desktop above normal windows, or to stop
        doing so (the _NET_WM_STATE_ABOVE state), leaving the native window as it is: the
        framework can change that only by making a new native window, which would flicker the
        video output and lose its place. Does nothing without a window manager or an X display.
        Message thread.
    */
    void keepAbove (juce::Component& window, bool shouldStayAbove);

    /** Puts a window on the desktop above its siblings without activating it (the framework's
        toFront asks the window manager to activate the window and, without one, does nothing).
        Message thread.
    */
    void raise (juce::Component& window);

    /** Where a window shown by showWithoutFocus stands. */
    enum class Place
    {
        aboveAll,   // above normal windows (the window manager's "above" state), on top of them
        front,      // on top of the normal windows
        back        // under the normal windows
    };

    /** Shows a hidden or minimised top-level window without activating it, at the given place.

        The window manager is told beforehand that no action of the user asked for the window (a
        user time of 0), so it does not give it the input focus when it maps it, and, for
        Place::aboveAll, that the window belongs above normal windows: a manager forgets that
        state when a window is hidden, so it is set again at each showing. Then the window is
        made visible (setVisible) and raised or lowered. A minimised window is withdrawn first and
        then shown as a hidden one is: a window manager activates a minimised window that is
        simply mapped again. The window's visibilityChanged must not activate it (the framework's
        TopLevelWindow does so; OrvDocumentWindow and the video window skip that step). Without
        an X display only setVisible is done. Message thread.
    */
    void showWithoutFocus (juce::Component& window, Place place);
}
