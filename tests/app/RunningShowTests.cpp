// The built program run the way an operator runs it: clicks and keys on its window under the
// test's own display, watched through what it pushes to a browser and what its window shows.

#include <gtest/gtest.h>

#include "show/core/TimeText.h"
#include "tests/support/net/LoopbackClient.h"
#include "tests/support/MainLayoutPlacement.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/ProgramWithRemoteTest.h"
#include "tests/support/ShippedLayoutAreas.h"

using namespace velmora::test;

namespace
{
    using velmora::test::layoutToWindow;
    using namespace velmora::test::ShippedLayoutAreas;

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
class RunningShowTest : public ProgramWithRemoteTest
{
protected:
    void SetUp() override
    {
        ProgramWithRemoteTest::SetUp();
        ASSERT_TRUE (startProgram());
        ASSERT_TRUE (connectBrowser());
    }

    juce::Rectangle<int> inWindow (juce::Rectangle<float> layoutArea) const
    {
        return layoutToWindow (mainWindow->getBounds(), layoutArea);
    }

    juce::Image captureOrFail (const juce::String& name)
    {
        return saved (mainWindow->capture(), name);
    }

    /** Pictures of the window until one shows what is asked (a busy machine paints late). */
    juce::Image captureUntil (const juce::String& name, const std::function<bool (const juce::Image&)>& shows)
    {
        return saved (mainWindow->captureUntil (shows, reactionMs), name);
    }

