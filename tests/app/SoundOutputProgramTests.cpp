// The built program on a machine whose sound output is missing or cannot be opened: it says so
// once, in an "Error!" message and on standard error, and runs the show on without sound.

#include <gtest/gtest.h>

#include "show/core/ProjectFile.h"
#include "tests/support/core/EventLists.h"
#include "tests/support/core/EventTestHelpers.h"
#include "tests/support/MainLayoutPlacement.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/ProgramWindow.h"
#include "tests/support/ProgramWithRemoteTest.h"
#include "tests/support/RealProgram.h"
#include "tests/support/ShippedLayoutAreas.h"

#include <csignal>

using namespace velmora::test;

namespace
{
    const juce::Colour pictureGreen (0xFF10E010);
    const juce::Colour videoBlue (0xFF1010E0);
    const juce::String messageStart ("No sound output: ");
    const juce::String messageEnd (". Audio events will be silent.");

    /** The lines of the program's standard error that report a missing sound output. */
    juce::StringArray soundMessages (const RealProgram& program)
    {
        juce::StringArray found;

        for (auto& line : juce::StringArray::fromLines (program.getErrorOutput()))
            if (line.startsWith (messageStart))
                found.add (line);

        return found;
    }

    juce::Colour centreOf (const juce::Image& image)
    {
        return image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2);
    }
}

/** The real program, its own settings without the web remote, started with one of the tests'
    sound configurations.
*/
class SoundOutputProgram : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        writeSettings ({ { "EnableWebserver", "0" } });
    }

    static inline const int reactionMs = 15000 * velmora::test::slowdown();
};

TEST_F (SoundOutputProgram, AMissingSoundOutputIsNamedOnceWithItsReasonAndAnOpenOneIsNotMentioned)
{
    struct Case
    {
        const char* configuration;
        const char* reason;   // empty: a sound output opens, nothing is said
    };

    const Case cases[] = {
        { "unopenable-output.conf", "the device \"Sound card that is not there\" cannot be opened (" },  // listed, cannot open
        { "no-output.conf", "no sound device was found" },   // no device at all
        { "paced-output.conf", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.configuration);
        const bool missing = *c.reason != 0;

        juce::StringPairArray environment;
        environment.set ("ALSA_CONFIG_PATH", getSoundConfiguration (c.configuration).getFullPathName());

        RealProgram program;
        ASSERT_TRUE (program.start ({}, environment));
        ProgramWindow window (program.getPid(), "Velmora", reactionMs);
        ASSERT_TRUE (window.isValid()) << "the main window did not show";

        // The line is written during the start-up, before the window shows.
        const auto lines = soundMessages (program);

        if (missing)
        {
            ASSERT_EQ (lines.size(), 1) << program.getErrorOutput();
            EXPECT_TRUE (lines[0].endsWith (messageEnd)) << lines[0];
            EXPECT_TRUE (lines[0].contains (c.reason)) << lines[0];
            EXPECT_FALSE (lines[0].contains (".. ") || lines[0].contains ("!.")) << lines[0];

            const auto shown = window.captureUntil ([] (const juce::Image& image) { return ! findErrorPanel (image).isEmpty(); },
                                                    reactionMs);
            EXPECT_FALSE (findErrorPanel (shown).isEmpty())
                << "no \"Error!\" message showed; " << saveImage (shown, juce::String ("sound-missing-") + c.configuration).getFullPathName();
        }
        else
        {
            EXPECT_EQ (lines.size(), 0) << program.getErrorOutput();

            // The message would be posted during the start-up and shown right after it: a fixed
            // pause, then a check that none came.
            ASSERT_TRUE (window.captureUntil ([] (const juce::Image& image) { return image.isValid(); }, reactionMs).isValid());
            pumpFor (1500);
            const auto image = window.capture();
            EXPECT_TRUE (findErrorPanel (image).isEmpty())
                << "a message showed with a sound output that opens; " << saveImage (image, "sound-opens").getFullPathName();
        }

        program.sendSignal (SIGINT);
        EXPECT_EQ (program.waitForExit (15000), 0);
        EXPECT_EQ (soundMessages (program).size(), missing ? 1 : 0) << program.getErrorOutput();
    }
}

class SoundlessShowProgram : public ProgramWithRemoteTest
{
};

