/*
 * Tests of the show controller's transport, clock, keys, event list editing, menu and file drops.
 * The ShowController fixture starts a controller with its web remote, connects one WebSocket
 * recorder as the browser, switches the probe to a test clock and loads events built from
 * durations; advanceAndTick then moves that clock by hand. Pushed messages are read in arrival
 * order through the consumed counter: settle marks everything so far as read, takeNext hands out
 * the next messages, and nothingMorePushed checks that none followed. Expected counts come from
 * the refresh shape: nine messages for an event refresh (Event plus eight lines), and eleven for a
 * tick, which adds the Prompt and EventForwardTimeSeconds pair.
 */
#include <gtest/gtest.h>

#include "show/core/Commands.h"
#include "tests/support/controller/ControllerFixture.h"
#include "tests/support/DesktopInput.h"
#include "tests/support/net/LoopbackClient.h"
#include "tests/support/net/WebSocketRecorder.h"
#include "ui/PluginUI.h"

using velmora::test::WebSocketRecorder;

namespace
{
    // Builds the messages one refresh is expected to push: "Event=n", then Line1 to Line8 from
    // lines, where missing entries come out empty, then the prompt and forward pair only when a
    // prompt is given. refreshOf (1, eight lines, "Prompt=1|", "EventForwardTimeSeconds=0") yields
    // 11 strings.
    juce::StringArray refreshOf (int event, const juce::StringArray& lines, const juce::String& prompt = {},
                                 const juce::String& forward = {})
    {
        juce::StringArray messages { "Event=" + juce::String (event) };

        for (int i = 0; i < 8; ++i)
            messages.add ("Line" + juce::String (i + 1) + "=" + lines[i]);

        if (prompt.isNotEmpty())
        {
            messages.add (prompt);
            messages.add (forward);
        }

        return messages;
    }
}

/** A controller whose web remote is followed by one browser, on a clock driven by the test. */
class ShowController : public ControllerTest
{
protected:
    // The order matters. The test first waits for a listening port, then opens the browser and
    // waits until the server counts it as a client. Only then does it switch the clock and load
    // the events, so every later push reaches the recorder. An empty durations list leaves the
    // controller's events as created.
    void start (std::initializer_list<int> durations)
    {
        port = createControllerWithWebRemote();
        ASSERT_TRUE (velmora::test::runUntil ([this] { return LoopbackClient ((unsigned int) port).isConnected(); }));
        browser = std::make_unique<WebSocketRecorder> ((unsigned int) port);
        ASSERT_TRUE (browser->isOpen());
        // The server answers the handshake before it lists the client: a push in between would
        // miss this browser.
        ASSERT_TRUE (velmora::test::runUntil ([this] { return probe->webSocketClients() == 1; }));

        probe->useTestClock();

        if (durations.size() > 0)
            probe->setEvents (makeEvents (durations));

        settle();
    }

    /** Waits until the pushes so far have arrived; later reads start after them. */
    void settle()
    {
        // Stop serves as an end marker: once its final "Prompt=0|" arrives, every earlier push has
        // arrived too, since the connection keeps them in order.
        controller->handleCommand (Commands::stop);   // ends in "Prompt=0|"
        ASSERT_TRUE (browser->waitFor ("Prompt=0|"));
        velmora::test::pumpFor (100);
        consumed = browser->messages().size();
    }

    /** The next count messages pushed after those already taken (in order: TCP keeps it). */
    juce::StringArray takeNext (int count)
    {
        // EXPECT rather than ASSERT: on a timeout this returns whatever did arrive, and consumed
        // advances only by that many.
        EXPECT_TRUE (browser->waitForCount (consumed + count)) << "fewer than " << count << " messages arrived";
        juce::StringArray next;
        const auto all = browser->messages();

        for (int i = consumed; i < consumed + count && i < all.size(); ++i)
            next.add (all[i]);

        consumed += next.size();
        return next;
    }

