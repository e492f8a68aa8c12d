#include <gtest/gtest.h>

#include "tests/support/PixelChecks.h"
#include "tests/support/ProgramWindow.h"
#include "tests/support/ProgramWithRemoteTest.h"
#include "tests/support/RealProgram.h"
#include "tests/support/TestEnvironment.h"

#include <csignal>

namespace
{
    juce::File settingsFile() { return velmora::test::getSettingsFolder().getChildFile ("Velmora.globals"); }
    juce::File keptFile() { return velmora::test::getSettingsFolder().getChildFile ("Velmora.globals.damaged"); }

    /** The area of the error dialog's red panel in a picture of the main window (0 without it). */
    int errorPanelArea (const juce::Image& image)
    {
        const auto panel = velmora::test::findErrorPanel (image);
        return panel.getWidth() * panel.getHeight();
    }
}

class SettingsFileProgramTest : public GuiTest {};

TEST_F (SettingsFileProgramTest, ADamagedSettingsFileIsKeptAsideAndReported)
{
    // Garbled halfway: the file names a port of its own and a recent project.
    const juce::String damaged = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PROPERTIES>\r\n"
                                 "  <VALUE name=\"MRU_0_1\" val=\"/shows/Gala.VLMprj\"/>\r\n  <VALUE name=\"WebserverPort\" \x01\x02<<";
    velmora::test::getSettingsFolder().createDirectory();
    ASSERT_TRUE (settingsFile().replaceWithText (damaged));

    velmora::test::RealProgram program;
    ASSERT_TRUE (program.start());
    velmora::test::ProgramWindow window (program.getPid(), "Velmora");
    ASSERT_TRUE (window.isValid());

    // With its settings gone the program serves on the default port; where another program holds
    // that port (tests run side by side) the web server's own "Error!" box stands in front: the
    // operator answers it first.
    const auto shown = window.captureUntil ([&] (const juce::Image& image)
    {
        if (program.countWindowsTitled ("Error!") > 0)
        {
            // Its OK button stands in the middle of its foot (a key could answer the dialog behind).
            velmora::test::ProgramWindow box (program.getPid(), "Error!", 1000);
            box.clickAt ({ box.getBounds().getWidth() / 2, box.getBounds().getHeight() - 41 });
        }

        // The error dialog in the main window (a panel of 600 x 300 pixels at its scale).
        return errorPanelArea (image) > 80000;
    }, 30000);
    velmora::test::saveImage (shown, "damaged-settings");
    EXPECT_GT (errorPanelArea (shown), 80000);

    EXPECT_EQ (keptFile().loadFileAsString(), damaged);
    EXPECT_TRUE (settingsFile().loadFileAsString().contains ("<PROPERTIES"));
    EXPECT_FALSE (settingsFile().loadFileAsString().contains ("Gala"));

    program.sendSignal (SIGINT);
    EXPECT_EQ (program.waitForExit (15000), 0);
    EXPECT_EQ (keptFile().loadFileAsString(), damaged) << "the shut-down's save leaves it alone";
}

class ReadableSettingsProgramTest : public ProgramWithRemoteTest {};

TEST_F (ReadableSettingsProgramTest, AReadableSettingsFileKeepsTheWebServersPort)
{
    // startProgram waits until the remote listens on the port stored in the settings.
    ASSERT_TRUE (startProgram());
    EXPECT_FALSE (keptFile().exists());
    quitProgram();
    EXPECT_TRUE (settingsFile().loadFileAsString().contains ("\"" + juce::String (port) + "\""));
}
