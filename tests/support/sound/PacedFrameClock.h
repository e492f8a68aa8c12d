#pragma once

#include <cstdint>
#include <optional>

/** The clock of the tests' sound output: how many frames a sound card would have played (or
    recorded) by a given time, at its sample rate, from the moment it was started.

    Unlike a card it never falls out of step with the program that feeds it: it moves at most the
    frames it is allowed to (written and not yet played, or room to record into), and when its
    clock has run past them (a card would report an underrun) it waits, and counts again from the
    next time it is asked. A program that was held up for a while simply goes on.

    Times are nanoseconds of CLOCK_MONOTONIC. Not thread-safe: the owner holds its lock around
    every call.
*/
class PacedFrameClock
{
public:
    /** The frames a second; takes effect at the next start. */
    void setRate (unsigned int framesPerSecond);

    /** Starts counting at the given time, with nothing moved yet. */
    void start (std::int64_t nowNs);

    /** Stops counting: nothing moves until the next start. */
    void stop();

    bool isRunning() const noexcept { return running; }

    /** The frames moved by now and not yet taken, at most `movable`; 0 while stopped. */
    std::uint64_t due (std::int64_t nowNs, std::uint64_t movable) const;

    /** Takes the frames due by now (as due() gives them). When the clock had run past what it
        was allowed to move, the device waited: it counts again from nowNs.
    */
    std::uint64_t take (std::int64_t nowNs, std::uint64_t movable);

    /** When the program may go on: the time at which `available` frames (room to write, or
        frames to read) grow to `wanted`, as frames are moved. A time in the past when they are
        there already; none while stopped with fewer than wanted (nothing moves). The program is
        never held back longer: at any time at or after the one returned, due() gives at least
        wanted - available, as long as that many are movable.
    */
    std::optional<std::int64_t> readyAt (std::uint64_t available, std::uint64_t wanted) const;

private:
    std::uint64_t framesBy (std::int64_t nowNs) const;
    std::int64_t nanosecondsFor (std::uint64_t frames) const;

    unsigned int rate = 44100;
    bool running = false;
    std::int64_t startNs = 0;
    std::uint64_t taken = 0;   // frames taken since startNs
};