    /** True when nothing more than what was taken arrives for a while. */
    bool nothingMorePushed()
    {
        // Only pushes that arrive within this 300 ms window are caught.
        velmora::test::pumpFor (300);
        return browser->messages().size() == consumed;
    }

    bool buttonOn (const char* id)
    {
        for (auto* b : probe->pluginUI()->getWidgets().imageButtons)
            if (b->getComponentID() == id)
                return b->getToggleState();

        // An unknown ID fails the test and yields false, so a mistyped ID cannot pass a negative
        // check silently.
        ADD_FAILURE() << "no button " << id;
        return false;
    }

    // port is the web remote's port, consumed the number of browser messages already read, and
    // browser the recorder that start opens.
    int port = 0;
    int consumed = 0;
    std::unique_ptr<WebSocketRecorder> browser;
};

TEST_F (ShowController, StartsStoppedWithTheStopButtonLit)
{
    createController();
    EXPECT_TRUE (probe->eventTable() != nullptr);
    EXPECT_FALSE (probe->clockRunning());
    EXPECT_EQ (probe->elapsedSeconds(), 0);

    // Exactly one image button is lit at start, btn_Stop; all the others are off.
    for (auto* b : probe->pluginUI()->getWidgets().imageButtons)
        EXPECT_EQ (b->getToggleState(), b->getComponentID() == "btn_Stop") << b->getComponentID();
}

TEST_F (ShowController, OpensTheSoundOutputOfTheTestsAndSaysNothingAboutSound)
{
    // The test programs bring their own sound output (a null device), whatever the host has.
    createController();
    auto* device = controller->deviceManager.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_TRUE (device->isPlaying());
    // Two active output channels are expected on the tests' null device.
    EXPECT_EQ (device->getActiveOutputChannels().countNumberOfSetBits(), 2);

    // A missing output is told by a message posted during the start-up: none is shown.
    ASSERT_TRUE (velmora::test::handlePostedMessages());
    EXPECT_FALSE (probe->dialogWindow()->isVisible()) << probe->dialogWindow()->getMessage();
}

TEST_F (ShowController, PlayThenTicksThroughTwoEvents)
{
    start ({ 10, 20 });
    ASSERT_EQ (probe->currentEventIndex(), 0);

    controller->handleCommand (Commands::play);
    EXPECT_TRUE (buttonOn ("btn_Play"));
    EXPECT_FALSE (buttonOn ("btn_Stop"));
    EXPECT_TRUE (probe->clockRunning());

    // Line1 is the title, Line2 the cue, Line4 the countdown, Line5 the running time and Line6 the
    // next cue with its duration.
    const juce::StringArray firstLines { "Event: 1 - Duration: 00:00:10", "Cue 1", "", "00:00:10", "00:00:00",
                                         "NEXT: Cue 2 (00:00:20)", "", "" };
    // Play pushes one tick-shaped refresh with Prompt=1| and forward time 0, then Transport=start:
    // 12 messages in all.
    auto expected = refreshOf (1, firstLines, "Prompt=1|", "EventForwardTimeSeconds=0");
    expected.add ("Transport=start");
    EXPECT_EQ (takeNext (expected.size()).joinIntoString ("\n"), expected.joinIntoString ("\n"));

    // Ticks 1 to 9 count event 1 down, one refresh each.
    for (int second = 1; second <= 9; ++second)
    {
        probe->advanceAndTick (1000.0);
        EXPECT_EQ (probe->elapsedSeconds(), second);
        EXPECT_EQ (probe->countdownSeconds(), 10 - second);
        EXPECT_EQ (probe->currentEventIndex(), 0);

        const auto pushed = takeNext (11);
        // pushed[4] is Line4, the countdown, because index 0 holds Event; at second 3 it reads
        // "00:00:07", that is 10 - 3 padded to two digits.
        EXPECT_EQ (pushed[4], "Line4=00:00:" + juce::String (10 - second).paddedLeft ('0', 2));
        EXPECT_EQ (pushed[10], "EventForwardTimeSeconds=" + juce::String (second));
    }

    EXPECT_EQ (probe->countdownLabel()->getText(), "00:00:01");
    EXPECT_EQ (probe->runningTimeLabel()->getText(), "00:00:09");

    // At 10 the second event becomes current through the table: a nested refresh, then the rest.
    probe->advanceAndTick (1000.0);
    EXPECT_EQ (probe->currentEventIndex(), 1);
    EXPECT_EQ (probe->elapsedSeconds(), 10);
    EXPECT_EQ (probe->countdownSeconds(), 20);
    // Twenty-two messages: the outer refresh begins with the second "Event=2" at index 11 and ends
    // with a forward time of 0, since it now counts from the new event's start. Line6 reads END OF
    // CUE LIST because no event follows.
    const auto messages = takeNext (22);
    EXPECT_EQ (messages[0], "Event=2");
    EXPECT_EQ (messages[6], "Line6=END OF CUE LIST");
    EXPECT_EQ (messages[11], "Event=2");
    EXPECT_EQ (messages[21], "EventForwardTimeSeconds=0");
    EXPECT_TRUE (nothingMorePushed());
    EXPECT_EQ (probe->eventTable()->getTable().getSelectedRow(), 1);

    // Past the end the last event stays current and its countdown counts up.
    for (int second = 11; second <= 31; ++second)
        probe->advanceAndTick (1000.0);

    EXPECT_EQ (probe->currentEventIndex(), 1);
    // The countdown counts up past the end: 31 - 30 gives 1.
    EXPECT_EQ (probe->countdownSeconds(), 1);
    EXPECT_TRUE (probe->clockRunning());
}

