// The framework's X11 classes (its display and its Xlib functions) are declared only on request.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ui/platform/QueuedXEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

// What follows relies on JUCE 7.0.5's internals; any other version must be checked by hand first.
static_assert (JUCE_MAJOR_VERSION == 7 && JUCE_MINOR_VERSION == 0 && JUCE_BUILDNUMBER == 5,
               "QueuedXEvents.cpp relies on JUCE 7.0.5's internals (juce_linux_EventLoopInternal.h and "
               "juce::dispatchNextMessageOnSystemQueue): check them in this version of JUCE, then change the number here");

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <optional>

namespace juce
{
    // One turn of the framework's message loop: waits for the first ready descriptor (unless
    // told to return when none is) and runs the callbacks of every ready one. The framework's
    // own loops are made of it; it is not declared in its headers.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    ::Display* frameworkDisplay()
    {
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    }

    /** The loop of both entry points: turns until a quit is asked for or the end (on the
        high-resolution millisecond counter) has passed, handing over what Xlib holds before each
        wait so that nothing waits in its queue while the loop sleeps on the descriptors. Without
        an end each turn waits for something to happen; with one it returns at once when nothing
        is pending. Returns false when a quit has been asked for.
    */
    bool runLoop (std::optional<double> end)
    {
        JUCE_ASSERT_MESSAGE_THREAD

        auto* messageManager = juce::MessageManager::getInstance();

        while (! messageManager->hasStopMessageBeenSent())
        {
            JUCE_TRY
            {
                QueuedXEvents::dispatch();

                if (! juce::dispatchNextMessageOnSystemQueue (end.has_value()))
                    juce::Thread::sleep (1);
            }
            JUCE_CATCH_EXCEPTION

            if (end.has_value() && juce::Time::getMillisecondCounterHiRes() >= *end)
                break;
        }

        return ! messageManager->hasStopMessageBeenSent();
    }
}

namespace QueuedXEvents
{

int waiting()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* display = frameworkDisplay();

    if (display == nullptr)
        return 0;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    return juce::X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready);
}

bool dispatch()
{
    if (waiting() <= 0)
        return false;

    // The framework's own reader, as if the descriptor had become readable: it takes every
    // queued event (and reads on while more come) through its usual handling.
    const auto descriptor = juce::X11Symbols::getInstance()->xConnectionNumber (frameworkDisplay());
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (descriptor);
    return true;
}

void runDispatchLoop()
{
    runLoop ({});
}

bool runDispatchLoopUntil (int milliseconds)
{
    return runLoop (juce::Time::getMillisecondCounterHiRes() + milliseconds);
}

} // namespace QueuedXEvents
