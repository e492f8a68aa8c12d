// The built program run the way an operator runs it: clicks and keys on its window under the
// test's own display, watched through what it pushes to a browser and what its window shows.

#include <gtest/gtest.h>

#include "show/core/TimeText.h"
#include "tests/support/MainLayoutPlacement.h"
#include "tests/support/controller/ControllerFixture.h"
#include "tests/support/LoopbackClient.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/ProgramWindow.h"
#include "tests/support/RealProgram.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WebSocketRecorder.h"

#include <csignal>

using namespace velmora::test;

namespace
{
    using velmora::test::layoutToWindow;

    const juce::Rectangle<float> addButton { 10, 710, 80, 30 };
    const juce::Rectangle<float> countdownLabel { 900, 10, 300, 90 };
    const juce::Rectangle<float> runningTimeLabel { 1200, 50, 180, 40 };

    // How long the program may take to show the effect of a click, a key or a tick. Generous: on
    // a machine busy with a whole test run it may be starved for seconds; a lost input still fails.
    constexpr int reactionMs = 15000;

    const juce::Colour countdownRed (0xFFFF1410);
    const juce::Colour runningTimeYellow (0xFFF6E286);

    /** The values of every message with this key ("Line5="), in the order received. */
    juce::StringArray valuesOf (const juce::StringArray& messages, const juce::String& key)
    {
        juce::StringArray values;

        for (auto& m : messages)
            if (m.startsWith (key))
                values.add (m.substring (key.length()));

        return values;
    }

    juce::StringArray firstOf (const juce::StringArray& values, int count)
    {
        juce::StringArray first;
        first.addArray (values, 0, count);
        return first;
    }

    int countOf (const juce::StringArray& messages, const juce::String& message)
    {
        int count = 0;

        for (auto& m : messages)
            count += m == message ? 1 : 0;

        return count;
    }

    /** The number of pixels that differ between two images in an area. */
    int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

        return count;
    }
}

/** The program started with its web remote on a free port, its main window found, and one
    browser-like client listening to what it pushes.
*/
class RunningShowTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        port = findFreePort();
        writeSettings ({ { "EnableWebserver", "1" }, { "WebserverPort", juce::String (port) } });

        ASSERT_TRUE (program.start());
        window = std::make_unique<ProgramWindow> (program.getPid(), "Velmora");
        ASSERT_TRUE (window->isValid()) << "the main window did not show";

        // The server listens from the program's start on; a first connection may come early.
        ASSERT_TRUE (runUntil ([this]
        {
            browser = std::make_unique<WebSocketRecorder> ((unsigned int) port);
            return browser->isOpen();
        }, 10000)) << "no WebSocket on port " << port;
    }

    void TearDown() override
    {
        if (program.isRunning())
        {
            program.sendSignal (SIGINT);
            EXPECT_EQ (program.waitForExit (15000), 0) << "the program did not quit cleanly";
        }
    }

    juce::Rectangle<int> inWindow (juce::Rectangle<float> layoutArea) const
    {
        return layoutToWindow (window->getBounds(), layoutArea);
    }

    juce::Image captureOrFail (const juce::String& name)
    {
        auto image = window->capture();
        EXPECT_TRUE (image.isValid()) << "could not read the window for " << name;

        if (image.isValid())
            saveImage (image, "running-show-" + name);

        return image;
    }

    /** Clicks ADD, the count-th time, and waits until the event is in the list (the list was
        pushed to reload count times in all).
    */
    ::testing::AssertionResult clickAdd (int count)
    {
        const auto add = inWindow (addButton).getCentre();

        if (! window->clickAt (add))
            return ::testing::AssertionFailure() << "xdotool could not click";

        if (runUntil ([&] { return countOf (browser->messages(), "ReloadList") == count; }, reactionMs))
            return ::testing::AssertionSuccess();

        captureOrFail ("missed-add-" + juce::String (count));
        return ::testing::AssertionFailure() << "click " << count << " on ADD at " << add.toString()
                                             << " in a window at " << window->getBounds().toString()
                                             << " added no event; pushed: " << browser->messages().joinIntoString (" | ");
    }

    /** The running time pushed last. */
    juce::String lastRunningTime() const
    {
        return valuesOf (browser->messages(), "Line5=").strings.getLast();
    }

    /** Waits until the running time has been pushed reading this text (a busy test process may
        see the next second before it looks).
    */
    bool waitForRunningTime (const juce::String& text, int timeoutMs)
    {
        return runUntil ([&] { return valuesOf (browser->messages(), "Line5=").contains (text); }, timeoutMs);
    }

    int port = 0;
    RealProgram program;
    std::unique_ptr<ProgramWindow> window;
    std::unique_ptr<WebSocketRecorder> browser;
};

