/*
 * Tests the controller's MIDI side against recorded fake devices: which stored input and output
 * names it opens at start-up and closes when destroyed, the MIDI Machine Control messages it sends
 * for Stop, Play and Pause, the MIDI Time Code full frames it sends as the clock moves, and how
 * MMC arriving on an input, from another thread, becomes commands on the message thread. The midi
 * record lists device events and every message sent per output; clearSent and clearEvents follow
 * set-up so only the step under test is compared. Expected messages are written as spaced hex
 * bytes, parsed by bytesOf and printed back by hexOf.
 */
#include <gtest/gtest.h>

#include "show/core/SettingsKeys.h"
#include "show/core/Commands.h"
#include "tests/support/controller/EchoingMidiRoute.h"
#include "tests/support/controller/MidiControllerFixture.h"

#include <thread>

using velmora::test::RecordingMidiDevices;
using velmora::test::runUntil;
using velmora::test::pumpFor;

namespace
{
    // Parses space-separated hex tokens into one byte each; a token above FF keeps only its low
    // byte.
    RecordingMidiDevices::Bytes bytesOf (const juce::String& hexText)
    {
        RecordingMidiDevices::Bytes bytes;

        for (auto& token : juce::StringArray::fromTokens (hexText, " ", {}))
            bytes.push_back ((juce::uint8) token.getHexValue32());

        return bytes;
    }

    juce::StringArray hexOf (const std::vector<RecordingMidiDevices::Bytes>& messages)
    {
        juce::StringArray lines;

        for (auto& m : messages)
            lines.add (velmora::test::toHex (m));

        return lines;
    }

    /** Feeds the messages to the input from a thread of its own, as a device's thread does. */
    void deliverFromAnotherThread (RecordingMidiDevices::Record& midi, const juce::String& input,
                                   const juce::StringArray& messages)
    {
        // The thread makes every delivery and is joined before returning, so the references it
        // captures stay valid; whatever the controller posts still needs runUntil on the message
        // thread.
        std::thread device ([&]
        {
            for (auto& m : messages)
                EXPECT_TRUE (midi.deliver (input, bytesOf (m))) << "no input " << input << " listens";
        });

        device.join();
    }
}

class MidiControl : public MidiControllerTest {};

TEST_F (MidiControl, StartUpOpensTheStoredDevicesOfTheThreeRolesInOrder)
{
    midi->setDevices ({ "Other In", "Desk In" }, { "Desk Out", "TC Out" });
    createMidiController ({ { "MidiInputMMC", "Desk In" }, { "MidiOutputMMC", "Desk Out" }, { "MidiOutputMTC", "TC Out" } });

    // Only names stored in settings are opened, in this order: the input, then the MMC output,
    // then the MTC output; Other In is never opened.
    EXPECT_EQ (midi->events(), juce::StringArray ({ "open in Desk In", "start in Desk In", "open out Desk Out", "open out TC Out" }));

    midi->clearEvents();
    // The probe goes before the controller, and destroying the controller closes every port it
    // opened.
    probe = nullptr;
    controller = nullptr;

    EXPECT_TRUE (midi->openInputs().isEmpty());
    EXPECT_TRUE (midi->openOutputs().isEmpty());
    EXPECT_TRUE (midi->events().contains ("close in Desk In"));
}

TEST_F (MidiControl, AbsentOrFailingDevicesLeaveTheRoleClosedAndTheNameStored)
{
    midi->setDevices ({ "Desk In" }, { "Broken Out" });
    midi->setRefused ({ "Broken Out" });
    // desk in differs from Desk In only in letter case, Broken Out refuses to open and Gone is
    // absent, so all three roles stay closed while the names remain stored.
    createMidiController ({ { "MidiInputMMC", "desk in" }, { "MidiOutputMMC", "Broken Out" }, { "MidiOutputMTC", "Gone" } });
    probe->setEvents (makeEvents ({ 10 }));

    EXPECT_TRUE (midi->openInputs().isEmpty()) << "names match exactly, letter case included";
    EXPECT_TRUE (midi->openOutputs().isEmpty());
    EXPECT_EQ (probe->storedSetting ("MidiInputMMC"), "desk in");
    EXPECT_EQ (probe->storedSetting ("MidiOutputMMC"), "Broken Out");
    EXPECT_EQ (probe->storedSetting ("MidiOutputMTC"), "Gone");

    // With no output open, Play and Stop send nothing anywhere.
    controller->handleCommand (Commands::play);
    controller->handleCommand (Commands::stop);
    EXPECT_TRUE (midi->allSent().isEmpty());
}

