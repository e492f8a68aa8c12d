// The built program shows pictures from real life: copies cut short by a full stick or a broken
// download, headers that lie about the size, the largest photographs allowed. Each is the media
// of an event played with Space and reached with Down, as an operator runs a show.

#include <gtest/gtest.h>

#include "show/core/PictureDecoder.h"
#include "show/core/ProjectFile.h"
#include "tests/support/core/EventLists.h"
#include "tests/support/core/EventTestHelpers.h"
#include "tests/support/core/PictureFiles.h"
#include "tests/support/core/ProcessMemory.h"
#include "tests/support/MainLayoutPlacement.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/ProgramWithRemoteTest.h"
#include "tests/support/ShippedLayoutAreas.h"

#include <csignal>

using namespace velmora::test;
using namespace velmora::test::ProcessMemory;
namespace PF = velmora::test::PictureFiles;

namespace
{
    const juce::Colour slideOrange (0xFFF08020);
    const juce::Colour background (0xFF000000);
}

class DamagedPictureProgram : public ProgramWithRemoteTest
{
protected:
    ::testing::AssertionResult playFromTheStart()
    {
        if (! connectBrowser())
            return ::testing::AssertionFailure() << "no remote";

        // A click on the countdown first, as an operator's hand does before the first key.
        if (! mainWindow->clickAt (layoutToWindow (mainWindow->getBounds(), ShippedLayoutAreas::countdownLabel.getCentre()))
            || ! mainWindow->pressKey ("space") || ! browser->waitFor ("Transport=start", reactionMs))
            return ::testing::AssertionFailure() << "Space did not start the show";

        return ::testing::AssertionSuccess();
    }

    /** Starts the program with a show of one long event, whose media is a PNG of the kind with
        as many pixels as a picture may have: orange, its lower half see-through where it can be.
    */
    ::testing::AssertionResult startWithTheLargestPicture (const juce::File& folder, PF::Kind kind)
    {
        static_assert (16000LL * 10000 == PictureDecoder::maxPixels);
        const auto largest = PF::write (folder, "largest.png", PF::make (kind, 16000, 10000, slideOrange, slideOrange.withAlpha (0.5f)));
        const auto project = folder.getChildFile ("largest.VLMprj");

        if (! largest.existsAsFile() || ! ProjectFile::writeFile (project, makeMediaEvents ({ { 600, "Largest", largest } })).wasOk())
            return ::testing::AssertionFailure() << "the picture or the project could not be written";

        return startProgram ({ project.getFullPathName() });
    }

    /** Waits until the centre of the video window shows the colour; the last picture on failure. */
    ::testing::AssertionResult waitForCentre (ProgramWindow& window, juce::Colour colour, const juce::String& name,
                                              int timeoutMs = reactionMs)
    {
        const auto image = window.captureUntil ([&] (const juce::Image& picture)
        {
            return picture.isValid() && isNear (picture.getPixelAt (picture.getWidth() / 2, picture.getHeight() / 2), colour, 24);
        }, timeoutMs);

        if (image.isValid() && isNear (image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2), colour, 24))
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "the video window does not show " << colour.toDisplayString (false) << "; "
                                             << (image.isValid() ? saveImage (image, name).getFullPathName() : "no picture of it");
    }
};

