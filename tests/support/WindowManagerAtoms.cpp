#include "tests/support/WindowManagerAtoms.h"

#include <cstdlib>
#include <dlfcn.h>

namespace velmora::test
{

void internWindowManagerAtoms()
{
    const char* displayName = std::getenv ("DISPLAY");

    if (displayName == nullptr || *displayName == 0)
        return;

    // Xlib is loaded the way the framework loads it; the test programs do not link it.
    auto* xlib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);

    if (xlib == nullptr)
        return;

    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    auto open = reinterpret_cast<OpenDisplay> (dlsym (xlib, "XOpenDisplay"));
    auto intern = reinterpret_cast<InternAtom> (dlsym (xlib, "XInternAtom"));

    if (open == nullptr || intern == nullptr)
        return;

    // Kept open (never closed): the server forgets atoms when its last client goes.
    static void* display = open (displayName);

    if (display == nullptr)
        return;

    const char* names[] = {
        "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
        "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
        "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_ALLOWED_ACTIONS",
        "_NET_FRAME_EXTENTS", "_MOTIF_WM_HINTS", "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE",
        "KWM_WIN_DECORATION", "_WIN_HINTS",
    };

    for (auto* name : names)
        intern (display, name, 0);
}

} // namespace velmora::test
