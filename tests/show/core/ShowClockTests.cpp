#include <gtest/gtest.h>

#include "show/core/ShowClock.h"

TEST (ShowClock, TicksOncePerSecondOfWallTime)
{
    ShowClock clock;
    clock.start (1000.0);

    EXPECT_EQ (clock.msUntilNextTick (1000.0), 1000);
    EXPECT_EQ (clock.takeDueSeconds (1999.0), 0);    // a timer that fires early takes nothing
    EXPECT_EQ (clock.msUntilNextTick (1999.0), 1);
    EXPECT_EQ (clock.takeDueSeconds (2000.0), 1);
    EXPECT_EQ (clock.takeDueSeconds (2000.5), 0);
    EXPECT_EQ (clock.takeDueSeconds (3040.0), 1);    // a late tick does not shift the next one
    EXPECT_EQ (clock.msUntilNextTick (3040.0), 960);
}

TEST (ShowClock, StallIsCaughtUpAtTheNextTick)
{
    ShowClock clock;
    clock.start (0.0);
    EXPECT_EQ (clock.takeDueSeconds (1000.0), 1);
    EXPECT_EQ (clock.takeDueSeconds (4500.0), 3);    // 2.5 s stall: seconds 2, 3 and 4 at once
    EXPECT_EQ (clock.msUntilNextTick (4500.0), 500);
}

TEST (ShowClock, AnHourOfTicksIsAnHourOfSeconds)
{
    ShowClock clock;
    clock.start (0.0);
    double now = 0.0;
    int seconds = 0;

    // Every delivery comes 7 ms late; the schedule absorbs it.
    while (seconds < 3600)
    {
        now += clock.msUntilNextTick (now) + 7.0;
        seconds += clock.takeDueSeconds (now);
    }

    EXPECT_EQ (seconds, 3600);
    EXPECT_LT (now - 3600000.0, 50.0);
}

TEST (ShowClock, RestartBeginsAFreshSecond)
{
    ShowClock clock;
    clock.start (0.0);
    EXPECT_EQ (clock.takeDueSeconds (1500.0), 1);
    clock.start (1500.0);
    EXPECT_EQ (clock.takeDueSeconds (2400.0), 0);
    EXPECT_EQ (clock.takeDueSeconds (2500.0), 1);
}