    juce::Image saved (const juce::Image& image, const juce::String& name)
    {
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

        if (! mainWindow->clickAt (add))
            return ::testing::AssertionFailure() << "xdotool could not click";

        if (runUntil ([&] { return countOf (browser->messages(), "ReloadList") == count; }, reactionMs))
            return ::testing::AssertionSuccess();

        captureOrFail ("missed-add-" + juce::String (count));
        return ::testing::AssertionFailure() << "click " << count << " on ADD at " << add.toString()
                                             << " in a window at " << mainWindow->getBounds().toString()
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

};

TEST_F (RunningShowTest, AddThreeTimesThenSpaceRunsTheShowOnceASecondAndHomeStopsIt)
{
    const auto countdownArea = inWindow (countdownLabel).reduced (2);
    const auto runningTimeArea = inWindow (runningTimeLabel).reduced (2);

    // The first picture waits for the window's first whole paint (a busy machine takes a while
    // to draw the clocks' font): it is the reference for 00:00:00 at the end.
    const auto atStart = captureUntil ("at-start", [&] (const juce::Image& image)
    {
        return countPixels (image, runningTimeArea, runningTimeYellow, 40) > 30;
    });
    ASSERT_TRUE (atStart.isValid() && countPixels (atStart, runningTimeArea, runningTimeYellow, 40) > 30)
        << "the running time was never drawn";

    for (int count = 1; count <= 3; ++count)
        ASSERT_TRUE (clickAdd (count));

    const auto list = juce::String (exchange ((unsigned int) port, "GET /?a=list HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    EXPECT_TRUE (list.contains ("<tr id='ListRow_3'><td>3</td><td>00:00:10</td><td>Type the Cue text</td>")) << list;
    EXPECT_FALSE (list.contains ("ListRow_4"));

    // Each new event is selected as it is added, so the clock stands at the start of the third.
    const auto added = captureUntil ("after-three-adds", [&] (const juce::Image& image)
    {
        return differingPixels (atStart, image, countdownArea) > 50 && differingPixels (atStart, image, runningTimeArea) > 20;
    });
    ASSERT_TRUE (added.isValid());
    EXPECT_GT (countPixels (added, countdownArea, countdownRed, 40), 50) << "no red digits of the countdown";
    EXPECT_GT (countPixels (added, runningTimeArea, runningTimeYellow, 40), 30) << "no yellow digits of the running time";
    EXPECT_GT (differingPixels (atStart, added, countdownArea), 50) << "the countdown does not show the new event's 10 s";
    EXPECT_GT (differingPixels (atStart, added, runningTimeArea), 20) << "the running time does not show the third event's start";

    // Space plays: the running time counts up and the event's countdown down, a second a step.
    browser->clear();
    ASSERT_TRUE (mainWindow->pressKey ("space"));
    ASSERT_TRUE (browser->waitFor ("Transport=start", reactionMs)) << "Space did not start the show";

    for (int second = 21; second <= 24; ++second)
    {
        const auto text = juce::String::formatted ("00:00:%02d", second);
        ASSERT_TRUE (waitForRunningTime (text, reactionMs)) << "the running time never read " << text << ": "
                                                      << browser->messages().joinIntoString (" | ");
    }

    // The play's own refresh, then one refresh a tick, none skipped or repeated.
    const auto played = browser->messages();
    EXPECT_EQ (firstOf (valuesOf (played, "Line5="), 5),
               juce::StringArray ({ "00:00:20", "00:00:21", "00:00:22", "00:00:23", "00:00:24" }));
    EXPECT_EQ (firstOf (valuesOf (played, "Line4="), 5),
               juce::StringArray ({ "00:00:10", "00:00:09", "00:00:08", "00:00:07", "00:00:06" }));
    EXPECT_EQ (valuesOf (played, "Line1=").strings.getLast(), "Event: 3 - Duration: 00:00:10");
    EXPECT_EQ (valuesOf (played, "Line6=").strings.getLast(), "END OF CUE LIST");

    // The window shows the clocks moving: the countdown leaves the event's 10 s, and a later
    // picture differs from an earlier one in both clocks.
    const auto earlier = captureUntil ("playing-earlier", [&] (const juce::Image& image)
    {
        return differingPixels (added, image, countdownArea) > 50;
    });
    const auto later = captureUntil ("playing-later", [&] (const juce::Image& image)
    {
        return earlier.isValid() && differingPixels (earlier, image, countdownArea) > 50
                   && differingPixels (earlier, image, runningTimeArea) > 20;
    });
    ASSERT_TRUE (earlier.isValid() && later.isValid());

    EXPECT_GT (differingPixels (added, earlier, countdownArea), 50) << "the countdown did not change on screen";
    EXPECT_GT (differingPixels (earlier, later, countdownArea), 50) << "the countdown stood still on screen";
    EXPECT_GT (differingPixels (earlier, later, runningTimeArea), 20) << "the running time stood still on screen";

    // Home stops: back to the start of the first event, and the clock stands.
    browser->clear();
    ASSERT_TRUE (mainWindow->pressKey ("Home"));
    ASSERT_TRUE (browser->waitFor ("Prompt=0|", reactionMs)) << "Home did not stop the show";

    const auto stopped = browser->messages();
    EXPECT_EQ (stopped.strings.getLast(), "Prompt=0|");
    EXPECT_EQ (valuesOf (stopped, "Line5=").strings.getLast(), "00:00:00");
    EXPECT_EQ (valuesOf (stopped, "Line4=").strings.getLast(), "00:00:10");
    EXPECT_EQ (valuesOf (stopped, "Event=").strings.getLast(), "1");

    // Nothing moves after the stop: two ticks' time with no running time pushed.
    browser->clear();
    pumpFor (2200);
    EXPECT_TRUE (valuesOf (browser->messages(), "Line5=").isEmpty()) << browser->messages().joinIntoString (" | ");

    // On screen: the running time reads 00:00:00 as at the start, the countdown 00:00:10.
    const auto afterStop = captureUntil ("stopped-after-home", [&] (const juce::Image& image)
    {
        return differingPixels (atStart, image, runningTimeArea) == 0 && differingPixels (added, image, countdownArea) == 0;
    });
    ASSERT_TRUE (afterStop.isValid());
    EXPECT_EQ (differingPixels (atStart, afterStop, runningTimeArea), 0) << "the running time does not read 00:00:00";
    EXPECT_EQ (differingPixels (added, afterStop, countdownArea), 0) << "the countdown does not read 00:00:10";
}

TEST_F (RunningShowTest, SpacePausesAndPlaysOnFromTheSecondWhereTheClockStood)
{
    ASSERT_TRUE (clickAdd (1));

    ASSERT_TRUE (mainWindow->pressKey ("space"));
    ASSERT_TRUE (waitForRunningTime ("00:00:02", reactionMs));

    ASSERT_TRUE (mainWindow->pressKey ("space"));
    ASSERT_TRUE (browser->waitFor ("Transport=stop", reactionMs)) << "Space did not pause the show";
    const auto held = lastRunningTime();

    // Nothing moves while paused: two ticks' time with nothing pushed.
    const auto pausedAt = browser->messages().size();
    pumpFor (2200);
    EXPECT_EQ (browser->messages().size(), pausedAt) << browser->messages().joinIntoString (" | ");

    // Play goes on from the second where the clock stood: that second again, then the next.
    ASSERT_TRUE (mainWindow->pressKey ("space"));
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
    ASSERT_TRUE (mainWindow->setSize (962, 900));
    ASSERT_LT (inWindow (addButton).getWidth(), 60);
    ASSERT_TRUE (clickAdd (1));

    ASSERT_TRUE (mainWindow->pressKey ("space"));
    ASSERT_TRUE (waitForRunningTime ("00:00:01", reactionMs));

    const auto image = captureUntil ("narrow-window-playing", [&] (const juce::Image& picture)
    {
        return countPixels (picture, inWindow (countdownLabel).reduced (1), countdownRed, 40) > 20
                   && countPixels (picture, inWindow (runningTimeLabel).reduced (1), runningTimeYellow, 40) > 10;
    });
    ASSERT_TRUE (image.isValid());
    EXPECT_GT (countPixels (image, inWindow (countdownLabel).reduced (1), countdownRed, 40), 20);
    EXPECT_GT (countPixels (image, inWindow (runningTimeLabel).reduced (1), runningTimeYellow, 40), 10);
}
