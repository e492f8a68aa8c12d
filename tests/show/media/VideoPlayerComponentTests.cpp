#include <gtest/gtest.h>

#include "show/media/VideoPlayerComponent.h"
#include "tests/show/media/MediaFixtures.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/core/LeasedFile.h"

#include <cmath>
#include <cstdio>
#include <utility>

using velmora::test::runUntil;

namespace
{
    const juce::Colour videoRed (0xFFE01010);
    const juce::Colour videoBlue (0xFF1010E0);

    class VideoPlayerTest : public GuiTest
    {
    protected:
        void SetUp() override
        {
            GuiTest::SetUp();
            folder = MediaFixtures::makeFolder();

            player.setSize (320, 240);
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
            return velmora::test::snapshot (player).getPixelAt (player.getWidth() / 2, player.getHeight() / 2);
        }

        juce::File folder;
        VideoPlayerComponent player;
        int started = 0, stopped = 0;
    };
}

TEST_F (VideoPlayerTest, OpensAVideoPausedAtItsStartWithItsSizeAndLength)
{
    auto file = makeVideo (50);

    ASSERT_TRUE (player.load (file).wasOk());
    EXPECT_TRUE (player.isVideoOpen());
    EXPECT_EQ (player.getCurrentVideoFile(), file);
    ASSERT_TRUE (runUntil ([&] { return player.isVideoReady(); }, 10000));

    EXPECT_FALSE (player.isPlaying());
    EXPECT_FALSE (player.hasEnded());
    EXPECT_EQ (player.getVideoNativeSize(), juce::Rectangle<int> (320, 240));
    EXPECT_NEAR (player.getVideoDuration(), 2.0, 0.05);
    EXPECT_EQ (player.getPlayPosition(), 0.0);
    EXPECT_EQ (started, 0);

    // The first frame shows before playback starts.
    EXPECT_TRUE (runUntil ([&] { return MediaFixtures::isNear (centreColour(), videoRed); }, 3000));
}

TEST_F (VideoPlayerTest, RefusesWhatIsNoVideo)
{
    struct Case { juce::File file; bool refusedAtOnce; };

    // Only a path that is not absolute is refused at once: the file system is asked on the
    // worker, where a file on storage that stopped answering holds no one else.
    const Case cases[] = {
        { MediaFixtures::makeJunk (folder, "text.avi"), false },
        { MediaFixtures::makeFifo (folder, "pipe.avi"), false },
        { folder.getChildFile ("missing.avi"), false },
        { folder, false },
        { juce::File(), true },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFullPathName());
        EXPECT_EQ (player.load (c.file).failed(), c.refusedAtOnce);

        // Asked to play while it opens, it reports stopped when it turns out to be no video.
        player.play();
        EXPECT_TRUE (runUntil ([&] { return ! player.isVideoOpen(); }, 10000));
        EXPECT_FALSE (player.isPlaying());
        EXPECT_EQ (player.getCurrentVideoFile(), juce::File());
        EXPECT_EQ (player.getVideoDuration(), 0.0);
        EXPECT_TRUE (player.getVideoNativeSize().isEmpty());
        EXPECT_EQ (started, stopped);
    }

    EXPECT_EQ (started, 4);
    EXPECT_EQ (centreColour().getAlpha(), 0);
}

TEST_F (VideoPlayerTest, PlaysPausesAndResumesFromThePausedPosition)
{
    ASSERT_TRUE (player.load (makeVideo (75)).wasOk());

    // Asked at once, while the file still opens.
    player.play();
    EXPECT_TRUE (player.isPlaying());
    EXPECT_EQ (started, 1);

    ASSERT_TRUE (runUntil ([&] { return player.getPlayPosition() > 0.4; }, 10000));
    player.stop();
    EXPECT_FALSE (player.isPlaying());
    EXPECT_EQ (stopped, 1);

    // The pause reaches the pipeline through the worker: the position settles, then holds.
    double pausedAt = -1.0;
    ASSERT_TRUE (runUntil ([&]
    {
        const auto before = std::exchange (pausedAt, player.getPlayPosition());
        return std::abs (pausedAt - before) < 0.001;
    }, 5000));

    velmora::test::pumpFor (300);
    EXPECT_NEAR (player.getPlayPosition(), pausedAt, 0.001);
    EXPECT_LT (pausedAt, 2.9);
    EXPECT_TRUE (MediaFixtures::isNear (centreColour(), videoRed));   // the paused frame stays

    player.play();
    EXPECT_EQ (started, 2);
    ASSERT_TRUE (runUntil ([&] { return player.getPlayPosition() > pausedAt + 0.2; }, 5000));
    EXPECT_FALSE (player.hasEnded());
}