TEST_F (MidiControl, PlayPauseAndStopGoOutAsMachineControlCommands)
{
    midi->setDevices ({}, { "Desk Out", "TC Out" });
    createMidiController ({ { "MidiOutputMMC", "Desk Out" }, { "MidiOutputMTC", "TC Out" } });
    probe->useTestClock();
    probe->setEvents (makeEvents ({ 10, 10 }));
    midi->clearSent();

    // Six commands give five messages on the MMC output, in order: Stop 01, Play 02, Pause 09,
    // Play 02, Stop 01, each with device id 7F.
    for (auto* command : { Commands::stop, Commands::play, Commands::pause, Commands::pause, Commands::play, Commands::stop })
        controller->handleCommand (command);

    // A pause while paused changes nothing, so it sends nothing.
    EXPECT_EQ (hexOf (midi->sentTo ("Desk Out")),
               juce::StringArray ({ "F0 7F 7F 06 01 F7", "F0 7F 7F 06 02 F7", "F0 7F 7F 06 09 F7",
                                    "F0 7F 7F 06 02 F7", "F0 7F 7F 06 01 F7" }));

    // The MTC output only ever gets full frames, which begin F0 7F 7F 01 01.
    for (auto& frame : hexOf (midi->sentTo ("TC Out")))
        EXPECT_TRUE (frame.startsWith ("F0 7F 7F 01 01")) << frame;
}

TEST_F (MidiControl, PlayWithNothingToPlaySendsNoCommand)
{
    midi->setDevices ({}, { "Desk Out" });
    createMidiController ({ { "MidiOutputMMC", "Desk Out" } });
    midi->clearSent();

    // makeEvents was never called, so Play has nothing to play.
    controller->handleCommand (Commands::play);
    EXPECT_TRUE (midi->sentTo ("Desk Out").empty());
}

// view is the stored MTCTimerView value, and first and second are the times jumped to, in seconds.
struct TimeCodeCase { const char* view; std::vector<int> durations; int first; int second; const char* frame; };

TEST_F (MidiControl, EveryRefreshSendsAFullFrameOfTheChosenClock)
{
    // Hours, minutes, seconds and frames are the four bytes before F7. View 2 sends the elapsed
    // time: 3725 s is 01:02:05. View 1, like the empty or unknown values, sends what is left of
    // the event: 3700 + 200 - 3725 = 175 s is 00:02:55, with 55 written as hex 37.
    const TimeCodeCase cases[] = {
        // 3725 s run, in the second event (3700 + 200): 175 s left.
        { "2",   { 3700, 200 }, 3700, 3725, "F0 7F 7F 01 01 01 02 05 00 F7" },
        { "1",   { 3700, 200 }, 3700, 3725, "F0 7F 7F 01 01 00 02 37 00 F7" },
        { "",    { 3700, 200 }, 3700, 3725, "F0 7F 7F 01 01 00 02 37 00 F7" },
        { "x",   { 3700, 200 }, 3700, 3725, "F0 7F 7F 01 01 00 02 37 00 F7" },
        // 25:01:01 into a long event: the hours wrap at 24.
        { "2",   { 200000 },    0,    90061, "F0 7F 7F 01 01 01 01 01 00 F7" },
        // 200000 - 90061 = 109939 s left: 30:32:19, sent as 06:32:19.
        { "1",   { 200000 },    0,    90061, "F0 7F 7F 01 01 06 20 13 00 F7" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.view) + " at " + juce::String (c.second));
        midi->setDevices ({}, { "TC Out" });
        createMidiController ({ { "MidiOutputMTC", "TC Out" }, { "MTCTimerView", c.view } });

        probe->setEvents (makeEvents (c.durations));
        controller->jumpToTime (c.first);   // into the event, at its start
        // Clearing after the first jump leaves only the frame sent for the second.
        midi->clearSent();

        controller->jumpToTime (c.second);
        EXPECT_EQ (hexOf (midi->sentTo ("TC Out")), juce::StringArray (c.frame));

        // Each case builds its own controller, so the old one is destroyed before the next case
        // sets the devices again.
        probe = nullptr;
        controller = nullptr;
    }
}

