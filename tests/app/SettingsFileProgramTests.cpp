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

    /** The main window once it shows the error dialog, or as it last looked. With its settings
        gone the program serves on the default port; where another program holds that port
        (tests run side by side) the web server's own "Error!" box stands in front: the operator
        answers it first.
    */
    juce::Image waitForErrorDialog (velmora::test::RealProgram& program, const velmora::test::ProgramWindow& window)
    {
        return window.captureUntil ([&] (const juce::Image& image)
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
    }

    /** A well-formed settings file of the port and keys named 1, 2 ... (in hexadecimal) with
        values of the length given (none at all for 0, which the framework reads as empty).
    */
    juce::String settingsOfKeys (int keys, int valueLength)
    {
        juce::MemoryOutputStream text;
        text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PROPERTIES>\r\n"
             << "  <VALUE name=\"WebserverPort\" val=\"18086\"/>\r\n";
        const auto value = juce::String::repeatedString ("v", valueLength);

        for (int k = 1; k < keys; ++k)
            text << "<VALUE name=\"" << juce::String::toHexString (k)
                 << (valueLength > 0 ? "\" val=\"" + value + "\"/>" : juce::String ("\"/>"));

        text << "</PROPERTIES>\r\n";
        return text.toString();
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

    const auto shown = waitForErrorDialog (program, window);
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

TEST_F (SettingsFileProgramTest, ASettingsFileFarBeyondWhatTheProgramWritesIsKeptAsideAtOnce)
{
    // Each took the framework's reading minutes (keys), or was rewritten at every save (value).
    struct Case { const char* name; juce::String text; };
    const Case cases[] = {
        { "500,000 keys, 48 MB", settingsOfKeys (500000, 60) },
        { "45,000 short keys within a megabyte", settingsOfKeys (45000, 0) },
        { "a value of a million characters", settingsOfKeys (2, 1000000) },
    };

    velmora::test::getSettingsFolder().createDirectory();

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        keptFile().deleteFile();
        ASSERT_TRUE (settingsFile().replaceWithText (c.text));

        // The window shows, with the error, within the time that any start of the program gets.
        velmora::test::RealProgram program;
        ASSERT_TRUE (program.start());
        velmora::test::ProgramWindow window (program.getPid(), "Velmora");
        ASSERT_TRUE (window.isValid());
        const auto shown = waitForErrorDialog (program, window);
        velmora::test::saveImage (shown, "settings-beyond-bounds");
        EXPECT_GT (errorPanelArea (shown), 80000);

        EXPECT_EQ (keptFile().getSize(), (juce::int64) c.text.getNumBytesAsUTF8());
        EXPECT_FALSE (settingsFile().loadFileAsString().contains ("18086"));

        program.sendSignal (SIGINT);
        EXPECT_EQ (program.waitForExit (15000), 0);
        EXPECT_LT (settingsFile().getSize(), 10000) << "the shut-down's save writes only what the program keeps";
    }
}
