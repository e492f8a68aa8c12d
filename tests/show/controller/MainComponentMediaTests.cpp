#include <gtest/gtest.h>

#include "show/core/SettingsKeys.h"
#include "show/core/SettingsStore.h"
#include "show/core/Commands.h"
#include "tests/show/media/MediaFixtures.h"
#include "tests/support/controller/ControllerFixture.h"
#include "tests/support/DesktopInput.h"
#include "tests/support/ProgramWindow.h"
#include "tests/support/core/AudioFiles.h"
#include "tests/support/core/StallGate.h"
#include "ui/platform/WindowStacking.h"

#include <cmath>
#include <utility>

using velmora::test::runUntil;

namespace
{
    constexpr int blockSize = 512;
    constexpr double sampleRate = 44100.0;
    const juce::Colour pictureBlue (0xFF2040E0);

    TimelineEvent makeEvent (const juce::String& mediaFile, const juce::String& prompter = {}, int duration = 10)
    {
        TimelineEvent event;
        event.DurationSeconds = duration;
        event.MediaFile = mediaFile;
        event.Prompter = prompter;
        return event;
    }

    /** The controller after its whole start-up, with audio pulled block by block by the test
        (there is no sound card here): as the audio device thread would.
    */
    class ControllerMediaTest : public ControllerTest
    {
    protected:
        void SetUp() override
        {
            ControllerTest::SetUp();
            folder = MediaFixtures::makeFolder();
            toneA = MediaFixtures::makeToneWav (folder, "a.wav", 0.5f).getFullPathName();
            toneB = MediaFixtures::makeToneWav (folder, "b.wav", 0.25f).getFullPathName();
            startController();
        }

        void startController (std::map<juce::String, juce::String> settings = {})
        {
            createController (std::move (settings));

            // Nothing else pulls: the test is the audio device.
            controller->shutdownAudio();
            controller->prepareToPlay (blockSize, sampleRate);
        }

        /** Pulls one block and returns its peak level. The file is read ahead on a thread of its
            own: after a start or a move, its samples are there once that thread has read them
            (the test waits for that outside the block, as a sound device never does).
        */
        float pull()
        {
            if (probe->transport().isPlaying())
                runUntil ([this] { return probe->audioFramesReady() >= 2 * blockSize; }, 2000);

            juce::AudioBuffer<float> buffer (2, blockSize);

            for (int c = 0; c < 2; ++c)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 1.0f, blockSize);   // must be overwritten

            juce::AudioSourceChannelInfo info (buffer);
            controller->getNextAudioBlock (info);
            return MediaFixtures::peakOf (buffer);
        }

        /** After a stop the transport plays one last block that fades out (no click); the
            block after that is the first one the stop silences. Returns its peak.
        */
        float pullPastFadeOut()
        {
            pull();
            return pull();
        }

        void pullBlocks (int count)
        {
            for (int i = 0; i < count; ++i)
                pull();
        }

        /** Waits until no load of an event's media waits for the answer about its file (asked on
            another thread). After a load, a command or a tick, the media is in place.
        */
        void settle()
        {
            ASSERT_TRUE (runUntil ([this] { return ! probe->mediaLoadWaiting(); })) << "the media file was never answered for";
        }

        void load (int index)                   { controller->loadEventMedia (index); settle(); }
        void command (const juce::String& name) { controller->handleCommand (name); settle(); }
        void tick (double milliseconds)         { probe->advanceAndTick (milliseconds); settle(); }
        void jump (juce::int32 seconds)         { controller->jumpToTime (seconds); settle(); }

        double position()    { return probe->transport().getCurrentPosition(); }
        double blocks (int n) { return n * blockSize / sampleRate; }

        juce::File folder;
        juce::String toneA, toneB;
    };
}

TEST_F (ControllerMediaTest, NothingLoadedIsSilence)
{
    EXPECT_EQ (pull(), 0.0f);
    EXPECT_TRUE (probe->currentAudioPath().isEmpty());
    EXPECT_EQ (probe->mediaEventIndex(), -1);
    EXPECT_FALSE (probe->videoWindow().isVisible());
}

TEST_F (ControllerMediaTest, AnAudioEventPlaysOnAcrossClockTicks)
{
    probe->setEvents ({ makeEvent (toneA) });

    load (0);
    EXPECT_EQ (probe->currentAudioPath(), toneA);
    EXPECT_EQ (probe->mediaEventIndex(), 0);
    EXPECT_NEAR (pull(), 0.5f, 0.02f);

    pullBlocks (9);
    const auto beforeTick = position();
    EXPECT_NEAR (beforeTick, blocks (10), 0.001);

    // The next tick loads the same event again: nothing restarts or reloads.
    load (0);
    EXPECT_EQ (position(), beforeTick);
    EXPECT_NEAR (pull(), 0.5f, 0.02f);
    EXPECT_NEAR (position(), blocks (11), 0.001);
}

