/*
 * Answers focus questions on X11 that the framework's own record cannot. It asks the server
 * through Xlib functions looked up at run time via XlibSymbols, on that module's connection.
 * isHeldByAnotherProgram takes the focus window and climbs its parents with XQueryTree until it
 * meets one of this process's peer windows, the root, or a foreign top-level window.
 * isActiveWindow stays inside the framework and asks the window's peer.
 */
#include "ui/platform/DisplayFocus.h"

#include "ui/platform/XlibSymbols.h"

// Only for the types; the functions come through XlibSymbols.
#include <X11/Xlib.h>


namespace
{
    Display* connection()
    {
        return XlibSymbols::display();
    }

    bool isOneOfOurWindows (Window window)
    {
        // A match is by native handle, so any peer of this process counts, not only the one
        // asking.
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (auto* peer = juce::ComponentPeer::getPeer (i))
                if ((Window) reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle()) == window)
                    return true;

        return false;
    }
}

bool DisplayFocus::isHeldByAnotherProgram()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* display = connection();
    auto getInputFocus = XlibSymbols::find<int (*) (Display*, Window*, int*)> ("XGetInputFocus");
    auto queryTree = XlibSymbols::find<Status (*) (Display*, Window, Window*, Window*, Window**, unsigned int*)> ("XQueryTree");
    auto freeData = XlibSymbols::find<int (*) (void*)> ("XFree");

    // Without a connection or any of the functions, the answer is false, as when nothing holds the
    // focus.
    if (display == nullptr || getInputFocus == nullptr || queryTree == nullptr || freeData == nullptr)
        return false;

    Window focused = None;
    int revertTo = 0;
    getInputFocus (display, &focused, &revertTo);

    // PointerRoot means the focus follows the pointer rather than resting on one window, so no
    // other program is said to hold it.
    if (focused == None || focused == (Window) PointerRoot)
        return false;

    // The focus may stand on a window inside one of ours: walk up to the root.
    for (auto window = focused;;)
    {
        if (isOneOfOurWindows (window))
            return false;

        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned int count = 0;

        // A failed query, such as for a window destroyed meanwhile, ends the walk with false.
        if (queryTree (display, window, &root, &parent, &children, &count) == 0)
            return false;

        // XQueryTree allocates the child list on every step; only the parent is used, so it is
        // freed at once.
        if (children != nullptr)
            freeData (children);

        if (window == root)
            return false;   // the root itself: no program's window

        if (parent == root || parent == None)
            return true;   // a top-level window that is none of ours

        window = parent;
    }
}

bool DisplayFocus::isActiveWindow (juce::Component* window)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (window == nullptr || ! window->isOnDesktop() || ! window->isShowing())
        return false;

    auto* peer = window->getPeer();
    // A shown desktop window without a peer counts as inactive.
    return peer != nullptr && peer->isFocused();
}
