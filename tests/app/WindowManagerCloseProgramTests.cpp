// The window manager's close of a changed show by its own key, Alt+F4: the window manager grabs
// the keyboard for it, so the program sees the Alt press and neither the F4 nor the Alt release.
// The "Discard changes?" question that the close asks answers the keys typed next (Escape keeps
// the show, Return quits), with and without the output window up.

#include <gtest/gtest.h>

#include "show/core/ProjectFile.h"
#include "tests/support/core/EventLists.h"
#include "tests/support/MainLayoutPlacement.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/OperatorDesktop.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/ProgramWithRemoteTest.h"
#include "tests/support/RemoteListPage.h"
#include "tests/support/ShippedLayoutAreas.h"

#include <ostream>

using namespace velmora::test;

namespace
{
    const juce::String videoTitle ("Velmora - Video Output");

    struct CloseCase
    {
        const char* name;
        bool outputWindowUp;   // a picture event shows in the output window when the close comes
        const char* answer;    // the key (its X name) typed to answer the question
        bool quits;            // what the answer does: quit, or keep the show
    };

    // Test names show the case's name rather than its bytes.
    void PrintTo (const CloseCase& closeCase, std::ostream* stream)
    {
        *stream << closeCase.name;
    }

    const CloseCase closeCases[] =
    {
        { "EscapeKeepsTheShow", false, "Escape", false },
        { "ReturnQuits", false, "Return", true },
        { "EscapeKeepsTheShowWithTheOutputWindowUp", true, "Escape", false },
        { "ReturnQuitsWithTheOutputWindowUp", true, "Return", true },
    };
}

class WindowManagerCloseTest : public ProgramWithRemoteTest,
                               public ::testing::WithParamInterface<CloseCase>
{
protected:
    /** A show of three events; the first shows a picture for longer than the slowest run takes. */
    juce::File writeProject() const
    {
        const auto picture = MediaFiles::makePng (getTestHome(), "slide.png", 64, 36, juce::Colours::orange);
        const auto file = getTestHome().getChildFile ("show.VLMprj");
        const auto events = makeMediaEvents ({ { 600, "Picture", picture }, { 10, "Two", {} }, { 10, "Three", {} } });
        return ProjectFile::writeFile (file, events).wasOk() ? file : juce::File();
    }

    /** A snapshot's name for this case (cases run side by side). */
    static juce::String snapshotName (const char* what)
    {
        return juce::String (what) + "-" + GetParam().name;
    }

    /** True when a picture of the main window shows a dialog's title bar where the question's is. */
    bool questionShows (const juce::Image& image) const
    {
        const auto titleBar = layoutToWindow (mainWindow->getBounds(), ShippedLayoutAreas::dialogTitleBarSample);
        return image.isValid() && areaHasColour (image, titleBar, ShippedLayoutAreas::dialogTitleBarColour, 12);
    }

    /** Waits until the main window shows a question; the last picture either way. */
    juce::Image waitForQuestion() const
    {
        return mainWindow->captureUntil ([this] (const juce::Image& image) { return questionShows (image); }, reactionMs);
    }

    /** Starts the first event's picture: the show stopped (its first event current) and played. */
    void showThePicture (const juce::String& main)
    {
        ASSERT_TRUE (mainWindow->pressKey ("Home"));
        ASSERT_TRUE (mainWindow->pressKey ("space"));
        ASSERT_TRUE (program.waitForWindowTitled (videoTitle, 1, reactionMs)) << "the picture did not come up";

        // Out of the question's way, as the operator may have dragged it: what is checked here is
        // which keys the question takes, not how the windows are stacked.
        ProgramWindow output (program.getPid(), videoTitle);
        ASSERT_TRUE (output.isValid());
        const auto bounds = mainWindow->getBounds();
        const auto titleBar = layoutToWindow (bounds, ShippedLayoutAreas::dialogTitleBarSample) + bounds.getPosition();
        ASSERT_TRUE (output.moveTo ({ 0, 0 }));
        ASSERT_TRUE (runUntil ([&] { return ! output.getBounds().isEmpty() && ! output.getBounds().intersects (titleBar); },
                               reactionMs))
            << "the output window did not move out of the way";

        // It came up without the focus; the operator's close goes to the main window.
        ASSERT_TRUE (runUntil ([&] { return focusedWindow() == main; }, reactionMs))
            << "the focus went to " << focusedWindow();
    }
};