TEST_F (SoundlessShowProgram, WithASoundOutputThatCannotOpenTheShowPlaysItsPictureAndVideoAfterOneMessage)
{
    TempFolder temp;
    const auto picture = MediaFiles::makePng (temp.folder, "green.png", 320, 240, pictureGreen);
    // 4 s with a tone beside it (the tone goes to the sound output the program has, or to none).
    const auto clip = MediaFiles::makeAvi (temp.folder, "blue.avi", videoBlue, 320, 240, 100, 25, true);
    ASSERT_TRUE (picture.existsAsFile());
    ASSERT_TRUE (clip.existsAsFile()) << "gst-launch-1.0 could not make the clip";

    const auto project = temp["show.VLMprj"];
    // The picture stands for 8 s: on a loaded machine finding the output window and the first
    // captures can take seconds, and a shorter event would be over before the test looked.
    ASSERT_TRUE (ProjectFile::writeFile (project, velmora::test::makeMediaEvents ({ { 8, "Picture", picture },
                                                                                   { 4, "Clip", clip } })).wasOk());

    juce::StringPairArray environment;
    environment.set ("ALSA_CONFIG_PATH", getSoundConfiguration ("unopenable-output.conf").getFullPathName());
    ASSERT_TRUE (startProgram ({ project.getFullPathName() }, true, environment));
    ASSERT_TRUE (connectBrowser());

    const auto withMessage = mainWindow->captureUntil ([] (const juce::Image& image) { return ! findErrorPanel (image).isEmpty(); },
                                                       reactionMs);
    const auto panel = findErrorPanel (withMessage);
    ASSERT_FALSE (panel.isEmpty()) << "no \"Error!\" message showed; "
                                   << saveImage (withMessage, "soundless-show-start").getFullPathName();
    saveImage (withMessage, "soundless-show-message");

    // Its OK button is centred at the foot of the panel.
    ASSERT_TRUE (mainWindow->clickAt ({ panel.getCentreX(), panel.getBottom() - panel.getHeight() / 8 }));
    const auto closed = mainWindow->captureUntil ([] (const juce::Image& image) { return findErrorPanel (image).isEmpty(); },
                                                  reactionMs);

    ASSERT_TRUE (findErrorPanel (closed).isEmpty()) << "OK at " << panel.getCentreX() << ", " << panel.getBottom() - panel.getHeight() / 8
                                                    << " in the panel " << panel.toString() << " did not close the message; "
                                                    << saveImage (closed, "soundless-show-not-closed").getFullPathName();

    ASSERT_TRUE (mainWindow->clickAt (layoutToWindow (mainWindow->getBounds(), ShippedLayoutAreas::countdownLabel.getCentre())));
    ASSERT_TRUE (mainWindow->pressKey ("space"));
    ASSERT_TRUE (browser->waitFor ("Transport=start", reactionMs)) << "Space did not start the show";

    ProgramWindow videoWindow (program.getPid(), "Velmora - Video Output", reactionMs);
    ASSERT_TRUE (videoWindow.isValid()) << "the video window did not show";

    const auto pictureShown = videoWindow.captureUntil ([] (const juce::Image& image)
                                                        { return image.isValid() && isNear (centreOf (image), pictureGreen, 24); },
                                                        reactionMs);
    EXPECT_TRUE (pictureShown.isValid() && isNear (centreOf (pictureShown), pictureGreen, 24))
        << "the picture did not show; " << saveImage (pictureShown, "soundless-show-picture").getFullPathName();

    const auto videoShown = videoWindow.captureUntil ([] (const juce::Image& image)
                                                      { return image.isValid() && isNear (centreOf (image), videoBlue, 24); },
                                                      reactionMs);
    EXPECT_TRUE (videoShown.isValid() && isNear (centreOf (videoShown), videoBlue, 24))
        << "the video did not play; " << saveImage (videoShown, "soundless-show-video").getFullPathName();

    // The clock ran on into the video's event, and the message did not come again.
    EXPECT_TRUE (browser->waitFor ("Line5=00:00:09", reactionMs)) << "the clock did not reach the video's event";
    const auto afterShow = mainWindow->capture();
    EXPECT_TRUE (findErrorPanel (afterShow).isEmpty()) << saveImage (afterShow, "soundless-show-end").getFullPathName();

    quitProgram();
    EXPECT_EQ (soundMessages (program).size(), 1) << program.getErrorOutput();
}