TEST_F (ControllerMediaTest, PauseHoldsAndTheNextLoadResumesThere)
{
    probe->setEvents ({ makeEvent (toneA) });
    load (0);
    pullBlocks (5);

    controller->setAudioTransportState (2);
    EXPECT_EQ (pullPastFadeOut(), 0.0f);
    const auto pausedAt = position();

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (pull(), 0.0f);

    EXPECT_EQ (position(), pausedAt);
    EXPECT_EQ (probe->currentAudioPath(), toneA);

    load (0);
    EXPECT_NEAR (pull(), 0.5f, 0.02f);
    EXPECT_NEAR (position(), pausedAt + blocks (1), 0.001);
}

TEST_F (ControllerMediaTest, StopUnloadsSoPlayStartsFromTheBeginning)
{
    for (bool pausedFirst : { false, true })
    {
        SCOPED_TRACE (pausedFirst ? "paused, then stopped" : "stopped while playing");
        probe->setEvents ({ makeEvent (toneA) });
        load (0);
        pullBlocks (20);

        if (pausedFirst)
        {
            controller->setAudioTransportState (2);
            EXPECT_EQ (pullPastFadeOut(), 0.0f);
            EXPECT_EQ (probe->currentAudioPath(), toneA);
        }

        controller->setAudioTransportState (0);
        EXPECT_TRUE (probe->currentAudioPath().isEmpty());
        EXPECT_EQ (pullPastFadeOut(), 0.0f);

        // Play and Pause do nothing with no file loaded.
        controller->setAudioTransportState (1);
        EXPECT_EQ (pull(), 0.0f);

        load (0);
        EXPECT_EQ (position(), 0.0);
        EXPECT_NEAR (pull(), 0.5f, 0.02f);
        EXPECT_NEAR (position(), blocks (1), 0.001);

        controller->setAudioTransportState (0);
    }
}

TEST_F (ControllerMediaTest, MediaThatCannotPlayStopsThePreviousEventsAudio)
{
    const juce::String cases[] = {
        MediaFixtures::makeJunk (folder, "corrupt.wav").getFullPathName(),
        velmora::test::AudioFiles::writeWav (folder.getChildFile ("absurd-rate.wav"), { 500000000 }).getFullPathName(),
        MediaFixtures::makeJunk (folder, "music.wma").getFullPathName(),
        MediaFixtures::makeFifo (folder, "pipe.wav").getFullPathName(),
        folder.getChildFile ("missing.wav").getFullPathName(),
        folder.getChildFile ("folder.wav").getFullPathName(),
        "a.wav",
        "",
    };

    folder.getChildFile ("folder.wav").createDirectory();

    for (auto& badPath : cases)
    {
        SCOPED_TRACE (badPath);
        probe->setEvents ({ makeEvent (toneA), makeEvent (badPath, "cue two") });

        load (0);
        EXPECT_NEAR (pull(), 0.5f, 0.02f);

        load (1);
        EXPECT_EQ (pullPastFadeOut(), 0.0f);
        EXPECT_EQ (pull(), 0.0f);
        EXPECT_TRUE (probe->currentAudioPath().isEmpty());
        EXPECT_EQ (probe->mediaEventIndex(), -1);
        EXPECT_EQ (probe->prompterText(), "cue two");

        // Back on the first event its audio starts afresh.
        load (0);
        EXPECT_EQ (position(), 0.0);
        EXPECT_NEAR (pull(), 0.5f, 0.02f);
        controller->setAudioTransportState (0);
    }
}

TEST_F (ControllerMediaTest, TheNextAudioEventReplacesTheFile)
{
    probe->setEvents ({ makeEvent (toneA), makeEvent (toneB) });

    load (0);
    pullBlocks (10);
    load (1);

    EXPECT_EQ (probe->currentAudioPath(), toneB);
    EXPECT_EQ (probe->mediaEventIndex(), 1);
    EXPECT_EQ (position(), 0.0);
    EXPECT_NEAR (pull(), 0.25f, 0.02f);
}