TEST_P (WindowManagerCloseTest, TheDiscardQuestionAnswersTheKeysTypedAfterAltF4)
{
    const auto& closeCase = GetParam();
    WindowManager manager;
    ASSERT_TRUE (manager.started) << "openbox is not installed";

    const auto project = writeProject();
    ASSERT_TRUE (project.existsAsFile());
    ASSERT_TRUE (startProgram ({ project.getFullPathName() }));
    ASSERT_TRUE (connectBrowser());
    const auto main = program.windowsTitled ("Velmora")[0];

    // The change: a new event, added with a click (which also activates the main window).
    ASSERT_TRUE (mainWindow->clickAt (layoutToWindow (mainWindow->getBounds(), ShippedLayoutAreas::addButton).getCentre()));
    ASSERT_TRUE (listPageShows (port, 4, { listRow (4, "00:00:10", "Type the Cue text") })) << listPage (port);
    ASSERT_TRUE (runUntil ([&] { return focusedWindow() == main; }, reactionMs))
        << "the click did not activate the main window";

    if (closeCase.outputWindowUp)
        showThePicture (main);

    if (HasFatalFailure())
        return;

    // The window manager's close, by its key on the display's keyboard.
    ASSERT_TRUE (pressKeyOnKeyboard ("alt+F4"));
    const auto asked = waitForQuestion();
    ASSERT_TRUE (questionShows (asked)) << "Alt+F4 asked no question: "
                                        << saveImage (asked, snapshotName ("no-close-question")).getFullPathName();
    ASSERT_TRUE (program.isRunning()) << "the close of a changed show quit without asking";

    ASSERT_TRUE (pressKeyOnKeyboard (closeCase.answer));

    if (closeCase.quits)
    {
        const auto exitCode = program.waitForExit (reactionMs);

        if (exitCode == -1)
            ADD_FAILURE() << closeCase.answer << " did not quit: "
                          << saveImage (mainWindow->capture(), snapshotName ("close-question-stays")).getFullPathName();
        else
            EXPECT_EQ (exitCode, 0);

        return;
    }

    const auto answered = mainWindow->captureUntil ([this] (const juce::Image& image)
    {
        return image.isValid() && ! questionShows (image);
    }, reactionMs);
    ASSERT_TRUE (answered.isValid()) << "the main window could not be read after " << closeCase.answer;
    ASSERT_FALSE (questionShows (answered)) << closeCase.answer << " did not answer the question: "
                                            << saveImage (answered, snapshotName ("close-question-stays")).getFullPathName();

    // The show stays as it was, and the keys reach it with the modifiers the operator holds:
    // Ctrl+N (Ctrl alone, no Alt) asks whether to drop the changes for a new project.
    EXPECT_TRUE (listPageShows (port, 4, { listRow (4, "00:00:10", "Type the Cue text") })) << listPage (port);
    EXPECT_TRUE (program.isRunning()) << closeCase.answer << " ended the program";
    ASSERT_TRUE (pressKeyOnKeyboard ("ctrl+n"));
    const auto askedAgain = waitForQuestion();
    EXPECT_TRUE (questionShows (askedAgain))
        << "Ctrl+N asked nothing: " << saveImage (askedAgain, snapshotName ("no-new-project-question")).getFullPathName();
}

INSTANTIATE_TEST_SUITE_P (Answers, WindowManagerCloseTest, ::testing::ValuesIn (closeCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
