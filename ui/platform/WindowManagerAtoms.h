#pragma once

/** Makes windows work on an X server without a window manager (a bare Xvfb, for instance).

    The framework asks the server for the window-manager atoms (WM_PROTOCOLS, _NET_WM_STATE,
    ...) only if they already exist, and then uses them unchecked; a bare server has none of
    them, the first window then fails with BadAtom and Xlib ends the process.
*/
namespace WindowManagerAtoms
{
    /** Creates the atoms on the display named by DISPLAY, through a connection of our own that
        stays open until closeConnections() (an X server may forget its atoms when its last client
        leaves). Call on the main thread before the framework opens that display; a later call
        for another display opens one more connection. Returns false, doing nothing, when there
        is no display to reach.
    */
    bool create();

    /** Closes every connection that create() opened. Call once on the main thread at the end,
        after the framework has closed its own display and while the servers still run.
    */
    void closeConnections();

    /** Makes X protocol errors harmless for the rest of the process. The framework installs
        such a handler itself only in a standalone application; anywhere else (a test program)
        Xlib's default handler ends the process on the first error, for instance when a window
        of another program vanishes while the framework looks at it. Main thread.
    */
    void tolerateProtocolErrors();
}
