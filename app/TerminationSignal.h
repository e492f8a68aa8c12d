#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** Turns SIGTERM (a logout, a service manager, `kill`) into the application's quit request, so
    that the shut-down sequence runs (window states and settings stored, the web remote's page
    removed) instead of the process simply ending.

    The signal handler only sets a flag; a timer on the message thread reads it and calls the
    function. One object at a time; the default action is restored at destruction.
*/
class TerminationSignal : private juce::Timer
{
public:
    explicit TerminationSignal (std::function<void()> onTerminationRequested);
    ~TerminationSignal() override;

private:
    void timerCallback() override;

    std::function<void()> onTerminationRequested;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TerminationSignal)
};
