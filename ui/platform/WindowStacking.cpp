#include "ui/platform/WindowStacking.h"

#include "ui/platform/XlibSymbols.h"

// Only for the types and the event's layout; the functions come through XlibSymbols.
#include <X11/Xlib.h>
#include <X11/Xatom.h>

#include <vector>

// recordStacking relies on JUCE 7.0.5's internals; any other version must be checked by hand first.
static_assert (JUCE_MAJOR_VERSION == 7 && JUCE_MINOR_VERSION == 0 && JUCE_BUILDNUMBER == 5,
               "WindowStacking.cpp relies on JUCE 7.0.5's internals (juce::Desktop::desktopComponents, the list "
               "its windows' hit tests read): check them in this version of JUCE, then change the number here");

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

    Atom atomNamed (Display* display, const char* name)
    {
        auto intern = XlibSymbols::find<Atom (*) (Display*, const char*, Bool)> ("XInternAtom");
        return intern != nullptr ? intern (display, name, False) : None;
    }

    /** The framework's list of its desktop windows, bottom first: its hit test of a window asks
        every visible window later in the list whether it covers the point. The list is private to
        the framework and only its always-on-top rule and activations move a window in it; an
        explicit instantiation may name a private member, and this is the one place that does.
    */
    using DesktopWindows = juce::Array<juce::Component*>;
    DesktopWindows juce::Desktop::* desktopWindowsMember();

    template <DesktopWindows juce::Desktop::* member>
    struct DesktopWindowsAccess
    {
        friend DesktopWindows juce::Desktop::* desktopWindowsMember() { return member; }
    };

    template struct DesktopWindowsAccess<&juce::Desktop::desktopComponents>;

    /** Sends the window manager a request to add or remove one state of a mapped window. */
    void changeState (Display* display, Window window, const char* stateName, bool add)
    {
        auto rootOf = XlibSymbols::find<Window (*) (Display*)> ("XDefaultRootWindow");
        auto send = XlibSymbols::find<Status (*) (Display*, Window, Bool, long, XEvent*)> ("XSendEvent");

        if (rootOf == nullptr || send == nullptr)
            return;

        // The window manager's protocol: a request sent to the root window; the manager changes the
        // state and restacks the window.
        constexpr long remove = 0, addIt = 1, fromAnApplication = 1;

        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = atomNamed (display, "_NET_WM_STATE");
        event.xclient.format = 32;
        event.xclient.data.l[0] = add ? addIt : remove;
        event.xclient.data.l[1] = (long) atomNamed (display, stateName);
        event.xclient.data.l[2] = 0;
        event.xclient.data.l[3] = fromAnApplication;

        send (display, rootOf (display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }

    /** Writes the layer into an unmapped window's own state, keeping its other states (full
        screen): before a window is mapped, a client writes its state itself.
    */
    void writeLayerBeforeMapping (Display* display, Window window, WindowStacking::Layer layer)
    {
        using GetProperty = int (*) (Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                     unsigned long*, unsigned char**);
        using ChangeProperty = int (*) (Display*, Window, Atom, Atom, int, int, const unsigned char*, int);

        auto getProperty = XlibSymbols::find<GetProperty> ("XGetWindowProperty");
        auto changeProperty = XlibSymbols::find<ChangeProperty> ("XChangeProperty");
        auto freeData = XlibSymbols::find<int (*) (void*)> ("XFree");

        if (getProperty == nullptr || changeProperty == nullptr || freeData == nullptr)
            return;

        const auto state = atomNamed (display, "_NET_WM_STATE");
        const auto above = (long) atomNamed (display, "_NET_WM_STATE_ABOVE");
        const auto below = (long) atomNamed (display, "_NET_WM_STATE_BELOW");

        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        std::vector<long> states;
        bool hasAbove = false, hasBelow = false;

        if (getProperty (display, window, state, 0, 64, False, XA_ATOM, &type, &format, &count, &remaining, &data) == Success
            && data != nullptr && format == 32)
        {
            const auto* atoms = reinterpret_cast<const long*> (data);

            for (unsigned long i = 0; i < count; ++i)
            {
                hasAbove = hasAbove || atoms[i] == above;
                hasBelow = hasBelow || atoms[i] == below;

                if (atoms[i] != above && atoms[i] != below)
                    states.push_back (atoms[i]);
            }
        }

        if (data != nullptr)
            freeData (data);

        const bool wantsAbove = layer == WindowStacking::Layer::above;
        const bool wantsBelow = layer == WindowStacking::Layer::below;

        if (hasAbove == wantsAbove && hasBelow == wantsBelow)
            return;

        if (wantsAbove)
            states.push_back (above);
        else if (wantsBelow)
            states.push_back (below);

        changeProperty (display, window, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*> (states.data()), (int) states.size());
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

void WindowStacking::setLayer (juce::Component& window, Layer layer)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* peer = window.getPeer();
    auto* display = connection();
    auto flush = XlibSymbols::find<int (*) (Display*)> ("XFlush");

    if (peer == nullptr || display == nullptr || flush == nullptr)
        return;

    const auto native = nativeWindowOf (*peer);

    // The other layers' states go before this one's comes: a window is never in two layers.
    if (layer != Layer::above)
        changeState (display, native, "_NET_WM_STATE_ABOVE", false);

    if (layer != Layer::below)
        changeState (display, native, "_NET_WM_STATE_BELOW", false);

    if (layer != Layer::normal)
        changeState (display, native, layer == Layer::above ? "_NET_WM_STATE_ABOVE" : "_NET_WM_STATE_BELOW", true);

    flush (display);
}

void WindowStacking::showWithoutFocus (juce::Component& window, Place place)
{
    JUCE_ASSERT_MESSAGE_THREAD

    using ChangeProperty = int (*) (Display*, Window, Atom, Atom, int, int, const unsigned char*, int);

    auto* peer = window.getPeer();
    auto* display = connection();
    auto changeProperty = XlibSymbols::find<ChangeProperty> ("XChangeProperty");
    auto raiseWindow = XlibSymbols::find<int (*) (Display*, Window)> ("XRaiseWindow");
    auto lowerWindow = XlibSymbols::find<int (*) (Display*, Window)> ("XLowerWindow");
    auto sync = XlibSymbols::find<int (*) (Display*, Bool)> ("XSync");
    auto withdraw = XlibSymbols::find<Status (*) (Display*, Window, int)> ("XWithdrawWindow");
    auto defaultScreen = XlibSymbols::find<int (*) (Display*)> ("XDefaultScreen");

    if (peer == nullptr || display == nullptr || changeProperty == nullptr || raiseWindow == nullptr
        || lowerWindow == nullptr || sync == nullptr || withdraw == nullptr || defaultScreen == nullptr)
    {
        window.setVisible (true);
        return;
    }

    const auto native = nativeWindowOf (*peer);
    const auto layer = place == Place::aboveAll ? Layer::above : place == Place::back ? Layer::below : Layer::normal;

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
    changeProperty (display, native, atomNamed (display, "_NET_WM_USER_TIME"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*> (&notAskedForByTheUser), 1);

    writeLayerBeforeMapping (display, native, layer);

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
    if (layer != Layer::normal)
        setLayer (window, layer);

    sync (display, False);
}

void WindowStacking::recordStacking (juce::Component& window, bool onTopOfOthers)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto& windows = juce::Desktop::getInstance().*desktopWindowsMember();
    const auto index = windows.indexOf (&window);

    if (index < 0)
        return;

    windows.remove (index);

    // On top: over every window among the normal ones, under those that stand above them all
    // (menus, tooltips, the framework's own boxes), as the window manager's layers have it.
    int place = 0;

    if (onTopOfOthers)
        for (int i = 0; i < windows.size(); ++i)
            if (! windows.getUnchecked (i)->isAlwaysOnTop())
                place = i + 1;

    windows.insert (place, &window);
}
