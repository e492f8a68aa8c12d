#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace PointerTravel
{
    /** True when the pointer moved by the framework's drag distance (4 pixels) between the press
        and this event. The framework's own mouseWasDraggedSinceMouseDown also counts a press held
        longer than 300 ms, which turned a slow, still click (or one whose press the busy message
        thread handled late) into nothing.
    */
    bool movedSincePress (const juce::MouseEvent& event);
}
