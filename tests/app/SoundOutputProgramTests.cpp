// The built program on a machine whose sound output is missing or cannot be opened: it says so
// once, in an "Error!" message and on standard error, and runs the show on without sound.

#include <gtest/gtest.h>

#include "show/core/ProjectFile.h"
#include "tests/support/core/EventLists.h"
#include "tests/support/core/EventTestHelpers.h"
#include "tests/support/MainLayoutPlacement.h"
#include "tests/support/ProgramWindow.h"
#include "tests/support/ProgramWithRemoteTest.h"
#include "tests/support/RealProgram.h"
#include "tests/support/ShippedLayoutAreas.h"

#include <csignal>
#include <vector>

using namespace velmora::test;

namespace
{
    const juce::Colour errorPanelRed (0xFFC02020);
    const juce::Colour pictureGreen (0xFF10E010);
    const juce::Colour videoBlue (0xFF1010E0);
    const juce::String messageStart ("No sound output: ");
    const juce::String messageEnd (". Audio events will be silent.");

    bool isNear (juce::Colour actual, juce::Colour expected)
    {
        return std::abs ((int) actual.getRed() - (int) expected.getRed()) <= 24
            && std::abs ((int) actual.getGreen() - (int) expected.getGreen()) <= 24
            && std::abs ((int) actual.getBlue() - (int) expected.getBlue()) <= 24;
    }

    /** The longest run of neighbouring indices whose count reaches the least. */
    juce::Range<int> longestRun (const std::vector<int>& counts, int least)
    {
        juce::Range<int> longest, current;

        for (int i = 0; i < (int) counts.size(); ++i)
        {
            current = counts[(size_t) i] >= least ? (current.isEmpty() ? juce::Range<int> (i, i + 1) : current.withEnd (i + 1))
                                                  : juce::Range<int>();

            if (current.getLength() > longest.getLength())
                longest = current;
        }

        return longest;
    }

    /** Where the error dialog's red panel shows in a picture of the main window (empty when it
        does not): the longest band of rows red over a long stretch, and in it the columns red
        over most of the band. The red digits of the clocks have edges of that colour too, in
        bands of their own.
    */
    juce::Rectangle<int> findErrorPanel (const juce::Image& image)
    {
        if (! image.isValid())
            return {};

        std::vector<int> rows ((size_t) image.getHeight());

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                rows[(size_t) y] += isNear (image.getPixelAt (x, y), errorPanelRed) ? 1 : 0;

        const auto down = longestRun (rows, 150);

        if (down.getLength() < 100)
            return {};

        std::vector<int> columns ((size_t) image.getWidth());

        for (int y = down.getStart(); y < down.getEnd(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                columns[(size_t) x] += isNear (image.getPixelAt (x, y), errorPanelRed) ? 1 : 0;

        const auto across = longestRun (columns, down.getLength() / 2);
        return { across.getStart(), down.getStart(), across.getLength(), down.getLength() };
    }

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

    /** A 320 x 240 picture of one colour. */
    juce::File makePicture (const juce::File& file, juce::Colour colour)
    {
        juce::Image image (juce::Image::RGB, 320, 240, true);
        image.clear (image.getBounds(), colour);
        juce::PNGImageFormat png;
        juce::FileOutputStream out (file);

        if (! out.openedOk() || ! png.writeImageToStream (image, out))
            return {};

        return file;
    }

    /** A 4 s Motion-JPEG AVI of one colour with a tone beside it (the tone goes to the sound
        output the program has, or to none).
    */
    juce::File makeClipWithSound (const juce::File& file, juce::Colour colour)
    {
        const juce::StringArray command { "gst-launch-1.0", "-q",
            "videotestsrc", "pattern=solid-color", "foreground-color=0x" + colour.toDisplayString (true), "num-buffers=100",
            "!", "video/x-raw,width=320,height=240,framerate=25/1", "!", "jpegenc", "!", "avimux", "name=mux",
            "!", "filesink", "location=" + file.getFullPathName(),
            "audiotestsrc", "num-buffers=173", "!", "audio/x-raw,format=S16LE,rate=44100,channels=2", "!", "mux." };

        juce::ChildProcess process;

        if (! process.start (command, 0) || ! process.waitForProcessToFinish (30000) || process.getExitCode() != 0)
            return {};

        return file;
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

    static constexpr int reactionMs = 15000;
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
        { "null-output.conf", "" },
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
    const auto picture = makePicture (temp["green.png"], pictureGreen);
    const auto clip = makeClipWithSound (temp["blue.avi"], videoBlue);
    ASSERT_TRUE (picture.existsAsFile());
    ASSERT_TRUE (clip.existsAsFile()) << "gst-launch-1.0 could not make the clip";

    const auto project = temp["show.VLMprj"];
    ASSERT_TRUE (ProjectFile::writeFile (project, velmora::test::makeMediaEvents ({ { 2, "Picture", picture },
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
                                                        { return image.isValid() && isNear (centreOf (image), pictureGreen); },
                                                        reactionMs);
    EXPECT_TRUE (pictureShown.isValid() && isNear (centreOf (pictureShown), pictureGreen))
        << "the picture did not show; " << saveImage (pictureShown, "soundless-show-picture").getFullPathName();

    const auto videoShown = videoWindow.captureUntil ([] (const juce::Image& image)
                                                      { return image.isValid() && isNear (centreOf (image), videoBlue); },
                                                      reactionMs);
    EXPECT_TRUE (videoShown.isValid() && isNear (centreOf (videoShown), videoBlue))
        << "the video did not play; " << saveImage (videoShown, "soundless-show-video").getFullPathName();

    // The clock ran on into the video's event, and the message did not come again.
    EXPECT_TRUE (browser->waitFor ("Line5=00:00:03", reactionMs)) << "the clock did not reach the video's event";
    const auto afterShow = mainWindow->capture();
    EXPECT_TRUE (findErrorPanel (afterShow).isEmpty()) << saveImage (afterShow, "soundless-show-end").getFullPathName();

    quitProgram();
    EXPECT_EQ (soundMessages (program).size(), 1) << program.getErrorOutput();
}
