// The framework's X11 classes (its display and its Xlib functions) are declared only on request.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ui/platform/QueuedXEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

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

    // A turn of the loop that first hands over what Xlib holds, so that nothing waits in its
    // queue while the loop sleeps on the descriptors.
    bool dispatchNext (bool returnIfNothingPending)
    {
        QueuedXEvents::dispatch();
        return juce::dispatchNextMessageOnSystemQueue (returnIfNothingPending);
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
    JUCE_ASSERT_MESSAGE_THREAD

    auto* messageManager = juce::MessageManager::getInstance();

    while (! messageManager->hasStopMessageBeenSent())
    {
        JUCE_TRY
        {
            if (! dispatchNext (false))
                juce::Thread::sleep (1);
        }
        JUCE_CATCH_EXCEPTION
    }
}

bool runDispatchLoopUntil (int milliseconds)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* messageManager = juce::MessageManager::getInstance();
    const auto end = juce::Time::currentTimeMillis() + milliseconds;

    while (! messageManager->hasStopMessageBeenSent())
    {
        JUCE_TRY
        {
            if (! dispatchNext (true))
                juce::Thread::sleep (1);
        }
        JUCE_CATCH_EXCEPTION

        if (juce::Time::currentTimeMillis() >= end)
            break;
    }

    return ! messageManager->hasStopMessageBeenSent();
}

} // namespace QueuedXEvents