TEST_F (ShowController, StallIsCaughtUpInOneRefresh)
{
    start ({ 100 });
    controller->handleCommand (Commands::play);
    // Discards the 12 play messages.
    takeNext (12);
    probe->advanceAndTick (1000.0);
    ASSERT_EQ (probe->elapsedSeconds(), 1);
    takeNext (11);

    probe->advanceAndTick (3500.0);   // the message thread stood still for 3.5 s
    // 1 s + 3.5 s gives 4.5 s, floored to 4, and a single refresh of 11 messages reports it
    // instead of three.
    EXPECT_EQ (probe->elapsedSeconds(), 4);
    EXPECT_EQ (takeNext (11)[5], "Line5=00:00:04");
    EXPECT_TRUE (nothingMorePushed());

    // The schedule holds: the next second is due half a second later.
    probe->advanceAndTick (400.0);
    EXPECT_EQ (probe->elapsedSeconds(), 4);
    probe->advanceAndTick (100.0);
    EXPECT_EQ (probe->elapsedSeconds(), 5);
}

TEST_F (ShowController, StallAcrossEventsKeepsTheSecondsPastTheirStart)
{
    struct Case
    {
        std::initializer_list<int> durations;
        double stallMs;
        int event, elapsed;
    };

    // From 9 s into the show, the message thread stands still; the next tick lands at wall time.
    for (const auto& c : { Case { { 10, 20 }, 2500.0, 1, 11 },
                           Case { { 10, 2, 30 }, 5000.0, 2, 14 },
                           Case { { 10, 0, 30 }, 1000.0, 2, 10 } })
    {
        SCOPED_TRACE (c.stallMs);
        // Each case builds a fresh controller without a browser; the probe is dropped before the
        // controller.
        probe = nullptr;
        controller = nullptr;
        createController();
        probe->useTestClock();
        probe->setEvents (makeEvents (c.durations));
        controller->handleCommand (Commands::play);

        for (int second = 1; second <= 9; ++second)
            probe->advanceAndTick (1000.0);

        ASSERT_EQ (probe->elapsedSeconds(), 9);
        probe->advanceAndTick (c.stallMs);
        EXPECT_EQ (probe->currentEventIndex(), c.event);
        EXPECT_EQ (probe->elapsedSeconds(), c.elapsed);
        EXPECT_EQ (probe->eventTable()->getTable().getSelectedRow(), c.event);

        // The schedule goes on from there: the clock stays with the wall clock.
        probe->advanceAndTick (1000.0);
        // The half second left over by the stall carries on, so one more second adds exactly 1.
        EXPECT_EQ (probe->elapsedSeconds(), c.elapsed + 1);
    }
}

