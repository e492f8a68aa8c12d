#include <gtest/gtest.h>

#include "show/core/CrashLog.h"
#include "tests/support/ProgramWindow.h"
#include "tests/support/RealProgram.h"
#include "tests/support/TestEnvironment.h"

#include <csignal>

using velmora::test::RealProgram;

namespace
{
    // Keeps the program off the network in these tests.
    void writeSettings (const juce::String& entries)
    {
        auto folder = velmora::test::getSettingsFolder();
        folder.createDirectory();
        folder.getChildFile ("Velmora.globals")
            .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n" + entries + "</PROPERTIES>\n");
    }
}

class ProgramTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        writeSettings ("  <VALUE name=\"EnableWebserver\" val=\"0\"/>\n");
    }
};

TEST_F (ProgramTest, StartsWithItsMainWindowAndEndsThroughTheShutDownOnEitherSignal)
{
    // An interrupt from a terminal, and the system's request to end (a logout, a service
    // manager): both run the shut-down, which stores the video window's state. SIGTERM used to
    // end the program at once (code 143) with nothing stored.
    for (const int signal : { SIGINT, SIGTERM })
    {
        SCOPED_TRACE (signal);
        writeSettings ("  <VALUE name=\"EnableWebserver\" val=\"0\"/>\n");

        RealProgram program;
        ASSERT_TRUE (program.start());
        ASSERT_TRUE (program.waitForWindowTitled ("Velmora", 1, 30000));

        program.sendSignal (signal);
        EXPECT_EQ (program.waitForExit (15000), 0);
        EXPECT_TRUE (velmora::test::getSettingsFolder().getChildFile ("Velmora.globals").loadFileAsString().contains ("VideoWindow"));
    }
}

TEST_F (ProgramTest, AStoredMainWindowSizeBeyondTheScreenOpensOnScreen)
{
    // A damaged or hand-edited settings file: the window is cut to the screen, and painted.
    writeSettings ("  <VALUE name=\"EnableWebserver\" val=\"0\"/>\n"
                   "  <VALUE name=\"MainWindowBounds\" val=\"0 0 40000 40000\"/>\n");

    RealProgram program;
    ASSERT_TRUE (program.start());
    velmora::test::ProgramWindow mainWindow (program.getPid(), "Velmora");
    ASSERT_TRUE (mainWindow.isValid());

    const juce::Rectangle<int> screen (0, 0, 1920, 1080);
    ASSERT_TRUE (velmora::test::runUntil ([&]
    {
        const auto bounds = mainWindow.getBounds();
        return ! bounds.isEmpty() && screen.contains (bounds);
    }, 15000))
        << mainWindow.getBounds().toString();
    EXPECT_TRUE (mainWindow.capture().isValid());
    EXPECT_TRUE (program.isRunning());

    program.sendSignal (SIGINT);
    EXPECT_EQ (program.waitForExit (15000), 0);
}

TEST_F (ProgramTest, SecondStartExitsAndTheFirstSaysSo)
{
    RealProgram first;
    ASSERT_TRUE (first.start());
    ASSERT_TRUE (first.waitForWindowTitled ("Velmora", 1, 30000));

    RealProgram second;
    ASSERT_TRUE (second.start());
    EXPECT_EQ (second.waitForExit (10000), 0);

    // The running instance shows its message box, also titled "Velmora".
    EXPECT_TRUE (first.waitForWindowTitled ("Velmora", 2, 10000));
    EXPECT_TRUE (first.isRunning());
}

TEST_F (ProgramTest, CrashWhileTheAllocatorIsLockedLeavesALogNamingOurFunctions)
{
    // The worst moment for a crash handler: another thread holds the allocator's lock when the
    // main thread fails (a small library loaded into the program arranges it on a signal file).
    // A handler that allocated waited for that lock until its alarm, and left no log.
    const auto log = CrashLog::getLogFile();
    log.deleteFile();
    const auto trigger = velmora::test::getTestHome().getChildFile ("crash-now");

    juce::StringPairArray environment;
    environment.set ("LD_PRELOAD", VELMORA_ALLOCATOR_LOCK_HOLDER);
    environment.set ("VELMORA_TEST_CRASH_TRIGGER", trigger.getFullPathName());

    RealProgram program;
    ASSERT_TRUE (program.start ({}, environment));
    ASSERT_TRUE (program.waitForWindowTitled ("Velmora", 1, 30000));

    ASSERT_TRUE (trigger.create());
    EXPECT_NE (program.waitForExit (15000), -1);

    ASSERT_TRUE (log.existsAsFile());
    const auto text = log.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("Stack trace recorded on ")) << text;
    EXPECT_TRUE (text.contains ("\r\nOperating system: ")) << text;
    EXPECT_TRUE (text.contains ("\r\n\r\n")) << text;
    EXPECT_TRUE (text.contains ("CrashLog") && text.contains ("handleCrash")) << text;
    EXPECT_TRUE (text.contains ("SIGSEGV")) << text;
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends with CR LF";
}

TEST_F (ProgramTest, CrashAtAnyMomentLeavesALog)
{
    const auto log = CrashLog::getLogFile();
    log.deleteFile();

    RealProgram program;
    ASSERT_TRUE (program.start());
    ASSERT_TRUE (program.waitForWindowTitled ("Velmora", 1, 30000));

    // Sent to the process: it lands on whichever thread, maybe one inside an allocation.
    program.sendSignal (SIGSEGV);
    EXPECT_NE (program.waitForExit (15000), -1);

    ASSERT_TRUE (log.existsAsFile());
    EXPECT_TRUE (log.loadFileAsString().contains ("Signal: SIGSEGV (11)\r\n"));
}