TEST_F (ControllerMediaTest, AVideoEventStopsTheAudioAndPlaysInTheVideoWindow)
{
    auto avi = MediaFixtures::makeAvi (folder, "clip.avi", juce::Colour (0xFFE01010), 320, 240, 150);
    ASSERT_TRUE (avi.existsAsFile());
    probe->setEvents ({ makeEvent (toneA), makeEvent (avi.getFullPathName()) });

    load (0);
    EXPECT_NEAR (pull(), 0.5f, 0.02f);

    load (1);
    EXPECT_EQ (pullPastFadeOut(), 0.0f);
    EXPECT_TRUE (probe->currentAudioPath().isEmpty());
    EXPECT_EQ (probe->mediaEventIndex(), 1);
    EXPECT_TRUE (probe->videoWindow().isShowing());
    EXPECT_TRUE (probe->videoWindow().isVideoPlaying());

    // Each tick keeps it playing; back on the audio event the video closes.
    load (1);
    EXPECT_TRUE (probe->videoWindow().isVideoPlaying());

    load (0);
    EXPECT_FALSE (probe->videoWindow().isVideoOpen());
    EXPECT_NEAR (pull(), 0.5f, 0.02f);
}

TEST_F (ControllerMediaTest, APictureEventShowsThePicture)
{
    auto png = MediaFixtures::makePng (folder, "slide.png", 640, 360, pictureBlue);
    probe->setEvents ({ makeEvent (png.getFullPathName()) });

    load (0);

    auto& window = probe->videoWindow();
    EXPECT_TRUE (window.isShowing());
    EXPECT_EQ (probe->mediaEventIndex(), 0);

    // The picture is read in the background; it shows once it is ready.
    auto* content = window.getContentComponent();
    auto centre = content->getBoundsInParent().getCentre();
    EXPECT_TRUE (runUntil ([&]
    {
        return MediaFixtures::isNear (velmora::test::snapshot (window).getPixelAt (centre.x, centre.y), pictureBlue, 2);
    })) << velmora::test::saveSnapshot (window, "picture-event").getFullPathName();
}

TEST_F (ControllerMediaTest, AQuestionShowsAboveTheVideoWindowWhichComesBackAfterIt)
{
    auto png = MediaFixtures::makePng (folder, "slide.png", 640, 360, pictureBlue);
    probe->setEvents ({ makeEvent (png.getFullPathName()) });
    load (0);
    auto& video = probe->videoWindow();
    ASSERT_TRUE (runUntil ([&] { return video.isShowing(); }));

    // The main window under the video window, their centres together, as on one screen.
    const auto spot = video.getContentComponent()->getScreenBounds().getCentre();
    velmora::test::DesktopWindow mainWindow (*controller, spot - controller->getLocalBounds().getCentre());
    ASSERT_TRUE (runUntil ([&] { return mainWindow.isShowing(); }));

    const auto screenAtSpot = [&]
    {
        const auto screen = velmora::test::captureScreen();
        return screen.isValid() ? screen.getPixelAt (spot.x, spot.y) : juce::Colour();
    };

    // Raised until it shows: the main window's mapping, sent on the framework's own connection
    // to the display, may reach the server after the first raise.
    ASSERT_TRUE (runUntil ([&]
    {
        WindowStacking::raise (video);
        return MediaFixtures::isNear (screenAtSpot(), pictureBlue, 8);
    }, 15000));

    auto& dialog = *probe->dialogWindow();
    dialog.showDialog (DialogKind::question, "Discard changes?", "All changes will be lost if you quit now. Proceed anyway?", {});
    ASSERT_TRUE (dialog.getScreenBounds().contains (spot));
    EXPECT_TRUE (runUntil ([&] { return ! MediaFixtures::isNear (screenAtSpot(), pictureBlue, 8); }, 15000))
        << "the question is hidden behind the video window";

    dialog.close();
    EXPECT_TRUE (runUntil ([&] { return MediaFixtures::isNear (screenAtSpot(), pictureBlue, 8); }, 15000))
        << "the video window stayed behind the main window";
}

TEST_F (ControllerMediaTest, OtherFilesCloseTheMediaButTheirPrompterCounts)
{
    auto notes = MediaFixtures::makeJunk (folder, "notes.txt");
    probe->setEvents ({ makeEvent (toneA), makeEvent (notes.getFullPathName(), "Read this", 42) });

    load (0);
    EXPECT_NEAR (pull(), 0.5f, 0.02f);
    load (1);

    EXPECT_EQ (pullPastFadeOut(), 0.0f);
    EXPECT_TRUE (probe->currentAudioPath().isEmpty());
    EXPECT_EQ (probe->mediaEventIndex(), -1);
    EXPECT_EQ (probe->prompterText(), "Read this");
    EXPECT_EQ (probe->prompterDuration(), 42);
}

TEST_F (ControllerMediaTest, PrompterFollowsTheLastLoadedEvent)
{
    probe->setEvents ({ makeEvent ({}, "One", 5), makeEvent ("/nonexistent/x.wav", {}, 7), makeEvent (toneA, "Three", 9) });

    struct Step { int index; const char* text; int duration; };
    const Step steps[] = { { 0, "One", 5 }, { 1, "", 5 }, { 2, "Three", 9 }, { 1, "", 9 } };

    for (auto& step : steps)
    {
        SCOPED_TRACE (step.index);
        load (step.index);
        EXPECT_EQ (probe->prompterText(), step.text);
        EXPECT_EQ (probe->prompterDuration(), step.duration);
    }
}

