#include <gtest/gtest.h>

#include "tests/support/sound/PacedFrameClock.h"

#include <string>

namespace
{
    constexpr std::int64_t second = 1000000000;
    constexpr std::uint64_t plenty = ~std::uint64_t (0);
}

// The timer that wakes a waiting program is set to readyAt, and the program is told it may go
// on when due() says so: if the two disagreed by a nanosecond, the program would be woken and
// sent back to wait again and again (a spinning audio thread), or woken late.
TEST (PacedFrameClock, ReadyAtIsTheFirstNanosecondAtWhichTheFramesAreDue)
{
    struct Case { unsigned int rate; std::int64_t startNs; std::uint64_t available, wanted; };

    const Case cases[] = {
        { 44100, 0, 0, 1 },
        { 44100, 5 * second + 123, 1536, 2048 },         // a card's buffer, one period short
        { 48000, 1000 * second, 0, 480 },
        { 8000, 7, 3, 10 },
        { 96000, 86400 * second, 100, 96100 },           // a day's uptime, more than a second ahead
        { 192000, 3 * second, 0, 192000ull * 3600 + 7 },  // an hour of sound
        { 44100, 40LL * 86400 * second, 0, 44100ull * 86400 * 20 },   // twenty days into forty
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.rate) + " Hz, wanted " + std::to_string (c.wanted));
        PacedFrameClock clock;
        clock.setRate (c.rate);
        clock.start (c.startNs);

        const auto at = clock.readyAt (c.available, c.wanted);
        ASSERT_TRUE (at.has_value());
        EXPECT_GE (c.available + clock.due (*at, plenty), c.wanted);
        EXPECT_LT (c.available + clock.due (*at - 1, plenty), c.wanted);
    }
}

TEST (PacedFrameClock, TakingInStepsMovesWhatOneLookWouldHave)
{
    PacedFrameClock clock;
    clock.setRate (44100);
    clock.start (2 * second);

    std::uint64_t moved = 0;

    for (std::int64_t t = 2 * second; t <= 3 * second; t += 3333331)
        moved += clock.take (t, plenty);

    moved += clock.take (3 * second, plenty);
    EXPECT_EQ (moved, 44100u);
    EXPECT_EQ (clock.due (3 * second, plenty), 0u);
}

// A card that is not fed in time underruns; this device waits for the program instead, and
// counts again from the moment it sees what it lacked, so a late program is not then rushed
// through a backlog of sound it never had.
TEST (PacedFrameClock, WhenItRunsOutItWaitsAndCountsAgainFromThere)
{
    PacedFrameClock clock;
    clock.setRate (1000);
    clock.start (0);

    EXPECT_EQ (clock.due (second / 10, 50), 50u);     // 100 frames counted, 50 to move
    EXPECT_EQ (clock.take (second / 10, 50), 50u);
    EXPECT_EQ (clock.due (second / 10, 500), 0u);
    EXPECT_EQ (clock.due (second / 10 + second / 100, 500), 10u);

    // Exactly caught up is not behind: it goes on counting from its start.
    clock.start (0);
    EXPECT_EQ (clock.take (second / 10, 100), 100u);
    EXPECT_EQ (clock.due (second / 10 + second / 100, 500), 10u);
    const auto at = clock.readyAt (0, 30);
    ASSERT_TRUE (at.has_value());
    EXPECT_EQ (*at, second / 10 + 3 * second / 100);
}

TEST (PacedFrameClock, StoppedItMovesNothingAndIsReadyOnlyWithWhatIsThere)
{
    PacedFrameClock clock;
    clock.setRate (44100);
    EXPECT_EQ (clock.due (5 * second, plenty), 0u);
    EXPECT_EQ (clock.take (5 * second, plenty), 0u);
    EXPECT_FALSE (clock.readyAt (511, 512).has_value());

    const auto at = clock.readyAt (512, 512);
    ASSERT_TRUE (at.has_value());
    EXPECT_LE (*at, 0);

    clock.start (second);
    clock.stop();
    EXPECT_EQ (clock.due (2 * second, plenty), 0u);
    EXPECT_FALSE (clock.readyAt (0, 1).has_value());
}
