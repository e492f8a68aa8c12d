// A file chooser asked for the desktop's own dialog. On Linux the framework's desktop dialogs are
// zenity or kdialog, run as a child process whose pipe it closes twice while the program's other
// threads may open descriptors; the program uses the framework's own chooser window instead.

#include <gtest/gtest.h>

#include "tests/support/FileChooserDriver.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/core/EventTestHelpers.h"

#include <cstdlib>

using namespace velmora::test;

class DesktopFileDialog : public GuiTest
{
};

TEST_F (DesktopFileDialog, AChooserAskedForItShowsTheFrameworksOwnWindowAndStartsNoProgram)
{
    // Stand-ins for both desktop dialogs, found first on PATH: each leaves a mark when run.
    TempFolder temp;
    const auto mark = temp["a dialog program ran"];

    for (auto* name : { "zenity", "kdialog" })
    {
        const auto standIn = temp[name];
        ASSERT_TRUE (standIn.replaceWithText ("#!/bin/sh\n: > \"" + mark.getFullPathName() + "\"\n", false, false, "\n"));
        ASSERT_TRUE (standIn.setExecutePermission (true));
    }

    const juce::String savedPath (std::getenv ("PATH"));
    ::setenv ("PATH", (temp.folder.getFullPathName() + ":" + savedPath).toRawUTF8(), 1);

    bool answered = false;
    juce::FileChooser chooser ("Select a file", temp.folder, "*.wav", true);
    chooser.launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                         [&] (const juce::FileChooser&) { answered = true; });

    runUntil ([&] { return findShownFileChooser() != nullptr || mark.exists(); }, 10000);
    ::setenv ("PATH", savedPath.toRawUTF8(), 1);

    EXPECT_FALSE (mark.exists()) << "a desktop dialog program was started";
    ASSERT_NE (findShownFileChooser(), nullptr) << "the framework's own chooser did not show";

    ASSERT_TRUE (answerFileChooser ({}, {}, "Cancel"));
    EXPECT_TRUE (runUntil ([&] { return answered; }, 5000));
}