TEST_F (ControllerMediaTest, VideoWindowBackgroundFollowsTheSetting)
{
    const std::pair<const char*, juce::uint32> cases[] = {
        { "2", 0xFFFFFFFF }, { "3", 0xFF00FF00 }, { "4", 0xFF0000FF }, { "1", 0xFF000000 },
        { "4", 0xFF0000FF }, { "7", 0xFF0000FF }, { "abc", 0xFF0000FF }, { "", 0xFF000000 },
    };

    for (auto& [value, argb] : cases)
    {
        SCOPED_TRACE (value);
        controller->setSetting (SettingsKeys::videoWindowBackground, value);
        controller->applyVideoWindowBackground();
        EXPECT_EQ (probe->videoWindow().getBackgroundColour().getARGB(), argb);
    }
}

TEST_F (ControllerMediaTest, ShutDownStoresTheWindowStateAndTheNextStartUsesIt)
{
    auto& window = probe->videoWindow();
    window.setBounds (150, 100, 800, 450);
    window.setVisible (true);
    window.toggleFullScreen();
    ASSERT_TRUE (window.isFullScreen());

    probe = nullptr;
    controller = nullptr;

    auto store = SettingsStore::open (SettingsStore::getSettingsFolder());
    const auto stored = SettingsStore::get (*store, SettingsKeys::videoWindow, {});
    EXPECT_EQ (stored, "fs 150 100 800 450");

    startController ({ { SettingsKeys::videoWindow, stored } });
    EXPECT_TRUE (probe->videoWindow().isFullScreen());
    EXPECT_FALSE (probe->videoWindow().isVisible());
    EXPECT_EQ (probe->videoWindow().getWindowStateText(), "fs 150 100 800 450");
}

TEST_F (ControllerMediaTest, TheShowClockPlaysEachEventsOwnAudio)
{
    probe->useTestClock();
    probe->setEvents ({ makeEvent (toneA, {}, 2), makeEvent (toneB, {}, 2) });

    command (Commands::play);
    EXPECT_EQ (probe->currentAudioPath(), toneA);
    EXPECT_NEAR (pull(), 0.5f, 0.02f);

    tick (1000);
    EXPECT_EQ (probe->currentAudioPath(), toneA);
    EXPECT_NEAR (pull(), 0.5f, 0.02f);

    // Into the second event: its own file, never the first one's.
    tick (1000);
    EXPECT_EQ (probe->currentAudioPath(), toneB);
    EXPECT_EQ (probe->mediaEventIndex(), 1);
    EXPECT_NEAR (pull(), 0.25f, 0.02f);

    // Pause holds the audio; Play goes on from there.
    command (Commands::pause);
    EXPECT_EQ (pullPastFadeOut(), 0.0f);
    const auto pausedAt = position();
    command (Commands::play);
    EXPECT_NEAR (pull(), 0.25f, 0.02f);
    EXPECT_NEAR (position(), pausedAt + blocks (1), 0.001);

    // Stop unloads: the next Play starts the first event's audio from its beginning.
    command (Commands::stop);
    EXPECT_TRUE (probe->currentAudioPath().isEmpty());
    EXPECT_EQ (pullPastFadeOut(), 0.0f);

    command (Commands::play);
    EXPECT_EQ (probe->currentAudioPath(), toneA);
    EXPECT_EQ (position(), 0.0);
    EXPECT_NEAR (pull(), 0.5f, 0.02f);
}

TEST_F (ControllerMediaTest, NextAndPreviousWhilePlayingStartTheNewEventsAudioAtOnce)
{
    probe->useTestClock();
    probe->setEvents ({ makeEvent (toneA, "first words", 20), makeEvent (toneB, "second words", 20) });

    command (Commands::play);
    tick (1000);
    pullBlocks (4);

    // The new event's audio from its start, in step with the clock standing at that start.
    command (Commands::next);
    EXPECT_EQ (probe->elapsedSeconds(), 20);
    EXPECT_EQ (probe->currentAudioPath(), toneB);
    EXPECT_EQ (probe->mediaEventIndex(), 1);
    EXPECT_EQ (position(), 0.0);
    EXPECT_EQ (probe->prompterText(), "second words");
    EXPECT_NEAR (pull(), 0.25f, 0.02f);

    command (Commands::prev);
    EXPECT_EQ (probe->elapsedSeconds(), 0);
    EXPECT_EQ (probe->currentAudioPath(), toneA);
    EXPECT_EQ (position(), 0.0);
    EXPECT_NEAR (pull(), 0.5f, 0.02f);
    EXPECT_TRUE (probe->clockRunning());
}

