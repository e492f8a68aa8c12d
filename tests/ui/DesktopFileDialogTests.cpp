// A file chooser asked for the desktop's own dialog. On Linux the framework's desktop dialogs are
// zenity or kdialog, run as a child process whose pipe it closes twice while the program's other
// threads may open descriptors; the program uses the framework's own chooser window instead.

#include <gtest/gtest.h>

#include "tests/support/FileChooserDriver.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/core/ProgramStandIns.h"

using namespace velmora::test;

class DesktopFileDialog : public GuiTest
{
};

TEST_F (DesktopFileDialog, AChooserAskedForItShowsTheFrameworksOwnWindowAndStartsNoProgram)
{
    // Stand-ins for both desktop dialogs, found first on PATH: each leaves a mark when run.
    ProgramStandIns standIns ({ "zenity", "kdialog" }, true);
    ASSERT_TRUE (standIns.ok);

    bool answered = false;
    juce::FileChooser chooser ("Select a file", standIns.temp.folder, "*.wav", true);
    chooser.launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                         [&] (const juce::FileChooser&) { answered = true; });

    runUntil ([&] { return findShownFileChooser() != nullptr || standIns.ran(); }, 10000);

    EXPECT_FALSE (standIns.ran()) << "a desktop dialog program was started";
    ASSERT_NE (findShownFileChooser(), nullptr) << "the framework's own chooser did not show";

    ASSERT_TRUE (answerFileChooser ({}, {}, "Cancel"));
    EXPECT_TRUE (runUntil ([&] { return answered; }, 5000));
}
