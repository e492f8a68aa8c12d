#include "ui/platform/WindowManagerAtoms.h"

#include "ui/platform/XlibSymbols.h"

#include <cstdlib>
#include <vector>

namespace
{
    // Every atom the framework looks up without creating it.
    const char* const atomNames[] =
    {
        "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
        "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
        "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_ALLOWED_ACTIONS",
        "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS", "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE",
        "KWM_WIN_DECORATION", "_WIN_HINTS",
    };

    using OpenDisplay = void* (*) (const char*);
    using CloseDisplay = int (*) (void*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    using ErrorHandler = int (*) (void*, void*);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

    int ignoreError (void*, void*)
    {
        return 0;
    }

    // The connections that keep the atoms alive, one for each display they were made on.
    // Main thread only.
    std::vector<void*>& openConnections()
    {
        static std::vector<void*> connections;
        return connections;
    }
}

namespace WindowManagerAtoms
{

bool create()
{
    const char* name = std::getenv ("DISPLAY");

    if (name == nullptr || *name == 0)
        return false;

    auto open = XlibSymbols::find<OpenDisplay> ("XOpenDisplay");
    auto intern = XlibSymbols::find<InternAtom> ("XInternAtom");

    if (open == nullptr || intern == nullptr)
        return false;

    // Kept open until the end: the connection keeps the atoms alive.
    auto* display = open (name);

    if (display == nullptr)
        return false;

    openConnections().push_back (display);

    // Each call is a round trip: the atom exists on the server when it returns.
    for (auto* atom : atomNames)
        intern (display, atom, 0);

    return true;
}

void closeConnections()
{
    auto close = XlibSymbols::find<CloseDisplay> ("XCloseDisplay");

    for (auto* display : openConnections())
        if (close != nullptr)
            close (display);

    openConnections().clear();
}

void tolerateProtocolErrors()
{
    if (auto setHandler = XlibSymbols::find<SetErrorHandler> ("XSetErrorHandler"))
        setHandler (&ignoreError);
}

} // namespace WindowManagerAtoms
