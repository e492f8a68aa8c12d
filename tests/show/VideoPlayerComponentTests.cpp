/*
 * Drives a VideoPlayerComponent against short AVI files made on the fly by MediaFixtures. It
 * checks loading, the refusal of inputs that are not video, play and pause, end of stream,
 * seeking, closing and aspect-correct painting. Each test gets a GUI test base, a fresh fixture
 * folder and a 320 by 240 player whose start and stop callbacks are counted. Results that depend
 * on decoding are polled with runUntil under a timeout. The picture is judged by snapshotting the
 * component and sampling its pixels.
 */
#include <gtest/gtest.h>

#include "show/media/VideoPlayerComponent.h"
#include "tests/show/MediaFixtures.h"
#include "tests/support/TestEnvironment.h"

using velmora::test::runUntil;

namespace
{
    // Every test video is filled with this single flat colour, so any sampled pixel of a shown
    // frame should be near it.
    const juce::Colour videoRed (0xFFE01010);

    class VideoPlayerTest : public GuiTest
    {
    protected:
        void SetUp() override
        {
            GuiTest::SetUp();
            folder = MediaFixtures::makeFolder();

            player.setSize (320, 240);
            // These are counters rather than flags, so tests can require each start and each stop
            // to be reported exactly once.
            player.onPlaybackStarted = [this] { ++started; };
            player.onPlaybackStopped = [this] { ++stopped; };
        }

        juce::File makeVideo (int frames)
        {
            auto file = MediaFixtures::makeAvi (folder, "red.avi", videoRed, 320, 240, frames);
            EXPECT_TRUE (file.existsAsFile()) << "gst-launch-1.0 could not make the test video";
            return file;
        }

        juce::Colour centreColour()
        {
            // The centre pixel lies inside the picture whatever side margins the aspect fit
            // leaves.
            return velmora::test::snapshot (player).getPixelAt (player.getWidth() / 2, player.getHeight() / 2);
        }

        juce::File folder;
        VideoPlayerComponent player;
        int started = 0, stopped = 0;
    };
}

TEST_F (VideoPlayerTest, OpensAVideoPausedAtItsStartWithItsSizeAndLength)
{
    // Fifty frames load as about 2 seconds, which the duration check below expects within 0.05.
    auto file = makeVideo (50);

    ASSERT_TRUE (player.load (file).wasOk());
    EXPECT_TRUE (player.isVideoOpen());
    EXPECT_FALSE (player.isPlaying());
    EXPECT_EQ (player.getCurrentVideoFile(), file);
    EXPECT_EQ (player.getVideoNativeSize(), juce::Rectangle<int> (320, 240));
    EXPECT_NEAR (player.getVideoDuration(), 2.0, 0.05);
    EXPECT_EQ (player.getPlayPosition(), 0.0);
    EXPECT_EQ (started, 0);

    // The first frame is ready before playback starts.
    EXPECT_TRUE (runUntil ([&] { return MediaFixtures::isNear (centreColour(), videoRed); }, 3000));
}

TEST_F (VideoPlayerTest, RefusesWhatIsNoVideoWithoutBlocking)
{
    // The cases are a junk file with a video name, a FIFO, a missing file and a folder. Each must
    // fail at once and leave the player with no file, no duration and no size.
    const juce::File cases[] = {
        MediaFixtures::makeJunk (folder, "text.avi"),
        MediaFixtures::makeFifo (folder, "pipe.avi"),
        folder.getChildFile ("missing.avi"),
        folder,
    };

    for (auto& file : cases)
    {
        SCOPED_TRACE (file.getFullPathName());
        EXPECT_TRUE (player.load (file).failed());
        EXPECT_FALSE (player.isVideoOpen());
        EXPECT_EQ (player.getCurrentVideoFile(), juce::File());
        EXPECT_EQ (player.getVideoDuration(), 0.0);
        EXPECT_TRUE (player.getVideoNativeSize().isEmpty());

        // With nothing loaded, play must stay off and fire no start callback.
        player.play();
        EXPECT_FALSE (player.isPlaying());
    }

    EXPECT_EQ (started, 0);
}

TEST_F (VideoPlayerTest, PlaysPausesAndResumesFromThePausedPosition)
{
    ASSERT_TRUE (player.load (makeVideo (75)).wasOk());

    player.play();
    EXPECT_TRUE (player.isPlaying());
    EXPECT_EQ (started, 1);

    // Waiting for progress past 0.4 s gives the resume check a nonzero paused position to compare
    // against.
    ASSERT_TRUE (runUntil ([&] { return player.getPlayPosition() > 0.4; }, 5000));
    player.stop();
    EXPECT_FALSE (player.isPlaying());
    EXPECT_EQ (stopped, 1);

    const auto pausedAt = player.getPlayPosition();
    velmora::test::pumpFor (300);
    // A paused video must not drift: 300 ms of pumping may move the position by at most 1 ms.
    EXPECT_NEAR (player.getPlayPosition(), pausedAt, 0.001);
    EXPECT_TRUE (MediaFixtures::isNear (centreColour(), videoRed));   // the paused frame stays

    player.play();
    EXPECT_EQ (started, 2);
    ASSERT_TRUE (runUntil ([&] { return player.getPlayPosition() > pausedAt + 0.2; }, 5000));
    EXPECT_GE (player.getPlayPosition(), pausedAt);
}

