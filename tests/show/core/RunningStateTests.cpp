/*
 * Checks RunningState's functions over event lists that makeEvents builds from durations in
 * seconds. They cover finding the current event and its countdown from a clock, the eight display
 * lines, the messages sent to browsers, and how far into an event an elapsed time falls.
 */
#include <gtest/gtest.h>

#include "show/core/RunningState.h"
#include "tests/support/core/EventLists.h"

using velmora::test::makeEvents;

struct WalkCase { juce::int32 clock; int index; juce::int32 countdown; };

TEST (RunningState, WalksTheListByTheClock)
{
    const auto events = makeEvents ({ 10, 20 });
    // With durations 10 and 20, the second event runs from 10 to 30. Clock 29 leaves 1 and clock
    // 30 leaves 0. Past the end the countdown grows again as overtime, so 31 gives 1 and 100 gives
    // 70.
    const WalkCase cases[] = { { 0, 0, 10 }, { 1, 0, 9 }, { 9, 0, 1 }, { 10, 1, 20 },
                               { 29, 1, 1 }, { 30, 1, 0 }, { 31, 1, 1 }, { 100, 1, 70 } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.clock);
        const auto p = RunningState::findPosition (events, c.clock);
        EXPECT_EQ (p.index, c.index);
        EXPECT_EQ (p.countdown, c.countdown);
    }
}

TEST (RunningState, ZeroSecondEventsAreSkippedUnlessLast)
{
    const auto events = makeEvents ({ 10, 0, 5 });
    // Clock 10 is where the zero-second event starts, so the search moves on to index 2.
    EXPECT_EQ (RunningState::findPosition (events, 10).index, 2);
    EXPECT_EQ (RunningState::findPosition (events, 9).index, 0);

    const auto endsEmpty = makeEvents ({ 10, 0 });
    // When the zero-second event is last, it is kept, with a countdown of 0.
    EXPECT_EQ (RunningState::findPosition (endsEmpty, 10).index, 1);
    EXPECT_EQ (RunningState::findPosition (endsEmpty, 10).countdown, 0);
}

TEST (RunningState, DisplayLinesDescribeTheCurrentAndNextEvent)
{
    auto events = makeEvents ({ 10, 20 }, {}, velmora::test::Numbering::inOrder);
    events[0].Description = "Opening";
    events[0].Annotation = "Lights down";
    events[0].CameraText = "Cam 2 wide";

    const auto lines = RunningState::buildDisplayLines (events, 0, 7, 3);
    ASSERT_EQ (lines.size(), 8);
    EXPECT_EQ (lines[0], "Event: 1 - Duration: 00:00:10");
    EXPECT_EQ (lines[1], "Cue 1");
    EXPECT_EQ (lines[2], "Opening");
    EXPECT_EQ (lines[3], "00:00:07");
    EXPECT_EQ (lines[4], "00:00:03");
    EXPECT_EQ (lines[5], "NEXT: Cue 2 (00:00:20)");
    EXPECT_EQ (lines[6], "Lights down");
    EXPECT_EQ (lines[7], "Cam 2 wide");

    // Index 1 is the last event, so the next-event line reads END OF CUE LIST.
    EXPECT_EQ (RunningState::buildDisplayLines (events, 1, 0, 30)[5], "END OF CUE LIST");
}

TEST (RunningState, AShowWithoutEventsHasEmptyLinesAndZeroTimes)
{
    const auto lines = RunningState::emptyShowLines();
    EXPECT_EQ (lines, juce::StringArray ({ "", "", "", "00:00:00", "00:00:00", "", "", "" }));

    // What the browsers receive for it: no event, the same eight lines.
    EXPECT_EQ (RunningState::buildRefreshMessages (-1, lines, false, 1, {}, 0).joinIntoString ("|"),
               "Event=0|Line1=|Line2=|Line3=|Line4=00:00:00|Line5=00:00:00|Line6=|Line7=|Line8=");
}

TEST (RunningState, RefreshMessagesInCatalogueOrder)
{
    const juce::StringArray lines { "a", "b", "c", "d", "e", "f", "g", "h" };

    // Index 1 is sent as Event=2. When not playing, only nine messages go out, with no prompt and
    // no forward time.
    const auto stopped = RunningState::buildRefreshMessages (1, lines, false, 5, "text", 3);
    EXPECT_EQ (stopped.joinIntoString ("|"), "Event=2|Line1=a|Line2=b|Line3=c|Line4=d|Line5=e|Line6=f|Line7=g|Line8=h");

    // An empty line array still yields all eight LineN= entries. Playing adds the prompt as
    // number|text and then the forward time, eleven messages in all.
    const auto playing = RunningState::buildRefreshMessages (0, {}, true, 12, "line one\nline two", 4);
    ASSERT_EQ (playing.size(), 11);
    EXPECT_EQ (playing[0], "Event=1");
    EXPECT_EQ (playing[8], "Line8=");
    EXPECT_EQ (playing[9], "Prompt=12|line one\nline two");
    EXPECT_EQ (playing[10], "EventForwardTimeSeconds=4");
}

TEST (RunningState, SecondsIntoTheEventStayWithinItsDuration)
{
    const auto events = makeEvents ({ 10, 20 });

    struct Case { int current; juce::int32 elapsed; juce::int32 into; };
    // Indexes -1 and 2 lie outside the two events and give 0. The case {0, 12} is capped at the
    // first event's 10 seconds.
    const Case cases[] = {
        { 0, 3, 3 },
        { 1, 10, 0 },
        { 1, 25, 15 },
        { 1, 31, 20 },   // past the list's end the last event stays played whole,
        { 1, 75, 20 },   // never counting back down as the overtime grows
        { 0, 12, 10 },
        { -1, 5, 0 },
        { 2, 5, 0 },
    };

    for (auto& c : cases)
        EXPECT_EQ (RunningState::secondsIntoEvent (events, c.current, c.elapsed), c.into) << c.current << " at " << c.elapsed;
}