TEST_F (ControllerMediaTest, AStallAcrossTheStartOfAnAudioEventStartsItsAudioWhereTheClockStands)
{
    const auto longTone = MediaFixtures::makeToneWav (folder, "long.wav", 0.25f, 6.0).getFullPathName();
    probe->useTestClock();
    probe->setEvents ({ makeEvent (toneA, {}, 2), makeEvent (longTone, {}, 6) });

    command (Commands::play);
    tick (1000);

    // The message thread stands still past the second event's start: at wall time 4.5 s the
    // clock says 4, two seconds into the second event, and so does its audio.
    tick (3500);
    EXPECT_EQ (probe->elapsedSeconds(), 4);
    EXPECT_EQ (probe->currentAudioPath(), longTone);
    EXPECT_EQ (position(), 2.0);
    EXPECT_NEAR (pull(), 0.25f, 0.02f);
}

TEST_F (ControllerMediaTest, AVideoNamedUntidilyKeepsPlayingAcrossTicks)
{
    auto avi = MediaFixtures::makeAvi (folder, "clip.avi", juce::Colour (0xFFE01010), 320, 240, 250);
    ASSERT_TRUE (avi.existsAsFile());

    // As a project written elsewhere may name it: valid for the file system, but not tidy.
    const auto untidy = folder.getFullPathName() + "/.//clip.avi";
    probe->useTestClock();
    probe->setEvents ({ makeEvent (untidy, {}, 20) });
    command (Commands::play);

    auto& video = MainComponentProbe::videoComponentOf (probe->videoWindow());
    ASSERT_TRUE (runUntil ([&video] { return video.getPlayPosition() > 1.5; }, 10000));

    // The tick finds the same video open and leaves it playing (it used to reopen it from 0).
    tick (1000);
    EXPECT_GT (video.getPlayPosition(), 1.0);
    EXPECT_TRUE (probe->videoWindow().isVideoFileOpen (untidy));
}

TEST_F (ControllerMediaTest, StopClosesTheVideoAndPauseHoldsIt)
{
    auto avi = MediaFixtures::makeAvi (folder, "clip.avi", juce::Colour (0xFFE01010), 320, 240, 150);
    ASSERT_TRUE (avi.existsAsFile());
    probe->useTestClock();
    probe->setEvents ({ makeEvent (avi.getFullPathName(), {}, 10) });

    command (Commands::play);
    auto& window = probe->videoWindow();
    EXPECT_TRUE (window.isShowing());
    EXPECT_TRUE (window.isVideoPlaying());

    command (Commands::pause);
    EXPECT_TRUE (window.isVideoOpen());
    EXPECT_FALSE (window.isVideoPlaying());

    command (Commands::play);
    EXPECT_TRUE (window.isVideoPlaying());

    command (Commands::stop);
    EXPECT_FALSE (window.isVideoOpen());
}

TEST_F (ControllerMediaTest, LoadedMediaTakesTheFocusOnlyInsideTheActiveMainWindow)
{
    probe->setEvents ({ makeEvent (toneA), makeEvent ("/no/such/folder/cue.wav"), makeEvent (toneB) });

    velmora::test::DesktopWindow mainWindow (*controller, {});
    juce::TextEditor elsewhere;
    elsewhere.setSize (300, 40);
    velmora::test::DesktopWindow otherWindow (elsewhere, { 1500, 100 });

    // Another window is active: neither a missing file nor media that loads takes the focus
    // from it (on X11 that would take it from any other program too).
    ASSERT_TRUE (otherWindow.focus (elsewhere));
    load (1);
    load (0);
    velmora::test::pumpFor (300);   // time for a take of the focus, which must not come
    EXPECT_TRUE (elsewhere.hasKeyboardFocus (false));
    EXPECT_TRUE (otherWindow.getPeer().isFocused());

    // The main window is active but nothing in it holds the focus: loading media takes it.
    ASSERT_TRUE (mainWindow.focus (*controller));
    controller->giveAwayKeyboardFocus();
    ASSERT_FALSE (controller->hasKeyboardFocus (true));
    load (2);
    EXPECT_TRUE (runUntil ([&] { return controller->hasKeyboardFocus (false); }, 3000));

    // The display's own focus events for the switch arrive late, and the framework hands the keys
    // back to the controller when it reads them; nothing in this process tells when they have
    // come, so they are given time before the table takes the keys.
    velmora::test::pumpFor (300);

    // A component inside the controller (the cue table) keeps it.
    auto& table = probe->eventTable()->getTable();
    ASSERT_TRUE (mainWindow.focus (table));
    velmora::test::pumpFor (300);   // time for a late focus event to move the keys, which must not
    ASSERT_TRUE (table.hasKeyboardFocus (true));
    load (0);
    EXPECT_TRUE (runUntil ([&] { return probe->currentAudioPath() == toneA; }, 3000));
    velmora::test::pumpFor (200);   // time for a take of the focus, which must not come
    EXPECT_TRUE (table.hasKeyboardFocus (true));
    EXPECT_FALSE (controller->hasKeyboardFocus (false));
}

