#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** Calls a function once, a given time after it was started; starting it again replaces the
    wait and the function. Owned by the object the function speaks of, so that nothing of it
    outlives that object (the framework's callAfterDelay keeps its call until the time has
    passed, past the end of the program too). Message thread.
*/
class OneShotTimer : private juce::Timer
{
public:
    OneShotTimer() = default;
    ~OneShotTimer() override;

    /** Calls the function once, after that many milliseconds, unless cancelled or started again. */
    void start (int milliseconds, std::function<void()> function);

    /** Forgets the function waiting, if any. */
    void cancel();

private:
    void timerCallback() override;

    std::function<void()> pending;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OneShotTimer)
};
