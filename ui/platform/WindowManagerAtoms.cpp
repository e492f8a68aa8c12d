#include "ui/platform/WindowManagerAtoms.h"

#include "ui/platform/XlibSymbols.h"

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

    using InternAtom = unsigned long (*) (_XDisplay*, const char*, int);
    using ErrorHandler = int (*) (void*, void*);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

    int ignoreError (void*, void*)
    {
        return 0;
    }
}

namespace WindowManagerAtoms
{

bool create()
{
    // Our own connection stays open until the end: it keeps the atoms alive.
    auto* display = XlibSymbols::display();
    auto intern = XlibSymbols::find<InternAtom> ("XInternAtom");

    if (display == nullptr || intern == nullptr)
        return false;

    // Each call is a round trip: the atom exists on the server when it returns.
    for (auto* atom : atomNames)
        intern (display, atom, 0);

    return true;
}

void tolerateProtocolErrors()
{
    if (auto setHandler = XlibSymbols::find<SetErrorHandler> ("XSetErrorHandler"))
        setHandler (&ignoreError);
}

} // namespace WindowManagerAtoms
