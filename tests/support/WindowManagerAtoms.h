#pragma once

namespace velmora::test
{
    /** On a bare X server (Xvfb, no window manager) the window-manager atoms do not exist, so the
        framework looks them up as None and its first window dies with BadAtom. This creates them
        on a connection that stays open for the whole process. Call before the framework starts;
        does nothing without a display.
    */
    void internWindowManagerAtoms();
}
