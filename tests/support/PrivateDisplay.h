#pragma once

namespace velmora::test
{
    /** Once per process: starts an X server of this test process's own (Xvfb, 1920x1080x24, no
        TCP), points DISPLAY at it and creates the window-manager atoms there, so that keyboard
        focus, the pointer and window stacking are not shared with test processes running in
        parallel. The server ends with the process, also on a crash. When Xvfb is missing or does
        not start, DISPLAY is left as it was. Call before the framework opens its display (it
        does so lazily, at the first window or desktop query).
    */
    void usePrivateDisplay();
}