TEST_F (ControllerMediaTest, AJumpMovesTheVideoToTheSameSecondOfItsEvent)
{
    auto avi = MediaFixtures::makeAvi (folder, "long.avi", juce::Colour (0xFF10E010), 160, 120, 500);   // 20 s
    ASSERT_TRUE (avi.existsAsFile());
    probe->useTestClock();
    probe->setEvents ({ makeEvent (toneA, {}, 5), makeEvent (avi.getFullPathName(), {}, 20) });

    command (Commands::play);
    auto& video = MainComponentProbe::videoComponentOf (probe->videoWindow());

    // Into another event: its first second, so the video starts from its beginning.
    jump (12);
    ASSERT_EQ (probe->currentEventIndex(), 1);
    EXPECT_EQ (probe->elapsedSeconds(), 5);
    ASSERT_TRUE (probe->videoWindow().isVideoPlaying());
    EXPECT_LT (video.getPlayPosition(), 1.0);

    // Inside the current event: the video goes to the same second of the event, both ways.
    struct Case { int jumpTo; double videoAt; };
    const Case cases[] = { { 12, 7.0 }, { 8, 3.0 }, { 22, 17.0 } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.jumpTo);
        jump (c.jumpTo);
        EXPECT_EQ (probe->elapsedSeconds(), c.jumpTo);
        EXPECT_TRUE (runUntil ([&] { return std::abs (video.getPlayPosition() - c.videoAt) < 0.5; }, 3000))
            << "video at " << video.getPlayPosition();
    }
}

TEST_F (ControllerMediaTest, AVideoShorterThanItsEventStaysOnItsLastFrameUntilItsEventStartsAgain)
{
    const juce::Colour red (0xFFE01010), blue (0xFF1010E0);
    const auto clip = MediaFixtures::makeTwoColourAvi (folder, "red-blue.avi", red, blue, 320, 240, 25);   // 2 s
    ASSERT_TRUE (clip.existsAsFile());
    probe->useTestClock();
    probe->setEvents ({ makeEvent (clip.getFullPathName(), {}, 5), makeEvent (clip.getFullPathName(), {}, 5) });

    auto& window = probe->videoWindow();
    auto& video = MainComponentProbe::videoComponentOf (window);
    const auto showsAtCentre = [&] (juce::Colour colour)
    {
        const auto centre = window.getContentComponent()->getBoundsInParent().getCentre();
        return MediaFixtures::isNear (velmora::test::snapshot (window).getPixelAt (centre.x, centre.y), colour);
    };

    // Plays to its end while the clock ticks on through its event.
    const auto playToTheEnd = [&] (int fromSecond)
    {
        EXPECT_TRUE (window.isVideoPlaying());
        EXPECT_TRUE (runUntil ([&] { return showsAtCentre (red); }, 5000)) << "it did not start from its beginning";

        for (int second = fromSecond + 1; second <= fromSecond + 4; ++second)
        {
            if (second == fromSecond + 3)
            {
                ASSERT_TRUE (runUntil ([&] { return window.hasVideoEnded(); }, 10000));
            }

            tick (1000);
            ASSERT_EQ (probe->elapsedSeconds(), second);
        }

        // At 4 s into the event: its last frame, not its first, and nothing plays.
        velmora::test::pumpFor (300);
        EXPECT_TRUE (window.hasVideoEnded());
        EXPECT_FALSE (window.isVideoPlaying());
        EXPECT_TRUE (video.isVisible());
        EXPECT_TRUE (showsAtCentre (blue)) << velmora::test::saveSnapshot (window, "video-event-at-4s").getFullPathName();
    };

    command (Commands::play);
    playToTheEnd (0);

    // A jump inside its event to its start plays it again from there.
    jump (0);
    playToTheEnd (0);

    // Next starts the next event, whose video is the same file: from its beginning.
    command (Commands::next);
    ASSERT_EQ (probe->elapsedSeconds(), 5);
    playToTheEnd (5);

    // Previous, with the show paused on the ended video: nothing moves until Play.
    command (Commands::pause);
    command (Commands::prev);
    ASSERT_EQ (probe->elapsedSeconds(), 0);
    EXPECT_FALSE (window.isVideoPlaying());
    command (Commands::play);
    playToTheEnd (0);

    // Play after Stop opens it anew.
    command (Commands::stop);
    EXPECT_FALSE (window.isVideoOpen());
    command (Commands::play);
    playToTheEnd (0);
}

