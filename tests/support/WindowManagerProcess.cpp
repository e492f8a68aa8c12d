#include "tests/support/WindowManagerProcess.h"

#include "tests/support/ProgramWindow.h"
#include "tests/support/core/TestHome.h"

namespace velmora::test
{

WindowManagerProcess::WindowManagerProcess()
{
    if (runTool ({ "sh", "-c", "command -v openbox" }).has_value())
        started = process.start (juce::StringArray { "openbox", "--sm-disable" });

    // It runs once it has taken the screen's substructure (a window it manages gets a frame),
    // and then says so on the root window, as the desktop conventions ask.
    if (started)
        started = runUntil ([]
        {
            return runTool ({ "xprop", "-root", "_NET_SUPPORTING_WM_CHECK" }).value_or ("").contains ("window id");
        }, 15000);
}

WindowManagerProcess::~WindowManagerProcess()
{
    process.kill();
}

} // namespace velmora::test
