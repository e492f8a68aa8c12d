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
}