TEST_F (ShowController, PauseHoldsAndStopReturnsToZero)
{
    start ({ 10, 20 });
    controller->handleCommand (Commands::play);

    for (int i = 0; i < 12; ++i)
        probe->advanceAndTick (1000.0);

    ASSERT_EQ (probe->currentEventIndex(), 1);
    // Play gives 12, nine ordinary ticks give 9 × 11, the tick into event 2 gives 22, and the
    // ticks at 11 and 12 s give 2 × 11.
    takeNext (12 + 9 * 11 + 22 + 2 * 11);
    ASSERT_TRUE (nothingMorePushed());

    controller->handleCommand (Commands::pause);
    EXPECT_TRUE (buttonOn ("btn_Pause"));
    EXPECT_FALSE (probe->clockRunning());
    EXPECT_EQ (probe->elapsedSeconds(), 12);
    // Pause pushes only the transport change and no refresh.
    EXPECT_EQ (takeNext (1), juce::StringArray { "Transport=stop" });
    EXPECT_TRUE (nothingMorePushed());

    controller->handleCommand (Commands::stop);
    EXPECT_TRUE (buttonOn ("btn_Stop"));
    EXPECT_EQ (probe->elapsedSeconds(), 0);
    EXPECT_EQ (probe->currentEventIndex(), 0);

    // The nested refresh makes the first event current; the outer one then pushes its state too.
    const auto pushed = takeNext (9 + 9 + 1);
    EXPECT_EQ (pushed[0], "Event=1");
    EXPECT_EQ (pushed[1], "Line1=Event: 1 - Duration: 00:00:10");
    EXPECT_EQ (pushed[9], "Event=1");
    EXPECT_EQ (pushed[18], "Prompt=0|");
    EXPECT_TRUE (nothingMorePushed());
}

TEST_F (ShowController, PauseWhileStoppedOnlySwapsTheButtons)
{
    start ({ 10 });
    controller->handleCommand (Commands::pause);
    EXPECT_TRUE (buttonOn ("btn_Pause"));
    EXPECT_FALSE (buttonOn ("btn_Stop"));
    // Pausing a stopped show pushes nothing.
    EXPECT_TRUE (nothingMorePushed());
}

TEST_F (ShowController, PlayWithNothingToPlayOnlyLightsPlay)
{
    start ({ 0 });
    controller->handleCommand (Commands::play);
    EXPECT_TRUE (buttonOn ("btn_Play"));
    // With a total length of 0 the clock does not start, although Play lights up.
    EXPECT_FALSE (probe->clockRunning());
    EXPECT_TRUE (nothingMorePushed());
}

TEST_F (ShowController, NextAndPreviousMoveToEventStartsAndKeepPlaying)
{
    start ({ 10, 0, 5 });
    controller->handleCommand (Commands::play);
    probe->advanceAndTick (1000.0);

    // The 0-second event shares its start with the next, so the refresh moves on to the third.
    controller->handleCommand (Commands::next);
    EXPECT_EQ (probe->currentEventIndex(), 2);
    // Next lands on 10 s, where the zero-length index 1 and index 2 both start.
    EXPECT_EQ (probe->elapsedSeconds(), 10);
    EXPECT_TRUE (probe->clockRunning());

    // The first tick after the move comes a full second later.
    probe->advanceAndTick (999.0);
    EXPECT_EQ (probe->elapsedSeconds(), 10);
    probe->advanceAndTick (1.0);
    EXPECT_EQ (probe->elapsedSeconds(), 11);

    // Everything up to that tick has arrived (a busy machine delivers late).
    ASSERT_TRUE (velmora::test::runUntil ([this]
    {
        const auto m = browser->messages();
        return m.contains ("Event=3") && m[m.size() - 1] == "EventForwardTimeSeconds=1";
    }, 10000));
    // Marks everything up to the tick as read before checking that Next at the end pushes nothing.
    consumed = browser->messages().size();
    controller->handleCommand (Commands::next);   // at the last event: nothing at all
    EXPECT_EQ (probe->currentEventIndex(), 2);
    EXPECT_TRUE (nothingMorePushed());

    controller->handleCommand (Commands::prev);
    EXPECT_EQ (probe->currentEventIndex(), 2);   // row 1 starts where row 2 does: back to the third
    controller->handleCommand (Commands::stop);
    // After Stop the first event is current, and Prev does nothing there.
    controller->handleCommand (Commands::prev);      // at the first: nothing
    EXPECT_EQ (probe->currentEventIndex(), 0);
}

