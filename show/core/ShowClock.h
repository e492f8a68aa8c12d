#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** The schedule of the one-second show clock.

    Ticks are due at whole seconds after the start, measured on a monotonic clock, so the show
    keeps wall time however late each timer message is delivered; after a stall of the message
    thread the next tick takes every second that was missed. Times are in milliseconds.
    Message thread only.
*/
class ShowClock
{
public:
    ShowClock() = default;

    /** Starts counting from now: the first tick is due one second later. */
    void start (double nowMs);

    /** The whole seconds due since the last call (0 when a timer fires early). */
    int takeDueSeconds (double nowMs);

    /** Milliseconds until the next tick is due (at least 1). */
    int msUntilNextTick (double nowMs) const;

    /** The monotonic time in milliseconds, from the time source. */
    double now() const;

    /** Replaces the monotonic clock (tests drive the schedule with a clock of their own). */
    void setTimeSource (std::function<double()> source);

private:
    std::function<double()> timeSource;
    double startMs = 0.0;
    juce::int64 ticksTaken = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShowClock)
};
