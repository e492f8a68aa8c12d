#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Who holds the display's input focus, beyond what the framework tells: its own record of the
    focused component stays set while another program has the focus.
*/
namespace DisplayFocus
{
    /** True when a window of another program holds the X input focus; false when one of this
        process's windows (or a window inside one) holds it, when no window holds it, and when
        there is no X display to ask. Message thread.
    */
    bool isHeldByAnotherProgram();

    /** True when this window (a component on the desktop) holds the input focus itself. */
    bool isActiveWindow (juce::Component* window);
}
