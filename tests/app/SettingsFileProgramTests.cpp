#include <gtest/gtest.h>

#include "tests/support/ProgramWindow.h"
#include "tests/support/ProgramWithRemoteTest.h"
#include "tests/support/RealProgram.h"
#include "tests/support/TestEnvironment.h"

#include <csignal>

namespace
{
    juce::File settingsFile() { return velmora::test::getSettingsFolder().getChildFile ("Velmora.globals"); }
    juce::File keptFile() { return velmora::test::getSettingsFolder().getChildFile ("Velmora.globals.damaged"); }

    /** How many pixels show the error dialog's red panel. */
    int errorPanelPixels (const juce::Image& image)
    {
        const juce::Colour panel (0xFFC02020);
        int count = 0;

        for (int y = 0; y < image.getHeight(); y += 2)
        {
            for (int x = 0; x < image.getWidth(); x += 2)
            {
                const auto c = image.getPixelAt (x, y);

                if (std::abs (c.getRed() - panel.getRed()) < 16 && std::abs (c.getGreen() - panel.getGreen()) < 16
                    && std::abs (c.getBlue() - panel.getBlue()) < 16)
                    ++count;
            }
        }

        return count;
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
        return errorPanelPixels (image) > 20000;
    }, 30000);
    velmora::test::saveImage (shown, "damaged-settings");
    EXPECT_GT (errorPanelPixels (shown), 20000);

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
