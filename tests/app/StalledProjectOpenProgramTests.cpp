// The built program opening a project whose media file sits on storage that stopped answering
// (the tests' preload makes every stat and open of that file wait for ever): at start from the
// command line and through File -> Open, the window shows, the project opens and the show runs.
// The "Missing files!" question counts the silent file as missing, and it behaves as it does for
// a file that is really missing: it comes, OK opens the folder chooser, Cancel does nothing.

#include <gtest/gtest.h>

#include "show/core/ProjectFile.h"
#include "tests/app/StalledFileEnvironment.h"
#include "tests/support/core/EventLists.h"
#include "tests/support/core/EventTestHelpers.h"
#include "tests/support/MainLayoutPlacement.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/OperatorDesktop.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/ProgramWithRemoteTest.h"
#include "tests/support/ShippedLayoutAreas.h"

#include <csignal>

using namespace velmora::test;

namespace
{
    const juce::String openChooserTitle = "Open Project";
    const juce::String locateChooserTitle = "Set directory to locate missing files";

    struct OpenCase
    {
        const char* name;
        bool byFileOpen;   // opened through File -> Open and its chooser; else named on the command line
        bool stalls;       // the media file's stat and open wait for ever; else the file does not exist
        bool answerOk;     // the question answered OK (the folder chooser comes; it is cancelled); else Cancel
    };

    const OpenCase openCases[] = {
        { "AtStartAFileThatStallsThenCancel", false, true, false },
        { "ByFileOpenAFileThatStallsThenOk", true, true, true },
        { "AtStartAMissingFileThenOk", false, false, true },
        { "ByFileOpenAMissingFileThenCancel", true, false, false },
    };