TEST_F (MidiControl, ClockTicksSendOneFrameEach)
{
    midi->setDevices ({}, { "TC Out" });
    createMidiController ({ { "MidiOutputMTC", "TC Out" }, { "MTCTimerView", "2" } });
    probe->useTestClock();
    probe->setEvents (makeEvents ({ 100 }));
    controller->handleCommand (Commands::play);
    midi->clearSent();

    // Each one-second tick sends one frame of elapsed time under view 2: 00:00:01, then 00:00:02.
    probe->advanceAndTick (1000);
    probe->advanceAndTick (1000);

    EXPECT_EQ (hexOf (midi->sentTo ("TC Out")),
               juce::StringArray ({ "F0 7F 7F 01 01 00 00 01 00 F7", "F0 7F 7F 01 01 00 00 02 00 F7" }));
}

TEST_F (MidiControl, CommandsFromAnyDeviceIdArriveAsActionMessages)
{
    midi->setDevices ({ "Desk In" }, {});
    createMidiController ({ { "MidiInputMMC", "Desk In" } });
    CommandRecorder recorder;
    controller->addActionListener (&recorder);

    // Device ids 7F, 10, 00 and 01 are all accepted; the command bytes 02, 09, 04, 05 and 01 map
    // to Play, Pause, Next, Prev and Stop in that order.
    deliverFromAnotherThread (*midi, "Desk In", { "F0 7F 7F 06 02 F7", "F0 7F 10 06 09 F7", "F0 7F 00 06 04 F7",
                                                  "F0 7F 7F 06 05 F7", "F0 7F 01 06 01 F7" });

    // Commands reach the listener through the message thread, so the test waits until all five
    // have arrived.
    ASSERT_TRUE (runUntil ([&] { return recorder.commands.size() == 5; }));
    EXPECT_EQ (recorder.commands, juce::StringArray ({ "btn_Play", "btn_Pause", "btn_Next", "btn_Prev", "btn_Stop" }));
    controller->removeActionListener (&recorder);
}

TEST_F (MidiControl, OtherInputsDoNothing)
{
    midi->setDevices ({ "Desk In" }, {});
    createMidiController ({ { "MidiInputMMC", "Desk In" } });
    probe->setEvents (makeEvents ({ 10 }));
    CommandRecorder recorder;
    controller->addActionListener (&recorder);

    // The stop at the end marks when everything before it has been handled.
    deliverFromAnotherThread (*midi, "Desk In", { "F0 7F 7F 06 02", "F0 7F 7F 06 03 F7", "F0 7E 7F 06 02 F7",
                                                  "F0 7F 7F 01 01 00 00 00 00 F7", "F0 00 20 29 02 F7",
                                                  "90 3C 7F", "F0 7F 7F 06 01 F7" });

    ASSERT_TRUE (runUntil ([&] { return recorder.commands.contains ("btn_Stop"); }));
    EXPECT_EQ (recorder.commands, juce::StringArray ("btn_Stop"));
    // The ignored messages started nothing, so the show is not running.
    EXPECT_FALSE (probe->clockRunning());
    controller->removeActionListener (&recorder);
}

TEST_F (MidiControl, PlayFromTheDeskStartsTheShow)
{
    midi->setDevices ({ "Desk In" }, {});
    createMidiController ({ { "MidiInputMMC", "Desk In" } });
    probe->setEvents (makeEvents ({ 10 }));

    // A Play with device id 10 starts the clock as well.
    deliverFromAnotherThread (*midi, "Desk In", { "F0 7F 10 06 02 F7" });
    EXPECT_TRUE (runUntil ([this] { return probe->clockRunning(); }));

    deliverFromAnotherThread (*midi, "Desk In", { "F0 7F 7F 06 01 F7" });
    EXPECT_TRUE (runUntil ([this] { return ! probe->clockRunning(); }));
}

