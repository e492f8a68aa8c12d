/*
 * Gives program tests their steps, each depending on those before it: startProgram sets up the
 * settings, the process, the main window and a listening remote; connectBrowser adds the WebSocket
 * recorder; startShowWithSpace and lastRemoteValue then use window and browser. TearDown, or
 * quitProgram called earlier, ends the run with the checks for a clean exit.
 */
#include "tests/support/ProgramWithRemoteTest.h"

#include "tests/support/MainLayoutPlacement.h"
#include "tests/support/ShippedLayoutAreas.h"
#include "tests/support/net/LoopbackClient.h"

#include <csignal>

void ProgramWithRemoteTest::TearDown()
{
    // A program that has already ended must still have left no crash log.
    if (program.isRunning())
        quitProgram();
    else
        EXPECT_FALSE (velmora::test::getSettingsFolder().getChildFile ("CrashLog.txt").exists());
}

::testing::AssertionResult ProgramWithRemoteTest::startProgram (const juce::StringArray& arguments, bool writeRemoteSettings,
                                                                const juce::StringPairArray& environment)
{
    if (writeRemoteSettings)
        velmora::test::writeSettings ({ { "EnableWebserver", "1" }, { "WebserverPort", juce::String (port) } });

    if (! program.start (arguments, environment))
        return ::testing::AssertionFailure() << "the program did not start";

    // Found by process id and the exact title "Velmora", for up to the constructor's default 30 s.
    mainWindow = std::make_unique<velmora::test::ProgramWindow> (program.getPid(), "Velmora");

    if (! mainWindow->isValid())
        return ::testing::AssertionFailure() << "the main window did not show";

    // The server listens from the program's start on.
    if (! velmora::test::runUntil ([this] { return LoopbackClient ((unsigned int) port).isConnected(); }, reactionMs))
        return ::testing::AssertionFailure() << "no server on port " << port;

    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ProgramWithRemoteTest::connectBrowser()
{
    // Each try builds a new recorder, dropping the one before, so browser ends as the last one
    // made, open or not.
    if (velmora::test::runUntil ([this]
    {
        browser = std::make_unique<velmora::test::WebSocketRecorder> ((unsigned int) port);
        return browser->isOpen();
    }, 10000))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "no WebSocket on port " << port;
}

::testing::AssertionResult ProgramWithRemoteTest::startShowWithSpace()
{
    using velmora::test::layoutToWindow;
    namespace Areas = velmora::test::ShippedLayoutAreas;

    // mainWindow and browser are used unchecked, so startProgram and connectBrowser must have
    // succeeded first. Once a step fails, the later ones are not tried.
    if (! mainWindow->clickAt (layoutToWindow (mainWindow->getBounds(), Areas::countdownLabel.getCentre()))
        || ! mainWindow->pressKey ("space") || ! browser->waitFor ("Transport=start", reactionMs))
        return ::testing::AssertionFailure() << "Space did not start the show";

    return ::testing::AssertionSuccess();
}

void ProgramWithRemoteTest::quitProgram()
{
    program.sendSignal (SIGINT);
    // waitForExit gives -1 on time-out, so a program still running after 15 s fails here just as
    // one ending with a non-zero code or by a signal.
    EXPECT_EQ (program.waitForExit (15000), 0) << "the program did not quit cleanly";
    EXPECT_FALSE (velmora::test::getSettingsFolder().getChildFile ("CrashLog.txt").exists());
}

juce::String ProgramWithRemoteTest::lastRemoteValue (const juce::String& key) const
{
    const auto messages = browser != nullptr ? browser->messages() : juce::StringArray();

    // Searched from the newest message back: after "Transport=start" and then "Transport=stop",
    // the key "Transport=" gives "stop".
    for (int i = messages.size(); --i >= 0;)
        if (messages[i].startsWith (key))
            return messages[i].substring (key.length());

    return {};
}