TEST_F (ControllerMediaTest, PauseAndPlayBeforeTheEndResumeTheVideoWhereItStood)
{
    auto avi = MediaFixtures::makeAvi (folder, "clip.avi", juce::Colour (0xFFE01010), 320, 240, 150);   // 6 s
    ASSERT_TRUE (avi.existsAsFile());
    probe->useTestClock();
    probe->setEvents ({ makeEvent (avi.getFullPathName(), {}, 10) });
    auto& video = MainComponentProbe::videoComponentOf (probe->videoWindow());

    command (Commands::play);
    ASSERT_TRUE (runUntil ([&] { return video.getPlayPosition() > 1.0; }, 10000));
    tick (1000);

    command (Commands::pause);
    double pausedAt = -1.0;
    ASSERT_TRUE (runUntil ([&]
    {
        const auto before = std::exchange (pausedAt, video.getPlayPosition());
        return std::abs (pausedAt - before) < 0.001;
    }, 5000));
    ASSERT_LT (pausedAt, 5.0);

    command (Commands::play);
    EXPECT_TRUE (probe->videoWindow().isVideoPlaying());
    EXPECT_GE (video.getPlayPosition(), pausedAt - 0.05);
    EXPECT_TRUE (runUntil ([&] { return video.getPlayPosition() > pausedAt + 0.2; }, 5000));
    EXPECT_LT (video.getPlayPosition(), pausedAt + 3.0);
}

TEST_F (ControllerMediaTest, TheClockGoesOnWhileTheMediaWorkerOpensAndMovesTheVideo)
{
    const juce::Colour green (0xFF10E010);
    auto avi = MediaFixtures::makeAvi (folder, "long.avi", green, 160, 120, 500);   // 20 s
    ASSERT_TRUE (avi.existsAsFile());
    probe->useTestClock();
    probe->setEvents ({ makeEvent (toneA, {}, 5), makeEvent (avi.getFullPathName(), {}, 20) });

    auto& window = probe->videoWindow();
    auto& video = MainComponentProbe::videoComponentOf (window);
    const auto centreColour = [&]
    {
        const auto centre = window.getContentComponent()->getBoundsInParent().getCentre();
        return velmora::test::snapshot (window).getPixelAt (centre.x, centre.y);
    };

    // The worker is busy (as with a slow disk): the show starts the video event and runs on.
    auto opening = std::make_unique<MediaFixtures::MediaWorkerHold> (avi);
    command (Commands::play);
    command (Commands::next);
    ASSERT_EQ (probe->currentEventIndex(), 1);
    EXPECT_TRUE (window.isShowing());
    EXPECT_TRUE (window.isVideoPlaying());

    for (int second = 6; second <= 7; ++second)
    {
        tick (1000);
        EXPECT_EQ (probe->elapsedSeconds(), second);
    }

    // A jump inside the event, and the window still shows its background, not a frame.
    jump (12);
    EXPECT_EQ (probe->elapsedSeconds(), 12);
    EXPECT_EQ (video.getPlayPosition(), 7.0);
    velmora::test::pumpFor (300);
    EXPECT_TRUE (MediaFixtures::isNear (centreColour(), juce::Colours::black, 2));

    // Once the worker is free the video opens where the clock put it, and plays on from there.
    opening = nullptr;
    EXPECT_TRUE (runUntil ([&] { return MediaFixtures::isNear (centreColour(), green); }, 10000));
    EXPECT_TRUE (runUntil ([&] { return video.isVideoReady() && video.getPlayPosition() > 7.1; }, 10000));
    EXPECT_LT (video.getPlayPosition(), 9.0);
    EXPECT_TRUE (window.isVideoPlaying());

    // A move while the worker is busy: the clock's own state answers at once.
    {
        MediaFixtures::MediaWorkerHold moving (avi);
        jump (8);
        EXPECT_EQ (probe->elapsedSeconds(), 8);
        EXPECT_EQ (video.getPlayPosition(), 3.0);
        tick (1000);
        EXPECT_EQ (probe->elapsedSeconds(), 9);
    }

    EXPECT_TRUE (runUntil ([&] { return video.getPlayPosition() > 3.2; }, 5000));
    EXPECT_LT (video.getPlayPosition(), 5.0);
}

//==============================================================================
namespace
{
    /** The real file system, except that questions about files whose name holds "stalled" wait
        at the gate, as on a network share that stopped answering.
    */
    MediaFileProbes::FileSystem stallingFileSystem (std::shared_ptr<velmora::test::StallGate> gate)
    {
        auto real = MediaFileProbes::realFileSystem();

        return { [real, gate] (const juce::String& path)
                 {
                     if (path.contains ("stalled"))
                         gate->pass();

                     return real.isRegularFile (path);
                 },
                 real.openAudio };
    }

