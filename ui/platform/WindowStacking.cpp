#include "ui/platform/WindowStacking.h"

#include "ui/platform/XlibSymbols.h"

// Only for the types and the event's layout; the functions come through XlibSymbols.
#include <X11/Xlib.h>


namespace
{
    Display* connection()
    {
        return XlibSymbols::display();
    }

    Window nativeWindowOf (juce::ComponentPeer& peer)
    {
        return (Window) reinterpret_cast<juce::pointer_sized_uint> (peer.getNativeHandle());
    }
}

void WindowStacking::raise (juce::Component& window)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* peer = window.getPeer();
    auto* display = connection();
    auto raiseWindow = XlibSymbols::find<int (*) (Display*, Window)> ("XRaiseWindow");
    auto flush = XlibSymbols::find<int (*) (Display*)> ("XFlush");

    if (peer == nullptr || display == nullptr || raiseWindow == nullptr || flush == nullptr)
        return;

    raiseWindow (display, nativeWindowOf (*peer));
    flush (display);
}

void WindowStacking::keepAbove (juce::Component& window, bool shouldStayAbove)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* peer = window.getPeer();
    auto* display = connection();
    auto intern = XlibSymbols::find<Atom (*) (Display*, const char*, Bool)> ("XInternAtom");
    auto rootOf = XlibSymbols::find<Window (*) (Display*)> ("XDefaultRootWindow");
    auto send = XlibSymbols::find<Status (*) (Display*, Window, Bool, long, XEvent*)> ("XSendEvent");
    auto flush = XlibSymbols::find<int (*) (Display*)> ("XFlush");

    if (peer == nullptr || display == nullptr || intern == nullptr || rootOf == nullptr || send == nullptr
        || flush == nullptr)
        return;

    // The window manager's protocol: a request sent to the root window; the manager changes the
    // state and restacks the window.
    constexpr long remove = 0, add = 1, fromAnApplication = 1;

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = nativeWindowOf (*peer);
    event.xclient.message_type = intern (display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = shouldStayAbove ? add : remove;
    event.xclient.data.l[1] = (long) intern (display, "_NET_WM_STATE_ABOVE", False);
    event.xclient.data.l[2] = 0;
    event.xclient.data.l[3] = fromAnApplication;

    send (display, rootOf (display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    flush (display);
}
