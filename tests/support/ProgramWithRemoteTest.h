#pragma once

#include <gtest/gtest.h>

#include "tests/support/ProgramWindow.h"
#include "tests/support/RealProgram.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/net/WebSocketRecorder.h"

#include <memory>

/** Base of the tests that run the built program the way an operator does, watched through its
    web remote: the remote switched on at a free port of its own, the main window found. A program
    still running at the end is asked to quit (SIGINT) and must end cleanly, leaving no crash log.
*/
class ProgramWithRemoteTest : public GuiTest
{
protected:
    void TearDown() override;

    /** Switches the web remote on at `port` in the settings (unless the settings are to stay as a
        run before left them), starts the program with the arguments, finds its main window and
        waits until the remote listens. The failure says what did not come. The environment's
        variables are added to the program's, replacing inherited ones.
    */
    ::testing::AssertionResult startProgram (const juce::StringArray& arguments = {}, bool writeRemoteSettings = true,
                                             const juce::StringPairArray& environment = {});

    /** Connects `browser` to the remote's WebSocket; a first try may come before it accepts. */
    ::testing::AssertionResult connectBrowser();

    /** Plays the show as an operator does: a click on the countdown first (as a hand does before
        the first key), then Space; succeeds once the remote says that the show runs.
    */
    ::testing::AssertionResult startShowWithSpace();

    /** Asks the program to quit (SIGINT): it must end with exit code 0 and leave no crash log. */
    void quitProgram();

    /** What the remote was told last under the key (lastRemoteValue ("Transport=") gives "start"
        or "stop"); empty when it was told nothing under it.
    */
    juce::String lastRemoteValue (const juce::String& key) const;

    // How long the program may take to show the effect of a click, a key or a tick. Generous: on
    // a machine busy with a whole test run it may be starved for seconds; a lost input still fails.
    // A sanitizer lane's slower build gets as much longer.
    static inline const int reactionMs = 15000 * velmora::test::slowdown();

    int port = velmora::test::findFreePort();
    velmora::test::RealProgram program;
    std::unique_ptr<velmora::test::ProgramWindow> mainWindow;
    std::unique_ptr<velmora::test::WebSocketRecorder> browser;
};
