#pragma once

namespace velmora::test
{
    /** On a bare X server (Xvfb, no window manager) the window-manager atoms do not exist, so the
        framework looks them up as None and its first window dies with BadAtom. This creates them
        on a connection to the display named by DISPLAY that stays open for the whole process.
        Call before the framework opens that display; does nothing without a display.
    */
    void internWindowManagerAtoms();
}
