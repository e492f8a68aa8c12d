#pragma once

/** The keyboard modifiers the framework keeps (juce::ModifierKeys::currentModifiers) taken from
    each key event's own record of them.

    The framework follows Shift, Ctrl and Alt on X11 only by the presses and releases of those
    keys that reach our windows, and corrects them from the event only for pointer events. A key
    combination that another program grabs takes the releases with it: under a window manager,
    Alt+F4 brings the Alt press to our window and the F4 and Alt releases to the window manager
    (the close request comes in between), Alt+Tab likewise. The framework then holds Alt down
    until the next click, and every key in between comes with Alt: the question that the close
    asks ignores Escape and Return, Ctrl+N is no new project. Every X key event carries the
    modifiers held when it happened; these become the framework's before it handles the event.
*/
namespace KeyEventModifiers
{
    /** Puts the correction into the framework's reading of X events (its XNextEvent), once the
        framework has opened its display; does nothing before, or without a display. Calling it
        again changes nothing. Message thread.
    */
    void install();

    /** True when the correction is in the framework's reading of X events. Message thread. */
    bool isInstalled();
}
