#pragma once

/** Makes windows work on an X server without a window manager (a bare Xvfb, for instance).

    The framework asks the server for the window-manager atoms (WM_PROTOCOLS, _NET_WM_STATE,
    ...) only if they already exist, and then uses them unchecked; a bare server has none of
    them, the first window then fails with BadAtom and Xlib ends the process.
*/
namespace WindowManagerAtoms
{
    /** Creates the atoms on the display named by DISPLAY, through our own connection
        (XlibSymbols::display()), which stays open until the end (an X server may forget its atoms
        when its last client leaves). Call on the main thread before the framework opens that
        display; call again after DISPLAY has come to name another display. Returns false, doing
        nothing, when there is no display to reach.
    */
    bool create();

    /** Makes X protocol errors harmless for the rest of the process. The framework installs
        such a handler itself only in a standalone application; anywhere else (a test program)
        Xlib's default handler ends the process on the first error, for instance when a window
        of another program vanishes while the framework looks at it. Main thread.
    */
    void tolerateProtocolErrors();
}
