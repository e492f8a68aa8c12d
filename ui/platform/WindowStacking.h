#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The stacking of the program's own top-level windows, beyond what the framework offers. */
namespace WindowStacking
{
    /** The window manager's layer a window stands in (the _NET_WM_STATE_ABOVE and
        _NET_WM_STATE_BELOW states).
    */
    enum class Layer
    {
        above,    // above every normal window
        normal,   // among the normal windows
        below     // under every normal window: neither a click on it nor an activation brings it
                  // over one
    };

    /** Asks the window manager to move a window on the desktop into a layer, leaving the native
        window as it is: the framework can change its always-on-top state only by making a new
        native window, which would flicker the video output and lose its place. Does nothing
        without a window manager or an X display. Message thread.
    */
    void setLayer (juce::Component& window, Layer layer);

    /** Puts a window on the desktop above its siblings without activating it (the framework's
        toFront asks the window manager to activate the window and, without one, does nothing).
        Message thread.
    */
    void raise (juce::Component& window);

    /** Where a window shown by showWithoutFocus stands. */
    enum class Place
    {
        aboveAll,   // in the layer above normal windows, on top of them
        front,      // among the normal windows, on top of them
        back        // in the layer under the normal windows
    };

    /** Shows a hidden or minimised top-level window without activating it, at the given place.

        The window manager is told beforehand that no action of the user asked for the window (a
        user time of 0), so it does not give it the input focus when it maps it, and which layer
        the window belongs to: the window's own state is written before it is mapped (a manager
        forgets the state when a window is hidden, and the framework writes "above" at the
        creation of an always-on-top window, whatever place it is later shown at), and asked for
        again once it is mapped. Then the window is made visible (setVisible) and raised or
        lowered. A minimised window is withdrawn first and then shown as a hidden one is: a
        window manager activates a minimised window that is simply mapped again. The window's
        visibilityChanged must not activate it (the framework's TopLevelWindow does so;
        OrvDocumentWindow and the video window skip that step). Without an X display only
        setVisible is done. Message thread.
    */
    void showWithoutFocus (juce::Component& window, Place place);

    /** Tells the framework where a window of ours stands among the program's other windows on
        the desktop after a restacking it does not see (one through the window manager's layers,
        or through our own X calls): on top of those among the normal windows (under menus and
        the like, which stand above everything), or under them all.

        The framework hands a click that the display delivers to one of our windows to that
        window only when none of our windows that it believes to lie above it covers the point.
        It keeps its own list for that, in which a window marked always-on-top lies above every
        other whatever the real stacking, so a window stepped under the others would keep the
        clicks the display gives to the windows really above it. Does nothing for a window that
        is not on the desktop. Message thread.
    */
    void recordStacking (juce::Component& window, bool onTopOfOthers);
}
