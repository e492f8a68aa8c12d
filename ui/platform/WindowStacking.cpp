#include "ui/platform/WindowStacking.h"

#include "ui/platform/XlibSymbols.h"

// Only for the types and the event's layout; the functions come through XlibSymbols.
#include <X11/Xlib.h>
#include <X11/Xatom.h>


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

void WindowStacking::showWithoutFocus (juce::Component& window, Place place)
{
    JUCE_ASSERT_MESSAGE_THREAD

    using GetProperty = int (*) (Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                 unsigned long*, unsigned char**);
    using ChangeProperty = int (*) (Display*, Window, Atom, Atom, int, int, const unsigned char*, int);

    auto* peer = window.getPeer();
    auto* display = connection();
    auto intern = XlibSymbols::find<Atom (*) (Display*, const char*, Bool)> ("XInternAtom");
    auto getProperty = XlibSymbols::find<GetProperty> ("XGetWindowProperty");
    auto changeProperty = XlibSymbols::find<ChangeProperty> ("XChangeProperty");
    auto freeData = XlibSymbols::find<int (*) (void*)> ("XFree");
    auto raiseWindow = XlibSymbols::find<int (*) (Display*, Window)> ("XRaiseWindow");
    auto lowerWindow = XlibSymbols::find<int (*) (Display*, Window)> ("XLowerWindow");
    auto sync = XlibSymbols::find<int (*) (Display*, Bool)> ("XSync");
    auto withdraw = XlibSymbols::find<Status (*) (Display*, Window, int)> ("XWithdrawWindow");
    auto defaultScreen = XlibSymbols::find<int (*) (Display*)> ("XDefaultScreen");

    if (peer == nullptr || display == nullptr || intern == nullptr || getProperty == nullptr || changeProperty == nullptr
        || freeData == nullptr || raiseWindow == nullptr || lowerWindow == nullptr || sync == nullptr
        || withdraw == nullptr || defaultScreen == nullptr)
    {
        window.setVisible (true);
        return;
    }

    const auto native = nativeWindowOf (*peer);

    // A minimised window mapped again is activated by the window manager (openbox does so
    // whatever its user time). It is withdrawn first, the way the desktop conventions ask (the
    // manager is told by a synthetic UnmapNotify, as its window is unmapped already), and then
    // mapped as a new window, which the manager places without the focus.
    if (window.isVisible() && peer->isMinimised())
    {
        withdraw (display, native, defaultScreen (display));
        window.setVisible (false);
    }

    // A user time of 0 asks the window manager not to focus the window when it maps it.
    const long notAskedForByTheUser = 0;
    changeProperty (display, native, intern (display, "_NET_WM_USER_TIME", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*> (&notAskedForByTheUser), 1);

    if (place == Place::aboveAll)
    {
        // Before the window is mapped a client writes its state itself; other states it holds
        // (full screen) stay.
        const auto state = intern (display, "_NET_WM_STATE", False);
        const long above = (long) intern (display, "_NET_WM_STATE_ABOVE", False);

        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        bool hasAbove = false;

        if (getProperty (display, native, state, 0, 64, False, XA_ATOM, &type, &format, &count, &remaining, &data) == Success
            && data != nullptr)
        {
            const auto* atoms = reinterpret_cast<const long*> (data);

            for (unsigned long i = 0; i < count; ++i)
                hasAbove = hasAbove || atoms[i] == above;
        }

        if (data != nullptr)
            freeData (data);

        if (! hasAbove)
            changeProperty (display, native, state, XA_ATOM, 32, PropModeAppend,
                            reinterpret_cast<const unsigned char*> (&above), 1);
    }

    // Done before the framework's connection asks for the map: the manager reads them then.
    sync (display, False);

    window.setVisible (true);

    // The framework's map request waits in its own connection's buffer. A question asked on that
    // connection (whether the window is minimised) sends it and waits for the answer, so the
    // manager maps the window before it gets the restacking asked here.
    peer->isMinimised();

    if (place == Place::back)
        lowerWindow (display, native);
    else
        raiseWindow (display, native);

    // Asked again now that the manager has the map request: one that withdrew the window just
    // before may have dropped the state written above after it was written.
    if (place == Place::aboveAll)
        keepAbove (window, true);

    sync (display, False);
}
