// The built program plays a video event as an operator runs it: started with a project, Space
// pressed on its window, the video output window read back as pixels.

#include <gtest/gtest.h>

#include "show/core/ProjectFile.h"
#include "tests/app/StalledFileEnvironment.h"
#include "tests/support/core/EventLists.h"
#include "tests/support/core/EventTestHelpers.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/ProgramWithRemoteTest.h"

using namespace velmora::test;

namespace
{
    const juce::Colour firstRed (0xFFE01010);
    const juce::Colour lastBlue (0xFF1010E0);

    /** A 2 s Motion-JPEG AVI: one second of red, then one second of blue. */
    juce::File makeRedThenBlueClip (const juce::File& folder, const juce::String& name)
    {
        return MediaFiles::makeTwoColourAvi (folder, name, firstRed, lastBlue, 320, 240, 25);
    }
}

class VideoEventProgram : public ProgramWithRemoteTest
{
};

TEST_F (VideoEventProgram, AVideoShorterThanItsEventShowsItsLastFrameLateInTheEvent)
{
    TempFolder temp;
    const auto clip = makeRedThenBlueClip (temp.folder, "red-blue.avi");
    ASSERT_TRUE (clip.existsAsFile()) << "gst-launch-1.0 could not make the clip";

    const auto project = temp["clip.VLMprj"];
    ASSERT_TRUE (ProjectFile::writeFile (project, velmora::test::makeMediaEvents ({ { 5, "Clip", clip } })).wasOk());

    ASSERT_TRUE (startProgram ({ project.getFullPathName() }));
    ASSERT_TRUE (connectBrowser());
    ASSERT_TRUE (startShowWithSpace());

    ProgramWindow videoWindow (program.getPid(), "Velmora - Video Output", reactionMs);
    ASSERT_TRUE (videoWindow.isValid()) << "the video window did not show";

    // At 4 s and 5 s of the 5 s event the clip, long over, shows its last frame: it neither
    // started over nor went black.
    for (auto second : { "00:00:04", "00:00:05" })
    {
        SCOPED_TRACE (second);
        ASSERT_TRUE (browser->waitFor (juce::String ("Line5=") + second, reactionMs)) << "the clock never read " << second;

        const auto image = videoWindow.capture();
        ASSERT_TRUE (image.isValid());
        const auto centre = image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2);
        EXPECT_TRUE (isNear (centre, lastBlue, 24))
            << "the video window shows " << centre.toDisplayString (false) << " at " << second << "; "
            << saveImage (image, juce::String ("video-event-at-") + second).getFullPathName();
    }
}

TEST_F (VideoEventProgram, QuittingWhileAVideoOnASourceThatNeverAnswersIsOpeningEndsWithinTwoSeconds)
{
    TempFolder temp;
    const auto clip = makeRedThenBlueClip (temp.folder, "on-a-stalled-mount.avi");
    ASSERT_TRUE (clip.existsAsFile()) << "gst-launch-1.0 could not make the clip";
    const auto stalled = temp["reads-stalled"];

    const auto project = temp["stalled.VLMprj"];
    ASSERT_TRUE (ProjectFile::writeFile (project, velmora::test::makeMediaEvents ({ { 5, "Clip", clip } })).wasOk());

    // Every read of the clip waits for ever, as on a network mount whose server stopped answering.
    ASSERT_TRUE (startProgram ({ project.getFullPathName() }, true, stalledFileEnvironment (clip, stalled)));
    ASSERT_TRUE (connectBrowser());
    ASSERT_TRUE (startShowWithSpace());
    ASSERT_TRUE (runUntil ([&] { return stalled.exists(); }, reactionMs)) << "the clip was never read";

    // The show goes on meanwhile: the video waits, not the clock.
    ASSERT_TRUE (browser->waitFor ("Line5=00:00:01", reactionMs)) << "the clock stopped while the video opened";

    program.sendSignal (SIGINT);
    const int boundMs = 2000 * velmora::test::slowdown();
    EXPECT_EQ (program.waitForExit (boundMs), 0) << "the program did not end within " << boundMs << " ms of being asked to quit";
    EXPECT_FALSE (getSettingsFolder().getChildFile ("CrashLog.txt").exists());
}