    void PrintTo (const OpenCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    /** True when the picture of the main window shows the dialog window asking a question: its
        title bar, and its panel between the OK and Cancel buttons.
    */
    bool showsQuestion (const juce::Image& image, juce::Rectangle<int> windowBounds)
    {
        return areaHasColour (image, layoutToWindow (windowBounds, ShippedLayoutAreas::dialogTitleBarSample),
                              ShippedLayoutAreas::dialogTitleBarColour, 6)
            && areaHasColour (image, layoutToWindow (windowBounds, ShippedLayoutAreas::questionGapSample),
                              ShippedLayoutAreas::questionPanelColour, 6);
    }

    /** The OK (true) or Cancel button of a question, in the main window. The dialog of 400 x 200
        shows at 1.5 times its size, centred on the layout; its buttons stand 40 pixels above its
        foot, OK 40 pixels from its left, Cancel 40 from its right, each 120 x 30.
    */
    juce::Point<int> questionButton (juce::Rectangle<int> windowBounds, bool ok)
    {
        const juce::Point<float> centreInDialog { ok ? 100.0f : 300.0f, 175.0f };
        const auto dialogTopLeft = ShippedLayoutAreas::layoutCentre - juce::Point<float> (300.0f, 150.0f);
        return layoutToWindow (windowBounds, dialogTopLeft + centreInDialog * 1.5f);
    }

    /** Where the framework's chooser window has its file name box: across its middle, 63 pixels
        above its foot (over the row of buttons), at the size it opens with.
    */
    juce::Point<int> chooserFileBox (juce::Rectangle<int> chooserBounds)
    {
        return { chooserBounds.getWidth() / 2, chooserBounds.getHeight() - 63 };
    }
}

class StalledProjectOpenProgram : public ProgramWithRemoteTest,
                                  public ::testing::WithParamInterface<OpenCase>
{
protected:
    /** Gives the main window the keyboard and presses the key (a click where nothing answers it). */
    ::testing::AssertionResult pressInMainWindow (const juce::String& key)
    {
        if (mainWindow->clickAt (layoutToWindow (mainWindow->getBounds(), ShippedLayoutAreas::countdownLabel.getCentre()))
            && mainWindow->pressKey (key))
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "could not press " << key;
    }

    /** Opens the project the way the operator does: Ctrl+O, its name typed into the chooser,
        which starts in the project's folder (the last one saved to), and Return.
    */
    ::testing::AssertionResult openThroughChooser (const juce::File& project)
    {
        if (auto pressed = pressInMainWindow ("ctrl+o"); ! pressed)
            return pressed;

        if (! program.waitForWindowTitled (openChooserTitle, 1, reactionMs))
            return ::testing::AssertionFailure() << "Ctrl+O did not open the \"" << openChooserTitle << "\" chooser";

        ProgramWindow chooser (program.getPid(), openChooserTitle);

        if (! chooser.isValid() || ! chooser.clickAt (chooserFileBox (chooser.getBounds()))
            || ! chooser.typeText (project.getFileName()) || ! chooser.pressKey ("Return"))
            return ::testing::AssertionFailure() << "could not type the project's name into the chooser";

        if (! runUntil ([this] { return program.countWindowsTitled (openChooserTitle) == 0; }, reactionMs))
            return ::testing::AssertionFailure() << "the chooser did not close on Return";

        return ::testing::AssertionSuccess();
    }

    bool waitForQuestion (bool shown)
    {
        auto& window = *mainWindow;
        const auto picture = window.captureUntil ([&] (const juce::Image& image)
        {
            return showsQuestion (image, window.getBounds()) == shown;
        }, reactionMs);

        if (showsQuestion (picture, window.getBounds()) == shown)
            return true;

        saveImage (picture, juce::String ("stalled-project-open-") + GetParam().name);
        return false;
    }
};

TEST_P (StalledProjectOpenProgram, TheProjectOpensTheShowRunsAndTheMissingFilesQuestionComes)
{
    const auto& c = GetParam();

    // Under a window manager, as on the operator's desktop: the choosers are windows of their own.
    WindowManager manager;
    ASSERT_TRUE (manager.started) << "openbox is not installed";

    // The project stands apart from its media: the chooser that lists its folder touches no media.
    TempFolder media, projects;
    const auto mediaFile = c.stalls ? MediaFiles::makeToneWav (media.folder, "intro.wav", 0.5f, 4.0)
                                    : media["intro.wav"];
    ASSERT_EQ (mediaFile.existsAsFile(), c.stalls) << "could not make the media file";
    const auto project = projects["gala.VLMprj"];
    ASSERT_TRUE (ProjectFile::writeFile (project, makeMediaEvents ({ { 8, "Intro", mediaFile } })).wasOk());

    const auto stalledMark = media["stalled"];
    const auto environment = c.stalls ? stalledFileEnvironment (mediaFile, stalledMark, "stat,open") : juce::StringPairArray();
    writeSettings ({ { "EnableWebserver", "1" }, { "WebserverPort", juce::String (port) },
                     { "LastProjectPath", projects.folder.getFullPathName() } });

    ASSERT_TRUE (startProgram (c.byFileOpen ? juce::StringArray() : juce::StringArray (project.getFullPathName()), false,
                               environment));
    ASSERT_TRUE (connectBrowser());

    if (c.byFileOpen)
    {
        ASSERT_TRUE (openThroughChooser (project));
    }

    if (c.stalls)
    {
        ASSERT_TRUE (runUntil ([&] { return stalledMark.exists(); }, reactionMs)) << "the media file was never asked about";
    }

    // The file that does not answer counts as missing once its time is up.
    ASSERT_TRUE (waitForQuestion (true)) << "no \"Missing files!\" question";
    ASSERT_TRUE (mainWindow->clickAt (questionButton (mainWindow->getBounds(), c.answerOk)));
    ASSERT_TRUE (waitForQuestion (false)) << "the question stayed";

    if (c.answerOk)
    {
        ASSERT_TRUE (program.waitForWindowTitled (locateChooserTitle, 1, reactionMs)) << "OK opened no folder chooser";
        ProgramWindow chooser (program.getPid(), locateChooserTitle);
        ASSERT_TRUE (chooser.isValid() && chooser.pressKey ("Escape"));
        ASSERT_TRUE (runUntil ([this] { return program.countWindowsTitled (locateChooserTitle) == 0; }, reactionMs))
            << "the folder chooser did not close on Escape";
    }
    else
    {
        EXPECT_FALSE (program.waitForWindowTitled (locateChooserTitle, 1, 1000)) << "Cancel opened the folder chooser";
    }

    // The show runs: the clock goes on past the event's start.
    ASSERT_TRUE (pressInMainWindow ("space"));
    ASSERT_TRUE (browser->waitFor ("Transport=start", reactionMs)) << "Space did not start the show";
    EXPECT_TRUE (browser->waitFor ("Line5=00:00:02", reactionMs)) << "the clock does not run";

    // Quitting stays bounded with the file's question still waiting.
    program.sendSignal (SIGTERM);
    const int boundMs = 2000 * slowdown();
    EXPECT_EQ (program.waitForExit (boundMs), 0) << "the program did not end within " << boundMs << " ms of SIGTERM";
}

INSTANTIATE_TEST_SUITE_P (Opens, StalledProjectOpenProgram, ::testing::ValuesIn (openCases),
                          [] (const ::testing::TestParamInfo<OpenCase>& row) { return std::string (row.param.name); });
