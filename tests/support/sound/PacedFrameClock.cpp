/*
 * Counts the frames that a paced device has moved since its start at a set rate, and how many of
 * them were taken. due and take compare that count with what may move, and take starts counting
 * again when the count has run past it. readyAt turns a shortfall back into an absolute time.
 * framesBy and nanosecondsFor convert between elapsed time and frames.
 */
#include "tests/support/sound/PacedFrameClock.h"

#include <algorithm>
#include <limits>

namespace
{
    constexpr std::int64_t nanosecondsPerSecond = 1000000000;
}

void PacedFrameClock::setRate (unsigned int framesPerSecond)
{
    // A rate of 0 would divide by zero in nanosecondsFor, so it is clamped to 1.
    rate = std::max (1u, framesPerSecond);
}

void PacedFrameClock::start (std::int64_t nowNs)
{
    running = true;
    startNs = nowNs;
    taken = 0;
}

void PacedFrameClock::stop()
{
    running = false;
    taken = 0;
}

// Whole seconds and the rest apart, so that no product overflows however long the clock runs;
// frames are rounded down and times up, so that the two never disagree by a frame.
std::uint64_t PacedFrameClock::framesBy (std::int64_t nowNs) const
{
    // Times before startNs count as no frames.
    const auto elapsed = (std::uint64_t) std::max<std::int64_t> (0, nowNs - startNs);
    // For 1.5 s at 44100: 1 × 44100 + 500000000 × 44100 / 1e9 = 44100 + 22050 = 66150 frames.
    return elapsed / nanosecondsPerSecond * rate + elapsed % nanosecondsPerSecond * rate / nanosecondsPerSecond;
}

std::int64_t PacedFrameClock::nanosecondsFor (std::uint64_t frames) const
{
    const auto rest = frames % rate * nanosecondsPerSecond;
    // At rate 3, one frame is 333333333.3 ns, given as 333333334, so framesBy at that time already
    // yields 1.
    return (std::int64_t) (frames / rate * nanosecondsPerSecond + (rest + rate - 1) / rate);
}

std::uint64_t PacedFrameClock::due (std::int64_t nowNs, std::uint64_t movable) const
{
    if (! running)
        return 0;

    const auto counted = framesBy (nowNs);
    return counted > taken ? std::min (counted - taken, movable) : 0;
}

std::uint64_t PacedFrameClock::take (std::int64_t nowNs, std::uint64_t movable)
{
    if (! running)
        return 0;

    const auto counted = framesBy (nowNs);
    const auto ahead = counted > taken ? counted - taken : 0;

    // More frames counted than may move means the device waited: the count starts again from now,
    // and only the movable frames are handed out.
    if (ahead > movable)
    {
        startNs = nowNs;
        taken = 0;
        return movable;
    }

    taken += ahead;
    return ahead;
}

std::optional<std::int64_t> PacedFrameClock::readyAt (std::uint64_t available, std::uint64_t wanted) const
{
    if (available >= wanted)
        return std::numeric_limits<std::int64_t>::min();

    if (! running)
        return std::nullopt;

    // The time at which taken plus the shortfall have been counted from startNs; for example, at
    // 44100, 4410 frames short gives 100 ms after that point.
    return startNs + nanosecondsFor (taken + wanted - available);
}
