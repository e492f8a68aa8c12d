/*
 * Asks the X server, through Xlib symbols looked up at run time, whether a peer's native window is
 * mapped and viewable.
 */
#include "tests/support/WindowMapState.h"

#include "ui/platform/XlibSymbols.h"

// Last: its macros (KeyPress, None and more) would clash with the framework's names.
#include <X11/Xlib.h>

namespace velmora::test
{

bool isViewableOnDisplay (juce::ComponentPeer& peer)
{
    using GetAttributes = int (*) (_XDisplay*, unsigned long, XWindowAttributes*);
    auto getAttributes = XlibSymbols::find<GetAttributes> ("XGetWindowAttributes");
    auto* display = XlibSymbols::display();

    // Without the symbol or a connection, the window counts as not viewable.
    if (getAttributes == nullptr || display == nullptr)
        return false;

    XWindowAttributes attributes {};
    // A zero status means the query failed, so map_state is read only after a successful call.
    return getAttributes (display, (unsigned long) (juce::pointer_sized_uint) peer.getNativeHandle(), &attributes) != 0
        && attributes.map_state == IsViewable;
}

}
