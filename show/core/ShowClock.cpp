/*
 * Counts whole seconds since the start and hands out the ones not yet taken, so late timer calls
 * lose no seconds.
 */
#include "show/core/ShowClock.h"

#include <cmath>

void ShowClock::start (double nowMs)
{
    startMs = nowMs;
    ticksTaken = 0;
}

int ShowClock::takeDueSeconds (double nowMs)
{
    // With a start of 0 and a now of 2500, 2 ticks are due; when one was taken already, 1 is
    // returned.
    const auto ticksDue = (juce::int64) std::floor ((nowMs - startMs) / 1000.0);
    const auto due = std::max<juce::int64> (0, ticksDue - ticksTaken);
    ticksTaken += due;
    return (int) std::min<juce::int64> (due, std::numeric_limits<int>::max());
}

int ShowClock::msUntilNextTick (double nowMs) const
{
    const auto nextDue = startMs + (double) (ticksTaken + 1) * 1000.0;
    // At least 1, so a timer is never asked to fire after 0 ms.
    return std::max (1, (int) std::ceil (nextDue - nowMs));
}

double ShowClock::now() const
{
    return timeSource != nullptr ? timeSource() : juce::Time::getMillisecondCounterHiRes();
}

void ShowClock::setTimeSource (std::function<double()> source)
{
    timeSource = std::move (source);
}