TEST_F (MidiControl, AnEchoedStopAndPlayEachGoOutOnce)
{
    struct EchoCase { const char* route; std::chrono::microseconds delay; };
    // The late echo first: without a filter the one at once never lets the message thread go.
    const EchoCase cases[] = { { "echo after 0.5 ms", std::chrono::microseconds (500) },
                               { "echo at once", std::chrono::microseconds (0) } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.route);
        probe = nullptr;
        controller = nullptr;
        // Each case starts from a fresh record and a route that sends every message put out on
        // Midi Through back into the input of that name after c.delay.
        midi = std::make_shared<RecordingMidiDevices::Record>();
        midi->setDevices ({ "Midi Through" }, { "Midi Through" });
        velmora::test::EchoingMidiRoute route (*midi, "Midi Through", "Midi Through", c.delay);
        CommandRecorder recorder;

        // The start-up Stop is the first to come back.
        createMidiController ({ { "MidiInputMMC", "Midi Through" }, { "MidiOutputMMC", "Midi Through" } });
        controller->addActionListener (&recorder);
        probe->setEvents (makeEvents ({ 10 }));

        // Four messages go out: the start-up Stop, two Plays and a Stop; none of their echoes may
        // become a command or be sent out again.
        controller->handleCommand (Commands::play);
        controller->handleCommand (Commands::play);   // Play while playing sends again
        controller->handleCommand (Commands::stop);

        // Every echo has arrived and whatever it posted has been handled: a bounced command would
        // have gone out again by now.
        ASSERT_TRUE (runUntil ([&] { return route.echoes() == (int) midi->sentTo ("Midi Through").size(); }));
        ASSERT_TRUE (velmora::test::handlePostedMessages());

        EXPECT_EQ (hexOf (midi->sentTo ("Midi Through")),
                   juce::StringArray ({ "F0 7F 7F 06 01 F7", "F0 7F 7F 06 02 F7", "F0 7F 7F 06 02 F7",
                                        "F0 7F 7F 06 01 F7" }));
        EXPECT_TRUE (recorder.commands.isEmpty()) << recorder.commands.joinIntoString (" ");
        EXPECT_FALSE (probe->clockRunning());
        controller->removeActionListener (&recorder);

        probe = nullptr;
        controller = nullptr;   // its closing Stop goes out and comes back while the route still listens

        // A failure ends the loop before the at-once case, where an unfiltered echo would keep the
        // message thread busy.
        if (HasFailure())
            break;
    }
}

TEST_F (MidiControl, CommandsFromAnInputThatDoesNotEchoDriveTheShowAndArePassedOnOnce)
{
    midi->setDevices ({ "Desk In" }, { "Desk Out" });
    createMidiController ({ { "MidiInputMMC", "Desk In" }, { "MidiOutputMMC", "Desk Out" } });
    probe->setEvents (makeEvents ({ 10 }));
    midi->clearSent();

    deliverFromAnotherThread (*midi, "Desk In", { "F0 7F 7F 06 02 F7" });
    ASSERT_TRUE (runUntil ([this] { return probe->clockRunning(); }));
    // A command from the desk is passed on to the MMC output exactly once.
    EXPECT_EQ (hexOf (midi->sentTo ("Desk Out")), juce::StringArray ({ "F0 7F 7F 06 02 F7" }));

    deliverFromAnotherThread (*midi, "Desk In", { "F0 7F 7F 06 09 F7" });
    ASSERT_TRUE (runUntil ([this] { return ! probe->clockRunning(); }));
    // Elapsed time is set to 4 s so the following Stop shows itself by resetting it to 0.
    probe->setElapsedSeconds (4);

    // This desk addresses its own device ID: a Stop equal to the start-up Stop, and that close
    // behind it, would count as its echo, and the show stands stopped already then anyway.
    deliverFromAnotherThread (*midi, "Desk In", { "F0 7F 10 06 01 F7" });
    ASSERT_TRUE (runUntil ([this] { return probe->elapsedSeconds() == 0; }));
    ASSERT_TRUE (velmora::test::handlePostedMessages());

    // The desk's Stop with device id 10 goes out with device id 7F, like the two messages before
    // it.
    EXPECT_EQ (hexOf (midi->sentTo ("Desk Out")),
               juce::StringArray ({ "F0 7F 7F 06 02 F7", "F0 7F 7F 06 09 F7", "F0 7F 7F 06 01 F7" }));
}
