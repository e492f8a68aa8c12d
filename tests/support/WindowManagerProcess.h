#pragma once

#include <juce_core/juce_core.h>

namespace velmora::test
{
    /** A window manager (openbox) on the test's display, as an operator's desktop has one:
        started by the constructor, which returns once it manages the screen; ended on
        destruction. Message thread of the test.
    */
    class WindowManagerProcess
    {
    public:
        WindowManagerProcess();
        ~WindowManagerProcess();

        /** False when openbox is not installed or did not take the screen in time. */
        bool isRunning() const noexcept { return started; }

    private:
        juce::ChildProcess process;
        bool started = false;

        JUCE_DECLARE_NON_COPYABLE (WindowManagerProcess)
    };
}
