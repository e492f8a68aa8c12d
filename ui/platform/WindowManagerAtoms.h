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

    /** Makes X protocol errors harmless for the rest of the process. The framework installs
        such a handler itself only in a standalone application; anywhere else (a test program)
        Xlib's default handler ends the process on the first error, for instance when a window
        of another program vanishes while the framework looks at it. Main thread, before or
        after the framework opens its display.
    */
    void tolerateProtocolErrors();

private:
    void* library = nullptr;
    void* display = nullptr;

    WindowManagerAtoms (const WindowManagerAtoms&) = delete;
    WindowManagerAtoms& operator= (const WindowManagerAtoms&) = delete;
};