TEST_F (VideoPlayerTest, AtTheEndOfTheStreamItStaysOnItsLastFrame)
{
    auto file = MediaFixtures::makeTwoColourAvi (folder, "red-blue.avi", videoRed, videoBlue, 320, 240, 10);
    ASSERT_TRUE (file.existsAsFile());
    ASSERT_TRUE (player.load (file).wasOk());
    ASSERT_TRUE (runUntil ([&] { return player.isVideoReady(); }, 10000));
    const auto length = player.getVideoDuration();

    player.play();
    ASSERT_TRUE (runUntil ([&] { return stopped == 1; }, 10000));

    EXPECT_TRUE (player.isVideoOpen());
    EXPECT_TRUE (player.hasEnded());
    EXPECT_FALSE (player.isPlaying());
    EXPECT_EQ (player.getPlayPosition(), length);
    EXPECT_TRUE (runUntil ([&] { return MediaFixtures::isNear (centreColour(), videoBlue); }, 3000));

    // It stays there: no rewind, no new start, the last frame on screen.
    velmora::test::pumpFor (500);
    EXPECT_TRUE (player.hasEnded());
    EXPECT_EQ (started, 1);
    EXPECT_TRUE (MediaFixtures::isNear (centreColour(), videoBlue));

    // Played again, it starts from its beginning and ends again.
    player.play();
    EXPECT_TRUE (player.isPlaying());
    EXPECT_FALSE (player.hasEnded());
    EXPECT_TRUE (runUntil ([&] { return MediaFixtures::isNear (centreColour(), videoRed); }, 5000));
    ASSERT_TRUE (runUntil ([&] { return stopped == 2; }, 10000));
    EXPECT_TRUE (player.hasEnded());
    EXPECT_EQ (started, 2);
}