    /** The media tests, with files that stall. The gate opens at the end, so that no thread is
        left waiting.
    */
    class StalledMediaTest : public ControllerMediaTest
    {
    protected:
        void SetUp() override
        {
            ControllerMediaTest::SetUp();
            stalled = MediaFixtures::makeToneWav (folder, "stalled.wav", 0.75f).getFullPathName();
            probe->useMediaFileSystem (stallingFileSystem (gate));
        }

        void TearDown() override
        {
            gate->open();
            ControllerMediaTest::TearDown();
        }

        std::shared_ptr<velmora::test::StallGate> gate = std::make_shared<velmora::test::StallGate>();
        juce::String stalled;
    };
}

TEST_F (StalledMediaTest, AFileThatDoesNotAnswerHoldsNeitherTheClockNorTheNextEventsMedia)
{
    probe->useTestClock();
    probe->setEvents ({ makeEvent (toneA, "one", 2), makeEvent (stalled, "two", 2), makeEvent (toneB, "three", 2) });

    command (Commands::play);
    tick (1000);
    EXPECT_NEAR (pull(), 0.5f, 0.02f);

    // Into the second event: its file is asked about and does not answer. The clock and the
    // prompter go on; the first event's audio plays on until the question is overdue.
    probe->advanceAndTick (1000);
    ASSERT_TRUE (gate->waitForWaiting (1, 5000));
    EXPECT_EQ (probe->elapsedSeconds(), 2);
    EXPECT_EQ (probe->prompterText(), "two");
    EXPECT_TRUE (probe->mediaLoadWaiting());
    EXPECT_NEAR (pull(), 0.5f, 0.02f);

    probe->advanceAndTick (1000);
    EXPECT_EQ (probe->elapsedSeconds(), 3);
    EXPECT_EQ (pullPastFadeOut(), 0.0f);
    EXPECT_TRUE (probe->currentAudioPath().isEmpty());
    EXPECT_EQ (probe->mediaEventIndex(), -1);

    // The third event plays its own audio; the second one's late answer changes nothing.
    tick (1000);
    EXPECT_EQ (probe->currentAudioPath(), toneB);
    EXPECT_EQ (probe->mediaEventIndex(), 2);
    EXPECT_NEAR (pull(), 0.25f, 0.02f);

    gate->open();
    EXPECT_TRUE (runUntil ([&] { return gate->getNumWaiting() == 0; }));
    EXPECT_TRUE (velmora::test::handlePostedMessages());
    EXPECT_EQ (probe->currentAudioPath(), toneB);
    EXPECT_EQ (probe->mediaEventIndex(), 2);
    EXPECT_NEAR (pull(), 0.25f, 0.02f);
}

TEST_F (StalledMediaTest, ALateAnswerStartsTheMediaWhereTheClockStands)
{
    const auto longStalled = MediaFixtures::makeToneWav (folder, "long-stalled.wav", 0.75f, 6.0).getFullPathName();
    probe->useTestClock();
    probe->setEvents ({ makeEvent (longStalled, {}, 6) });

    controller->handleCommand (Commands::play);
    ASSERT_TRUE (gate->waitForWaiting (1, 5000));
    probe->advanceAndTick (1000);
    probe->advanceAndTick (1000);

    // The storage answers two seconds into the event: the audio joins the show there.
    gate->open();
    settle();
    EXPECT_EQ (probe->currentAudioPath(), longStalled);
    EXPECT_EQ (position(), 2.0);
    EXPECT_NEAR (pull(), 0.75f, 0.02f);
}

TEST_F (StalledMediaTest, PauseOrStopDropsALoadStillWaitingForItsFile)
{
    probe->useTestClock();
    probe->setEvents ({ makeEvent (stalled, {}, 10) });

    for (const juce::String drop : { Commands::pause, Commands::stop })
    {
        SCOPED_TRACE (drop);
        controller->handleCommand (Commands::play);
        ASSERT_TRUE (probe->mediaLoadWaiting());

        controller->handleCommand (drop);
        EXPECT_FALSE (probe->mediaLoadWaiting());
    }

    // The answer comes after all: nothing starts behind the operator's back.
    ASSERT_TRUE (gate->waitForWaiting (1, 5000));
    gate->open();
    EXPECT_TRUE (runUntil ([&] { return gate->getNumWaiting() == 0; }));
    EXPECT_TRUE (velmora::test::handlePostedMessages());
    EXPECT_TRUE (probe->currentAudioPath().isEmpty());
    EXPECT_EQ (probe->mediaEventIndex(), -1);
    EXPECT_EQ (pull(), 0.0f);
}
