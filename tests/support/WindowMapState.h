#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velmora::test
{
    /** True once the display has mapped the peer's window (it is viewable there). The framework
        maps it on its own connection; the display is asked on a connection of ours. Message
        thread only.
    */
    bool isViewableOnDisplay (juce::ComponentPeer& peer);
}