TEST_F (VideoPlayerTest, AMoveAfterAnEndNotYetHandledPlaysOnFromThere)
{
    ASSERT_TRUE (player.load (makeVideo (75)).wasOk());
    ASSERT_TRUE (runUntil ([&] { return player.isVideoReady(); }, 10000));
    const auto endsBefore = MediaFixtures::countEndsOfStreamPosted();
    player.play();
    ASSERT_TRUE (runUntil ([&] { return player.getPlayPosition() > 0.0; }, 5000));

    // The message thread stays busy (nothing pumped) while the video reaches its end, so its
    // end of stream waits on the bus.
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;

    while (MediaFixtures::countEndsOfStreamPosted() == endsBefore && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (5);

    ASSERT_GT (MediaFixtures::countEndsOfStreamPosted(), endsBefore) << "the video never reached its end";

    // A jump moves it and it plays on from there: the old end does not stop it. (A fifth of a
    // second past the position asked for, the moved stream plays and the bus has been polled.)
    player.setPlayPosition (0.5);
    player.play();
    EXPECT_TRUE (runUntil ([&] { return player.getPlayPosition() > 0.7 || player.hasEnded(); }, 5000));
    EXPECT_TRUE (player.isPlaying());
    EXPECT_FALSE (player.hasEnded());
    EXPECT_EQ (stopped, 0);
    EXPECT_GT (player.getPlayPosition(), 0.5);
}

TEST_F (VideoPlayerTest, AVideoWithSoundPlaysWithoutASoundCard)
{
    // This machine has no sound card: the sound track must not keep the picture from playing.
    auto file = MediaFixtures::makeAvi (folder, "sound.avi", videoRed, 320, 240, 25, 25, true);
    ASSERT_TRUE (file.existsAsFile());

    ASSERT_TRUE (player.load (file).wasOk());
    ASSERT_TRUE (runUntil ([&] { return player.isVideoReady(); }, 10000));
    EXPECT_NEAR (player.getVideoDuration(), 1.0, 0.1);

    player.play();
    EXPECT_TRUE (runUntil ([&] { return MediaFixtures::isNear (centreColour(), videoRed); }, 3000));
    EXPECT_TRUE (runUntil ([&] { return stopped == 1; }, 10000));
    EXPECT_TRUE (player.hasEnded());
}

TEST_F (VideoPlayerTest, MovesToAPositionAndShowsTheFrameThere)
{
    auto file = MediaFixtures::makeTwoColourAvi (folder, "red-blue.avi", videoRed, videoBlue, 320, 240, 25);
    ASSERT_TRUE (file.existsAsFile());
    ASSERT_TRUE (player.load (file).wasOk());
    ASSERT_TRUE (runUntil ([&] { return player.isVideoReady(); }, 10000));
    const auto length = player.getVideoDuration();
    ASSERT_NEAR (length, 2.0, 0.05);

    // Paused throughout; a move at (or within a frame or so of) the end ends it on its last frame.
    struct Case { double target; double position; bool ended; juce::Colour shows; };
    const Case cases[] = {
        { 1.5, 1.5, false, videoBlue }, { 0.2, 0.2, false, videoRed }, { -3.0, 0.0, false, videoRed },
        { 5.0, length, true, videoBlue }, { 0.5, 0.5, false, videoRed }, { length - 0.02, length, true, videoBlue },
        { 1.2, 1.2, false, videoBlue },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.target);
        player.setPlayPosition (c.target);
        EXPECT_EQ (player.hasEnded(), c.ended);
        EXPECT_NEAR (player.getPlayPosition(), c.position, 0.05);
        EXPECT_TRUE (runUntil ([&] { return MediaFixtures::isNear (centreColour(), c.shows); }, 5000));
        EXPECT_TRUE (runUntil ([&] { return std::abs (player.getPlayPosition() - c.position) < 0.05; }, 5000))
            << player.getPlayPosition();
        EXPECT_FALSE (player.isPlaying());
    }

    EXPECT_EQ (started, 0);
    EXPECT_EQ (stopped, 0);

    // While it plays, a move to its end stops it there.
    player.play();
    player.setPlayPosition (length);
    EXPECT_FALSE (player.isPlaying());
    EXPECT_TRUE (player.hasEnded());
    EXPECT_EQ (stopped, 1);
}

TEST_F (VideoPlayerTest, OpeningAndMovingLeaveTheWaitingToTheMediaWorker)
{
    auto file = MediaFixtures::makeTwoColourAvi (folder, "red-blue.avi", videoRed, videoBlue, 320, 240, 25);
    auto blueFile = MediaFixtures::makeAvi (folder, "blue.avi", videoBlue, 320, 240, 25);
    ASSERT_TRUE (file.existsAsFile() && blueFile.existsAsFile());

    // With the worker busy, the open is only asked for: nothing is decoded or shown yet, and the
    // state asked for answers at once.
    MediaFixtures::MediaWorkerHold opening (file);
    ASSERT_TRUE (player.load (file).wasOk());
    player.setPlayPosition (0.2);
    EXPECT_TRUE (player.isVideoOpen());
    EXPECT_FALSE (player.isVideoReady());
    EXPECT_EQ (player.getPlayPosition(), 0.2);
    velmora::test::pumpFor (300);
    EXPECT_EQ (centreColour().getAlpha(), 0);
    EXPECT_EQ (player.getVideoDuration(), 0.0);

    opening.release();
    ASSERT_TRUE (runUntil ([&] { return player.isVideoReady() && MediaFixtures::isNear (centreColour(), videoRed); }, 10000));
    EXPECT_NEAR (player.getPlayPosition(), 0.2, 0.05);

    // A move: its frame comes when the worker has made it; the picture of before stays meanwhile.
    {
        MediaFixtures::MediaWorkerHold moving (file);
        player.setPlayPosition (1.5);
        EXPECT_EQ (player.getPlayPosition(), 1.5);
        velmora::test::pumpFor (300);
        EXPECT_TRUE (MediaFixtures::isNear (centreColour(), videoRed));
    }

    EXPECT_TRUE (runUntil ([&] { return MediaFixtures::isNear (centreColour(), videoBlue); }, 5000));

    // Another file: the last picture stays until the new file's first frame replaces it.
    player.setPlayPosition (0.0);
    ASSERT_TRUE (runUntil ([&] { return MediaFixtures::isNear (centreColour(), videoRed); }, 5000));
    {
        MediaFixtures::MediaWorkerHold replacing (blueFile);
        ASSERT_TRUE (player.load (blueFile).wasOk());
        player.play();
        EXPECT_TRUE (player.isPlaying());
        velmora::test::pumpFor (300);
        EXPECT_TRUE (MediaFixtures::isNear (centreColour(), videoRed));
    }

    EXPECT_TRUE (runUntil ([&] { return MediaFixtures::isNear (centreColour(), videoBlue); }, 10000));
    EXPECT_TRUE (runUntil ([&] { return player.getPlayPosition() > 0.2; }, 5000));
}