TEST_F (ShowController, TimeJumpsLandInsideOrAtTheStartOfAnotherEvent)
{
    start ({ 10, 20 });
    controller->jumpToTime (5);
    EXPECT_EQ (probe->elapsedSeconds(), 5);
    // A jump pushes a 9-message event refresh followed by JumpTime with the seconds into the
    // event.
    EXPECT_EQ (takeNext (10)[9], "JumpTime=5");

    consumed = browser->messages().size();
    controller->jumpToTime (25);
    EXPECT_EQ (probe->currentEventIndex(), 1);
    // A jump to 25 s, inside event 2 (10 to 30 s), lands at that event's start, 10 s, and reports
    // JumpTime=0.
    EXPECT_EQ (probe->elapsedSeconds(), 10);
    const auto pushed = takeNext (9 + 9 + 1);
    EXPECT_EQ (pushed[0], "Event=2");
    EXPECT_EQ (pushed[18], "JumpTime=0");
    EXPECT_TRUE (nothingMorePushed());
}

// The key to press, the clock before and after, and whether keyPressed is expected to report the
// key as consumed.
struct KeyCase { juce::KeyPress key; juce::int32 clockBefore; juce::int32 clockAfter; bool consumed; };

TEST_F (ShowController, ArrowKeysStepTheClockWithinTheShow)
{
    start ({ 10, 20, 30 });
    // The total is 60 s. Left at 30 s, the first second of event 3, goes back to the start of
    // event 2 at 10. Right at the total does nothing. 'x' is left to others.
    const KeyCase cases[] = {
        { juce::KeyPress (juce::KeyPress::leftKey), 0, 0, true },     // at 0: nothing, still consumed
        { juce::KeyPress (juce::KeyPress::rightKey), 5, 6, true },
        { juce::KeyPress (juce::KeyPress::leftKey), 30, 10, true },   // first second of event 3 -> start of event 2
        { juce::KeyPress (juce::KeyPress::rightKey), 60, 60, true },  // at the total: nothing
        { juce::KeyPress ('x'), 7, 7, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.key.getTextDescription() + " at " + juce::String (c.clockBefore));
        controller->jumpToTime (c.clockBefore);
        // jumpToTime makes the right event current; setElapsedSeconds then pins the exact second,
        // whatever second the jump landed on.
        probe->setElapsedSeconds (c.clockBefore);
        EXPECT_EQ (controller->keyPressed (c.key, controller.get()), c.consumed);
        EXPECT_EQ (probe->elapsedSeconds(), c.clockAfter);
    }
}

TEST_F (ShowController, SpaceTogglesAndHomeStopsWithAnyModifier)
{
    start ({ 10 });
    controller->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey), controller.get());
    EXPECT_TRUE (probe->clockRunning());
    controller->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey), controller.get());
    EXPECT_FALSE (probe->clockRunning());
    EXPECT_TRUE (buttonOn ("btn_Pause"));
    controller->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey), controller.get());
    EXPECT_TRUE (probe->clockRunning());

    probe->advanceAndTick (3000.0);
    // Home stops and rewinds to 0 even with Shift held.
    controller->keyPressed (juce::KeyPress (juce::KeyPress::homeKey, juce::ModifierKeys::shiftModifier, 0), controller.get());
    EXPECT_FALSE (probe->clockRunning());
    EXPECT_EQ (probe->elapsedSeconds(), 0);
}

