#pragma once

/** Makes windows work on an X server without a window manager (a bare Xvfb, for instance).

    The framework asks the server for the window-manager atoms (WM_PROTOCOLS, _NET_WM_STATE,
    ...) only if they already exist, and then uses them unchecked; a bare server has none of
    them, the first window then fails with BadAtom and Xlib ends the process. Creating the
    atoms on a connection of our own, kept open for the whole run (an X server may forget its
    atoms when its last client leaves), avoids that. With no X display, nothing happens.

    Create one before the framework opens its display, on the main thread; keep it alive until
    the framework has shut down.
*/
class WindowManagerAtoms
{
public:
    WindowManagerAtoms();
    ~WindowManagerAtoms();

    /** True when a display was reached and the atoms exist on it. */
    bool isReady() const noexcept { return display != nullptr; }

private:
    void* library = nullptr;
    void* display = nullptr;

    WindowManagerAtoms (const WindowManagerAtoms&) = delete;
    WindowManagerAtoms& operator= (const WindowManagerAtoms&) = delete;
};