TEST_F (RunningShowTest, AddThreeTimesThenSpaceRunsTheShowOnceASecondAndHomeStopsIt)
{
    const auto countdownArea = inWindow (countdownLabel).reduced (2);
    const auto runningTimeArea = inWindow (runningTimeLabel).reduced (2);

    // The first picture waits for the window's first whole paint (a busy machine takes a while
    // to draw the clocks' font): it is the reference for 00:00:00 at the end.
    juce::Image atStart;
    ASSERT_TRUE (runUntil ([&]
    {
        atStart = captureOrFail ("at-start");
        return atStart.isValid() && countPixels (atStart, runningTimeArea, runningTimeYellow, 40) > 30;
    }, reactionMs)) << "the running time was never drawn";

    for (int count = 1; count <= 3; ++count)
        ASSERT_TRUE (clickAdd (count));

    const auto list = juce::String (exchange ((unsigned int) port, "GET /?a=list HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    EXPECT_TRUE (list.contains ("<tr id='ListRow_3'><td>3</td><td>00:00:10</td><td>Type the Cue text</td>")) << list;
    EXPECT_FALSE (list.contains ("ListRow_4"));

    // Each new event is selected as it is added, so the clock stands at the start of the third.
    pumpFor (300);
    const auto added = captureOrFail ("after-three-adds");
    ASSERT_TRUE (added.isValid());
    EXPECT_GT (countPixels (added, countdownArea, countdownRed, 40), 50) << "no red digits of the countdown";
    EXPECT_GT (countPixels (added, runningTimeArea, runningTimeYellow, 40), 30) << "no yellow digits of the running time";
    EXPECT_GT (differingPixels (atStart, added, countdownArea), 50) << "the countdown does not show the new event's 10 s";
    EXPECT_GT (differingPixels (atStart, added, runningTimeArea), 20) << "the running time does not show the third event's start";

    // Space plays: the running time counts up and the event's countdown down, a second a step.
    browser->clear();
    ASSERT_TRUE (window->pressKey ("space"));
    ASSERT_TRUE (browser->waitFor ("Transport=start", reactionMs)) << "Space did not start the show";

    juce::Array<double> arrivals;

    for (int second = 21; second <= 24; ++second)
    {
        const auto text = juce::String::formatted ("00:00:%02d", second);
        ASSERT_TRUE (waitForRunningTime (text, reactionMs)) << "the running time never read " << text << ": "
                                                      << browser->messages().joinIntoString (" | ");
        arrivals.add (juce::Time::getMillisecondCounterHiRes());
    }

    // The play's own refresh, then one refresh a tick, none skipped or repeated.
    const auto played = browser->messages();
    EXPECT_EQ (firstOf (valuesOf (played, "Line5="), 5),
               juce::StringArray ({ "00:00:20", "00:00:21", "00:00:22", "00:00:23", "00:00:24" }));
    EXPECT_EQ (firstOf (valuesOf (played, "Line4="), 5),
               juce::StringArray ({ "00:00:10", "00:00:09", "00:00:08", "00:00:07", "00:00:06" }));
    EXPECT_EQ (valuesOf (played, "Line1=").strings.getLast(), "Event: 3 - Duration: 00:00:10");
    EXPECT_EQ (valuesOf (played, "Line6=").strings.getLast(), "END OF CUE LIST");

    // One step a second: three steps take about three seconds (not a speed measurement, a
    // guard against a clock that runs at another pace).
    const auto threeSteps = arrivals.getLast() - arrivals.getFirst();
    EXPECT_GT (threeSteps, 2200.0);
    EXPECT_LT (threeSteps, 3900.0);

    // The window shows the clocks moving: two pictures taken at different seconds differ. (A
    // picture takes a while on a busy machine: the second one waits for the tick after the
    // first one was done.)
    pumpFor (200);
    const auto earlier = captureOrFail ("playing-earlier");
    const auto secondOfEarlier = lastRunningTime();
    ASSERT_TRUE (runUntil ([&] { return lastRunningTime() != secondOfEarlier; }, reactionMs)) << "the clock stopped";
    pumpFor (200);
    const auto later = captureOrFail ("playing-later");
    ASSERT_TRUE (earlier.isValid() && later.isValid());

    EXPECT_GT (differingPixels (added, earlier, countdownArea), 50) << "the countdown did not change on screen";
    EXPECT_GT (differingPixels (earlier, later, countdownArea), 50) << "the countdown stood still on screen";
    EXPECT_GT (differingPixels (earlier, later, runningTimeArea), 20) << "the running time stood still on screen";

    // Home stops: back to the start of the first event, and the clock stands.
    browser->clear();
    ASSERT_TRUE (window->pressKey ("Home"));
    ASSERT_TRUE (browser->waitFor ("Prompt=0|", reactionMs)) << "Home did not stop the show";

    const auto stopped = browser->messages();
    EXPECT_EQ (stopped.strings.getLast(), "Prompt=0|");
    EXPECT_EQ (valuesOf (stopped, "Line5=").strings.getLast(), "00:00:00");
    EXPECT_EQ (valuesOf (stopped, "Line4=").strings.getLast(), "00:00:10");
    EXPECT_EQ (valuesOf (stopped, "Event=").strings.getLast(), "1");

    browser->clear();
    pumpFor (2200);
    EXPECT_TRUE (valuesOf (browser->messages(), "Line5=").isEmpty()) << browser->messages().joinIntoString (" | ");

    // On screen: the running time reads 00:00:00 as at the start, the countdown 00:00:10.
    const auto afterStop = captureOrFail ("stopped-after-home");
    ASSERT_TRUE (afterStop.isValid());
    EXPECT_EQ (differingPixels (atStart, afterStop, runningTimeArea), 0) << "the running time does not read 00:00:00";
    EXPECT_EQ (differingPixels (added, afterStop, countdownArea), 0) << "the countdown does not read 00:00:10";
}

TEST_F (RunningShowTest, SpacePausesAndPlaysOnFromTheSecondWhereTheClockStood)
{
    ASSERT_TRUE (clickAdd (1));

    ASSERT_TRUE (window->pressKey ("space"));
    ASSERT_TRUE (waitForRunningTime ("00:00:02", reactionMs));

    ASSERT_TRUE (window->pressKey ("space"));
    ASSERT_TRUE (browser->waitFor ("Transport=stop", reactionMs)) << "Space did not pause the show";
    const auto held = lastRunningTime();

    // Nothing moves while paused.
    const auto pausedAt = browser->messages().size();
    pumpFor (2200);
    EXPECT_EQ (browser->messages().size(), pausedAt) << browser->messages().joinIntoString (" | ");

    // Play goes on from the second where the clock stood: that second again, then the next.
    ASSERT_TRUE (window->pressKey ("space"));
    ASSERT_TRUE (browser->waitFor ("Transport=start", reactionMs));
    const auto next = formatTime ((float) (parseTimeToSeconds (held) + 1));
    ASSERT_TRUE (waitForRunningTime (next, reactionMs));

    juce::StringArray afterPause;
    afterPause.addArray (browser->messages(), pausedAt);
    EXPECT_EQ (valuesOf (afterPause, "Line5=").joinIntoString (" "), held + " " + next);
}

TEST_F (RunningShowTest, ClicksFindTheButtonsInAWindowOfAnotherShape)
{
    // A tall, narrow window: the layout is scaled down and centred vertically.
    ASSERT_TRUE (window->setSize (962, 900));
    pumpFor (300);

    ASSERT_LT (inWindow (addButton).getWidth(), 60);
    ASSERT_TRUE (clickAdd (1));

    ASSERT_TRUE (window->pressKey ("space"));
    ASSERT_TRUE (waitForRunningTime ("00:00:01", reactionMs));

    pumpFor (200);
    const auto image = captureOrFail ("narrow-window-playing");
    ASSERT_TRUE (image.isValid());
    EXPECT_GT (countPixels (image, inWindow (countdownLabel).reduced (1), countdownRed, 40), 20);
    EXPECT_GT (countPixels (image, inWindow (runningTimeLabel).reduced (1), runningTimeYellow, 40), 10);
}