TEST_F (DamagedPictureProgram, EveryDamagedPictureCountsAsMissingAndTheShowGoesOn)
{
    TempFolder temp;
    const auto slide = PF::write (temp.folder, "slide.png", PF::make (PF::Kind::png, 64, 36, slideOrange, slideOrange));
    ASSERT_TRUE (slide.existsAsFile());

    // A good slide, then a damaged picture, for each damaged picture; then an event without one.
    const auto damaged = PF::makeDamaged();
    std::vector<MediaEvent> show;

    for (auto& d : damaged)
    {
        const auto file = PF::write (temp.folder, d.fileName, d.bytes);
        ASSERT_TRUE (file.existsAsFile());
        show.push_back ({ 600, "Slide", slide });
        show.push_back ({ 600, d.what, file });
    }

    show.push_back ({ 600, "End", {} });
    const auto project = temp["damaged.VLMprj"];
    ASSERT_TRUE (ProjectFile::writeFile (project, makeMediaEvents (show)).wasOk());

    ASSERT_TRUE (startProgram ({ project.getFullPathName() }));
    ASSERT_TRUE (playFromTheStart());

    ProgramWindow videoWindow (program.getPid(), "Velmora - Video Output", reactionMs);
    ASSERT_TRUE (videoWindow.isValid()) << "the video window did not show";

    for (size_t i = 0; i < damaged.size(); ++i)
    {
        SCOPED_TRACE (damaged[i].what);
        const auto slideEvent = "Event=" + juce::String (2 * i + 1), damagedEvent = "Event=" + juce::String (2 * i + 2);

        ASSERT_TRUE (browser->waitFor (slideEvent, reactionMs)) << "the show never reached the slide before it";
        ASSERT_TRUE (waitForCentre (videoWindow, slideOrange, "before-" + damaged[i].fileName));

        // The damaged picture replaces the slide by the window's background, as a missing file
        // does, and the program lives on.
        ASSERT_TRUE (mainWindow->pressKey ("Down"));
        ASSERT_TRUE (browser->waitFor (damagedEvent, reactionMs)) << "Down did not move to the damaged picture";
        ASSERT_TRUE (waitForCentre (videoWindow, background, "at-" + damaged[i].fileName));
        ASSERT_TRUE (program.isRunning());

        ASSERT_TRUE (mainWindow->pressKey ("Down"));
    }

    // The show's clock goes on ticking after all of them.
    ASSERT_TRUE (browser->waitFor ("Event=" + juce::String (2 * damaged.size() + 1), reactionMs));
    const auto before = lastRemoteValue ("Line5=");
    ASSERT_TRUE (runUntil ([&] { return lastRemoteValue ("Line5=") != before; }, reactionMs)) << "the clock stopped";
    EXPECT_EQ (lastRemoteValue ("Transport="), "start");

    // None of them took the machine's memory: the program's peak stayed far below what the
    // smallest of the lying sizes (8000 x 8000, 192 MB decoded) would take.
    const auto peak = statusKilobytes (program.getPid(), "VmHWM");
    ASSERT_GT (peak, 0);
    EXPECT_LT (peak, 400 * 1024) << "the program's memory rose to " << megabytes (peak);
    std::cout << "peak memory of the program through the damaged pictures: " << megabytes (peak) << std::endl;
}

TEST_F (DamagedPictureProgram, TheLargestPictureAllowedShows)
{
    // Opaque: 3 bytes a pixel, 480 MB decoded.
    TempFolder temp;
    ASSERT_TRUE (startWithTheLargestPicture (temp.folder, PF::Kind::png));
    ASSERT_TRUE (playFromTheStart());

    ProgramWindow videoWindow (program.getPid(), "Velmora - Video Output", reactionMs);
    ASSERT_TRUE (videoWindow.isValid()) << "the video window did not show";
    // Decoding 160 million pixels takes seconds on a quiet machine, many times that on one busy
    // with a whole test run.
    ASSERT_TRUE (waitForCentre (videoWindow, slideOrange, "largest-picture", 6 * reactionMs));
    std::cout << "peak memory of the program showing the largest picture allowed: "
              << megabytes (statusKilobytes (program.getPid(), "VmHWM")) << std::endl;
}

TEST_F (DamagedPictureProgram, SigtermWhileTheLargestPictureAllowedIsDecodedEndsTheProgramWithinTwoSeconds)
{
    // With transparency: 4 bytes a pixel, 640 MB decoded.
    TempFolder temp;
    ASSERT_TRUE (startWithTheLargestPicture (temp.folder, PF::Kind::pngWithAlpha));

    const auto pid = program.getPid();
    const auto before = statusKilobytes (pid, "VmRSS");
    ASSERT_GT (before, 0);
    ASSERT_TRUE (playFromTheStart());

    // The decoding is under way once a quarter of the picture's memory has been written.
    const juce::int64 pictureKilobytes = 16000LL * 10000 * 4 / 1024;
    juce::int64 during = 0;
    ASSERT_TRUE (runUntil ([&] { during = statusKilobytes (pid, "VmRSS"); return during > before + pictureKilobytes / 4; },
                           reactionMs))
        << "the picture was never decoded: " << megabytes (during) << " after " << megabytes (before);
    program.sendSignal (SIGTERM);
    const auto atSignal = statusKilobytes (pid, "VmRSS");

    const int boundMs = 2000 * velmora::test::slowdown();
    EXPECT_EQ (program.waitForExit (boundMs), 0) << "the program did not end within " << boundMs << " ms of SIGTERM";
    EXPECT_FALSE (getSettingsFolder().getChildFile ("CrashLog.txt").exists());
    std::cout << "memory when SIGTERM came: " << megabytes (atSignal) << " (" << megabytes (before) << " before the show)" << std::endl;

    // It came while the picture was being decoded, not after.
    EXPECT_LT (atSignal, before + pictureKilobytes * 9 / 10) << "the decoding had ended before SIGTERM came";
}