TEST_F (ShowController, KeysWorkWhileTheCueTableHasTheFocus)
{
    start ({ 10, 20 });
    // Puts the controller on the desktop, so key presses travel through the real focus path.
    velmora::test::DesktopWindow window (*controller);
    ASSERT_TRUE (window.isShowing());

    // The inner list would use Down and Home itself; the controller hears them first.
    auto& inner = probe->eventTable()->getTable();
    // Down moves to the next event, index 1 at 10 s.
    EXPECT_TRUE (velmora::test::pressKey (inner, juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (probe->currentEventIndex(), 1);
    EXPECT_EQ (probe->elapsedSeconds(), 10);

    EXPECT_TRUE (velmora::test::pressKey (inner, juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_TRUE (probe->clockRunning());
    EXPECT_TRUE (velmora::test::pressKey (inner, juce::KeyPress (juce::KeyPress::homeKey)));
    EXPECT_FALSE (probe->clockRunning());
    EXPECT_EQ (probe->currentEventIndex(), 0);
}

TEST_F (ShowController, CtrlLettersNeedCtrlAlone)
{
    createController();
    probe->setEvents (makeEvents ({ 10 }));   // modified, so New asks first

    controller->keyPressed (juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0),
                            controller.get());
    // Ctrl together with Shift does not count as Ctrl alone, so Ctrl+Shift+S opens no dialog.
    EXPECT_FALSE (probe->dialogWindow()->isVisible());

    EXPECT_TRUE (controller->keyPressed (juce::KeyPress ('n', juce::ModifierKeys::ctrlModifier, 0), controller.get()));
    // Both letter cases are consumed when Ctrl is held alone.
    EXPECT_TRUE (controller->keyPressed (juce::KeyPress ('N', juce::ModifierKeys::ctrlModifier, 0), controller.get()));
}

//==============================================================================
TEST_F (ShowController, AddOnAnEmptyListMakesTheFirstEventCurrent)
{
    createController();
    controller->handleCommand (Commands::add);

    ASSERT_EQ (probe->events().size(), 1u);
    EXPECT_EQ (probe->events()[0].ID, 1);
    EXPECT_EQ (probe->events()[0].Number, 1);
    // A new event starts with ID 1, number 1, 10 seconds and placeholder cue text.
    EXPECT_EQ (probe->events()[0].DurationSeconds, 10);
    EXPECT_EQ (probe->events()[0].CueName, "Type the Cue text");
    EXPECT_EQ (probe->currentEventIndex(), 0);
    EXPECT_EQ (probe->eventTable()->getTable().getSelectedRow(), 0);
    EXPECT_EQ (probe->elapsedSeconds(), 0);
    EXPECT_TRUE (probe->projectModified());
}

TEST_F (ShowController, InsertDuplicateAndMovesSelectTheirEvent)
{
    createController();
    probe->setEvents (makeEvents ({ 1, 2, 3, 4, 5 }));
    controller->handleCommand (Commands::stop);   // the first event current

    controller->handleCommand (Commands::next);
    controller->handleCommand (Commands::next);   // event 3 current
    // Insert puts a new event before the current one and renumbers the events after it: Cue 3
    // moves to index 3 with number 4.
    controller->handleCommand (Commands::insert);
    EXPECT_EQ (probe->events()[2].CueName, "Type the Cue text");
    EXPECT_EQ (probe->events()[3].CueName, "Cue 3");
    EXPECT_EQ (probe->events()[3].Number, 4);
    EXPECT_EQ (probe->currentEventIndex(), 2);

    controller->handleCommand (Commands::duplicate);
    ASSERT_EQ (probe->events().size(), 7u);
    EXPECT_EQ (probe->events()[6].CueName, "Type the Cue text");
    EXPECT_EQ (probe->events()[6].ID, 7);
    EXPECT_EQ (probe->currentEventIndex(), 6);
    // The duplicate of the 10-second inserted event is appended with ID 7 and becomes current, at
    // the sum of all earlier durations, 25 s.
    EXPECT_EQ (probe->elapsedSeconds(), 1 + 2 + 10 + 3 + 4 + 5);

    controller->handleCommand (Commands::moveUp);
    EXPECT_EQ (probe->currentEventIndex(), 5);
    EXPECT_EQ (probe->events()[5].ID, 7);
}

TEST_F (ShowController, MovesAtTheEndsLeaveTheProjectUntouched)
{
    createController();
    probe->setEvents (makeEvents ({ 1, 2 }));
    controller->handleCommand (Commands::stop);
    probe->setProjectModified (false);   // as after a save

    // Move Up on the first event and Move Down on the last are expected to change nothing, not
    // even the modified flag.
    controller->handleCommand (Commands::moveUp);
    controller->handleCommand (Commands::next);
    controller->handleCommand (Commands::moveDown);
    EXPECT_EQ (probe->events()[0].CueName, "Cue 1");
    EXPECT_EQ (probe->events()[1].CueName, "Cue 2");
    EXPECT_FALSE (probe->projectModified());
}

TEST_F (ShowController, DeleteRemovesTheSelectedRows)
{
    createController();
    probe->setEvents (makeEvents ({ 1, 2, 3, 4, 5 }));
    controller->handleCommand (Commands::stop);
    controller->handleCommand (Commands::next);
    controller->handleCommand (Commands::next);
    controller->handleCommand (Commands::next);   // event 4 current

    auto& table = probe->eventTable()->getTable();
    // Rows 1 and 3, Cue 2 and Cue 4, are selected; the third argument keeps row 1 when row 3 is
    // added.
    table.selectRow (1, false, true);
    table.selectRow (3, false, false);
    ASSERT_EQ (table.getNumSelectedRows(), 2);
    const auto currentBefore = probe->currentEventIndex();

    controller->handleCommand (Commands::deleteSelected);
    ASSERT_EQ (probe->events().size(), 3u);
    EXPECT_EQ (probe->events()[0].CueName, "Cue 1");
    EXPECT_EQ (probe->events()[1].CueName, "Cue 3");
    EXPECT_EQ (probe->events()[2].CueName, "Cue 5");
    // The current index is expected to be clamped into the shorter list: 3 before, 2 after.
    EXPECT_EQ (probe->currentEventIndex(), std::min (2, currentBefore));
}

TEST_F (ShowController, DeleteWithNothingSelectedStillMarksTheProject)
{
    createController();
    probe->setEvents (makeEvents ({ 1, 2 }));
    probe->eventTable()->selectRow (-1);
    // An empty selection removes nothing but still marks the project modified.
    controller->handleCommand (Commands::deleteSelected);
    EXPECT_EQ (probe->events().size(), 2u);
    EXPECT_TRUE (probe->projectModified());
}

//==============================================================================
TEST_F (ShowController, MenuItemsBecomeCommands)
{
    start ({ 10 });
    controller->mainMenuItemSelected (13);   // no such item
    EXPECT_TRUE (nothingMorePushed());

    probe->setEvents (makeEvents ({ 10 }));
    // setEvents leaves the project modified, so Quit asks first.
    controller->mainMenuItemSelected (MainMenuItems::quit);   // modified: asks first
    EXPECT_TRUE (probe->dialogWindow()->isVisible());
    EXPECT_EQ (probe->dialogWindow()->getTitle(), "Discard changes?");
    EXPECT_EQ (probe->dialogWindow()->getMessage(), "All changes will be lost if you quit now. Proceed anyway?");
}

TEST_F (ShowController, OnlyExactCommandNamesAct)
{
    start ({ 10 });
    // Names are matched exactly, so the upper-case name is ignored; the action message arrives
    // asynchronously, hence the pump before the check.
    controller->sendActionMessage ("BTN_PLAY");
    velmora::test::pumpFor (100);
    EXPECT_FALSE (probe->clockRunning());

    controller->sendActionMessage (Commands::play);
    EXPECT_TRUE (velmora::test::runUntil ([this] { return probe->clockRunning(); }));

    // An unknown command and an unknown widget event both leave the running clock alone.
    controller->handleCommand ("btn_Nonsense");
    controller->onWidgetEvent ("QMAR", "lbl_ProjectInfo", 0.0);
    EXPECT_TRUE (probe->clockRunning());
}

TEST_F (ShowController, LayoutButtonsReachTheDispatcher)
{
    createController();

    for (auto* button : probe->pluginUI()->getWidgets().textButtons)
    {
        if (button->getComponentID() == "btn_Add")
        {
            button->triggerClick();
            break;
        }
    }

    // The layout's Add button reaches the dispatcher asynchronously, so the test waits for the new
    // event.
    EXPECT_TRUE (velmora::test::runUntil ([this] { return probe->events().size() == 1; }));
}

TEST_F (ShowController, DropsTakeOneProjectOrCsvFile)
{
    createController();
    // Exactly one file with a project or CSV extension is accepted; two files, another extension
    // and an empty list are refused.
    EXPECT_TRUE (controller->isInterestedInFileDrag ({ "/shows/a.vlmprj" }));
    EXPECT_TRUE (controller->isInterestedInFileDrag ({ "/shows/a.csv" }));
    EXPECT_FALSE (controller->isInterestedInFileDrag ({ "/shows/a.VLMprj", "/shows/b.VLMprj" }));
    EXPECT_FALSE (controller->isInterestedInFileDrag ({ "/shows/a.txt" }));
    EXPECT_FALSE (controller->isInterestedInFileDrag ({}));

    // A modified project asks before a drop replaces it.
    probe->setEvents (makeEvents ({ 10 }));
    // While the project is modified, a drop asks first and leaves the events untouched, even for a
    // missing file.
    controller->filesDropped ({ "/shows/missing.csv" }, 0, 0);
    EXPECT_TRUE (probe->dialogWindow()->isVisible());
    EXPECT_EQ (probe->dialogWindow()->getTitle(), "Discard changes?");
    EXPECT_EQ (probe->events().size(), 1u);
}

// A null question means no discard prompt is expected; opensChooser is whether a file chooser
// should exist afterwards.
struct MenuCase { int item; const char* question; bool opensChooser; };

TEST_F (ShowController, EveryMenuItemReachesItsCommand)
{
    // Save, Save As and Export open a chooser straight away without asking; New, Open, Import and
    // Quit ask about the modified project first.
    const MenuCase cases[] = {
        { MainMenuItems::newProject, "All changes will be lost if you create a new project. Proceed anyway?", false },
        { MainMenuItems::openProject, "All changes will be lost if you open another project. Proceed anyway?", false },
        { MainMenuItems::saveProject, nullptr, true },      // no project file yet: Save As
        { MainMenuItems::saveProjectAs, nullptr, true },
        { MainMenuItems::exportCsv, nullptr, true },
        { MainMenuItems::importCsv, "All changes will be lost if you open another project. Proceed anyway?", false },
        { MainMenuItems::quit, "All changes will be lost if you quit now. Proceed anyway?", false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.item);
        createController();
        // Switches to the framework file chooser, so the probe can report whether one was opened.
        probe->useFrameworkFileChooser();
        probe->setEvents (makeEvents ({ 10 }));   // a modified project

        controller->mainMenuItemSelected (c.item);

        if (c.question != nullptr)
        {
            EXPECT_TRUE (probe->dialogWindow()->isVisible());
            EXPECT_EQ (probe->dialogWindow()->getTitle(), "Discard changes?");
            EXPECT_EQ (probe->dialogWindow()->getMessage(), juce::String (c.question));
        }
        else
        {
            EXPECT_FALSE (probe->dialogWindow()->isVisible());
        }

        EXPECT_EQ (probe->fileChooser() != nullptr, c.opensChooser);
        // Both are reset, probe first, so the next case starts from a new controller.
        probe = nullptr;
        controller = nullptr;
    }
}