TEST_F (VideoPlayerTest, EndOfStreamPausesRewindsAndReportsStopped)
{
    // Ten frames last about 0.4 s, so the end arrives well within the 5 s wait.
    ASSERT_TRUE (player.load (makeVideo (10)).wasOk());

    player.play();
    ASSERT_TRUE (runUntil ([&] { return stopped == 1; }, 5000));

    EXPECT_TRUE (player.isVideoOpen());
    EXPECT_FALSE (player.isPlaying());
    // At its end the video pauses and rewinds to 0, keeps the file open and reports one stop.
    EXPECT_EQ (player.getPlayPosition(), 0.0);

    // It plays again from the start.
    player.play();
    EXPECT_TRUE (player.isPlaying());
    ASSERT_TRUE (runUntil ([&] { return stopped == 2; }, 5000));
    EXPECT_EQ (started, 2);
}

TEST_F (VideoPlayerTest, AMoveAfterAnEndNotYetHandledPlaysOnFromThere)
{
    ASSERT_TRUE (player.load (makeVideo (25)).wasOk());
    const auto length = player.getVideoDuration();
    player.play();

    // The message thread stays busy (nothing pumped) while the video reaches its end, so its
    // end of stream waits on the bus.
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;

    // The loop polls without pumping messages until the position is within 50 ms of the end or 5 s
    // pass. The extra 200 ms sleep lets the end be reached.
    while (player.getPlayPosition() < length - 0.05 && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (10);

    juce::Thread::sleep (200);

    // A jump moves it and it plays on from there: the old end does not rewind and stop it.
    player.setPlayPosition (0.5);
    // If the queued end were handled after this jump, the player would rewind and count a stop;
    // the checks below require neither.
    player.play();
    velmora::test::pumpFor (200);
    EXPECT_TRUE (player.isPlaying());
    EXPECT_EQ (stopped, 0);
    EXPECT_GT (player.getPlayPosition(), 0.4);
}

TEST_F (VideoPlayerTest, AVideoWithSoundPlaysWithoutASoundCard)
{
    // This machine has no sound card: the sound track must not keep the picture from playing.
    auto file = MediaFixtures::makeAvi (folder, "sound.avi", videoRed, 320, 240, 25, 25, true);
    ASSERT_TRUE (file.existsAsFile());

    ASSERT_TRUE (player.load (file).wasOk());
    EXPECT_NEAR (player.getVideoDuration(), 1.0, 0.1);

    player.play();
    EXPECT_TRUE (runUntil ([&] { return MediaFixtures::isNear (centreColour(), videoRed); }, 3000));
    EXPECT_TRUE (runUntil ([&] { return stopped == 1; }, 5000));
    EXPECT_EQ (player.getPlayPosition(), 0.0);
}

TEST_F (VideoPlayerTest, MovesToAPosition)
{
    ASSERT_TRUE (player.load (makeVideo (75)).wasOk());

    // Each pair is a target and its expected position. In-range targets land within 0.05, and -3
    // is clamped to 0.
    const std::pair<double, double> cases[] = { { 1.0, 1.0 }, { 0.5, 0.5 }, { -3.0, 0.0 }, { 2.0, 2.0 } };

    for (auto& [target, expected] : cases)
    {
        SCOPED_TRACE (target);
        player.setPlayPosition (target);
        EXPECT_NEAR (player.getPlayPosition(), expected, 0.05);
    }
}

TEST_F (VideoPlayerTest, ClosingAPlayingVideoReportsStoppedAndClearsThePicture)
{
    ASSERT_TRUE (player.load (makeVideo (75)).wasOk());
    player.play();
    ASSERT_TRUE (runUntil ([&] { return MediaFixtures::isNear (centreColour(), videoRed); }, 3000));

    player.closeVideo();

    // Closing while playing counts as exactly one stop.
    EXPECT_EQ (stopped, 1);
    EXPECT_FALSE (player.isVideoOpen());
    EXPECT_FALSE (player.isPlaying());
    EXPECT_EQ (player.getPlayPosition(), 0.0);
    EXPECT_EQ (centreColour().getAlpha(), 0);   // paints nothing: what lies behind shows
}

TEST_F (VideoPlayerTest, FramesFitTheComponentInProportion)
{
    // A 4:3 video in a wide component: centred, with empty margins left and right.
    player.setSize (640, 240);
    ASSERT_TRUE (player.load (makeVideo (25)).wasOk());
    ASSERT_TRUE (runUntil ([&] { return MediaFixtures::isNear (centreColour(), videoRed); }, 3000));

    auto image = velmora::test::snapshot (player);
    // A 320x240 video fitted into 640x240 keeps the full height and a width of 320, so it spans x
    // 160 to 480. Points 170 and 470 lie inside it, 150 and 490 outside.
    EXPECT_TRUE (MediaFixtures::isNear (image.getPixelAt (170, 120), videoRed));
    EXPECT_TRUE (MediaFixtures::isNear (image.getPixelAt (470, 120), videoRed));
    EXPECT_EQ (image.getPixelAt (150, 120).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (490, 120).getAlpha(), 0);
}