TEST_F (VideoPlayerTest, ClosingAPlayingVideoReportsStoppedAndClearsThePicture)
{
    ASSERT_TRUE (player.load (makeVideo (75)).wasOk());
    player.play();
    ASSERT_TRUE (runUntil ([&] { return MediaFixtures::isNear (centreColour(), videoRed); }, 10000));

    player.closeVideo();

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
    ASSERT_TRUE (runUntil ([&] { return MediaFixtures::isNear (centreColour(), videoRed); }, 10000));

    auto image = velmora::test::snapshot (player);
    EXPECT_TRUE (MediaFixtures::isNear (image.getPixelAt (170, 120), videoRed));
    EXPECT_TRUE (MediaFixtures::isNear (image.getPixelAt (470, 120), videoRed));
    EXPECT_EQ (image.getPixelAt (150, 120).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (490, 120).getAlpha(), 0);
}

TEST_F (VideoPlayerTest, AVideoWhoseOpeningStallsHoldsNotTheNextOne)
{
    const auto stalled = MediaFixtures::makeAvi (folder, "leased.avi", videoRed, 320, 240, 25);
    const auto local = MediaFixtures::makeAvi (folder, "local.avi", videoBlue, 320, 240, 50);
    ASSERT_TRUE (stalled.existsAsFile() && local.existsAsFile());

    // Every open of the first video waits in the kernel, as on storage that stopped answering.
    velmora::test::LeasedFile lease (stalled);
    ASSERT_TRUE (lease.isHeld()) << "the kernel gave no lease on the test's own file";

    ASSERT_TRUE (player.load (stalled).wasOk());
    player.play();
    ASSERT_TRUE (runUntil ([&] { return lease.hasWaitingOpen(); }, 20000)) << "video A was never opened";

    const auto askedAt = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE (player.load (local).wasOk());
    player.play();
    ASSERT_TRUE (runUntil ([&] { return MediaFixtures::isNear (centreColour(), videoBlue); }, 20000))
        << "video B's frames waited behind A; " << velmora::test::saveSnapshot (player, "stalled-then-local").getFullPathName();
    std::printf ("[ measured ] video B's first frame shown %.0f ms after it was asked for while A's open waited\n",
                 juce::Time::getMillisecondCounterHiRes() - askedAt);

    EXPECT_TRUE (runUntil ([&] { return player.getPlayPosition() > 0.2; }, 20000)) << "video B does not play";
    EXPECT_TRUE (lease.hasWaitingOpen()) << "A no longer stalls: the test proves nothing";

    // Asked for again while its open still waits, A queues behind itself and shows nothing yet.
    ASSERT_TRUE (player.load (stalled).wasOk());
    velmora::test::pumpFor (300);
    EXPECT_FALSE (player.isVideoReady());

    // The storage answers again: A's opens go on, and the one asked for last shows.
    lease.release();
    EXPECT_TRUE (runUntil ([&] { return player.isVideoReady() && MediaFixtures::isNear (centreColour(), videoRed); }, 20000));
}
