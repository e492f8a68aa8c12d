#include "ui/platform/WindowStacking.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <dlfcn.h>

namespace
{
    // Xlib is loaded the way the framework loads it, so nothing here links against X; the
    // header only gives the event's layout.
    void* xlib()
    {
        static void* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        return library;
    }

    template <typename Function>
    Function xlibFunction (const char* name)
    {
        return xlib() != nullptr ? reinterpret_cast<Function> (dlsym (xlib(), name)) : nullptr;
    }

    /** A connection of our own to the display the framework uses, opened once and kept. */
    Display* connection()
    {
        static Display* display = []() -> Display*
        {
            const char* name = std::getenv ("DISPLAY");
            auto open = xlibFunction<Display* (*) (const char*)> ("XOpenDisplay");
            return name != nullptr && *name != 0 && open != nullptr ? open (name) : nullptr;
        }();

        return display;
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
    auto raiseWindow = xlibFunction<int (*) (Display*, Window)> ("XRaiseWindow");
    auto flush = xlibFunction<int (*) (Display*)> ("XFlush");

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
    auto intern = xlibFunction<Atom (*) (Display*, const char*, Bool)> ("XInternAtom");
    auto rootOf = xlibFunction<Window (*) (Display*)> ("XDefaultRootWindow");
    auto send = xlibFunction<Status (*) (Display*, Window, Bool, long, XEvent*)> ("XSendEvent");
    auto flush = xlibFunction<int (*) (Display*)> ("XFlush");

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
