// The Big Display of the built program, opened and watched the way an operator uses it on a
// second screen: it follows the running show, opens once, comes back where it was left, and
// leaves the keys with the main window.

#include <gtest/gtest.h>

#include "show/core/ProjectFile.h"
#include "tests/support/core/EventLists.h"
#include "tests/support/MainLayoutPlacement.h"
#include "tests/support/OperatorDesktop.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/ProgramWithRemoteTest.h"
#include "tests/support/ShippedLayoutAreas.h"

using namespace velmora::test;

namespace
{
    using namespace velmora::test::ShippedLayoutAreas;

    const juce::String bigDisplayTitle ("Velmora - Big Display");

    /** Where the Big Display button appears in the main window. */
    juce::Point<int> bigDisplayButtonIn (juce::Rectangle<int> windowBounds)
    {
        return velmora::test::layoutToWindow (windowBounds, bigDisplayButton.getCentre());
    }

    /** A layout rectangle of the 1200 x 675 Big Display in a window of this size. */
    juce::Rectangle<int> inBigDisplay (juce::Rectangle<int> windowBounds, juce::Rectangle<float> area)
    {
        const auto content = windowBounds.withZeroOrigin().toFloat().reduced (1.0f).withTrimmedTop (26.0f);
        const auto sx = content.getWidth() / 1200.0f;
        const auto sy = content.getHeight() / 675.0f;
        return juce::Rectangle<float> (content.getX() + area.getX() * sx, content.getY() + area.getY() * sy,
                                       area.getWidth() * sx, area.getHeight() * sy).getSmallestIntegerContainer();
    }

    int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

        return count;
    }

    /** The screen of the test's display. */
    const juce::Rectangle<int> screen (0, 0, 1920, 1080);

    juce::File writeProject()
    {
        auto file = getTestHome().getChildFile ("show.VLMprj");
        file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VelmoraProject>\n  <TimelineEntries>\n"
                              "    <Event ID=\"1\" DurationSeconds=\"40\" CueName=\"Opening words\" Description=\"Welcome\" "
                              "Annotation=\"\" Prompter=\"\" CameraText=\"\" MediaFile=\"\"/>\n"
                              "    <Event ID=\"2\" DurationSeconds=\"20\" CueName=\"Band\" Description=\"\" Annotation=\"\" "
                              "Prompter=\"\" CameraText=\"\" MediaFile=\"\"/>\n  </TimelineEntries>\n</VelmoraProject>\n");
        return file;
    }
}

class BigDisplayProgram : public ProgramWithRemoteTest
{
protected:
    void start (const juce::File& project, bool firstRun = true)
    {
        ASSERT_TRUE (startProgram ({ project.getFullPathName() }, firstRun));
        ASSERT_TRUE (connectBrowser());
    }

    /** Clicks the main layout's Big Display button until the Big Display shows (a click sent
        while the program still starts up can go unseen on a loaded machine).
    */
    std::unique_ptr<ProgramWindow> openBigDisplay()
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            if (! mainWindow->clickAt (bigDisplayButtonIn (mainWindow->getBounds())))
                break;

            if (program.waitForWindowTitled (bigDisplayTitle, 1, reactionMs / 3))
                return std::make_unique<ProgramWindow> (program.getPid(), bigDisplayTitle);
        }

        return {};
    }

    /** The stored Big Display state as the program left it in its settings file. */
    static juce::String storedBigDisplayState() { return readStoredSetting ("BigDisplayWindow"); }
};

TEST_F (BigDisplayProgram, FollowsTheShowOpensOnceAndComesBackWhereItWasLeft)
{
    const auto project = writeProject();
    start (project);

    for (int click = 0; click < 3; ++click)
        ASSERT_TRUE (mainWindow->clickAt (bigDisplayButtonIn (mainWindow->getBounds())));

    ProgramWindow bigDisplay (program.getPid(), bigDisplayTitle);
    ASSERT_TRUE (bigDisplay.isValid()) << "no Big Display";
    pumpFor (500);   // time for a second window, which must not come
    EXPECT_EQ (program.countWindowsTitled (bigDisplayTitle), 1);

    // Playing: the countdown and running time lines change at each tick, in their colours.
    browser->clear();
    ASSERT_TRUE (mainWindow->pressKey ("space"));
    ASSERT_TRUE (browser->waitFor ("Transport=start", reactionMs));

    const auto area = [&] (juce::Rectangle<float> line) { return inBigDisplay (bigDisplay.getBounds(), line).reduced (2); };
    juce::Image first, second;
    juce::String firstTime;

    ASSERT_TRUE (runUntil ([&]
    {
        first = bigDisplay.capture();
        firstTime = lastRemoteValue ("Line5=");
        return first.isValid() && countPixels (first, area (bigDisplayCountdownLine), juce::Colour (0xFFF01010), 60) > 50
                   && firstTime.isNotEmpty() && firstTime != "00:00:00";
    }, reactionMs)) << "the countdown never showed in the Big Display";
    saveImage (first, "big-display-tick-1");

    ASSERT_TRUE (runUntil ([&] { return lastRemoteValue ("Line5=") != firstTime; }, reactionMs));
    second = bigDisplay.captureUntil ([&] (const juce::Image& image)
    {
        return differingPixels (first, image, area (bigDisplayCountdownLine)) > 30
                   && differingPixels (first, image, area (bigDisplayRunningTimeLine)) > 20;
    }, reactionMs);
    saveImage (second, "big-display-tick-2");
    ASSERT_TRUE (second.isValid());

    EXPECT_GT (differingPixels (first, second, area (bigDisplayCountdownLine)), 30) << "the countdown stood still";
    EXPECT_GT (differingPixels (first, second, area (bigDisplayRunningTimeLine)), 20) << "the running time stood still";
    EXPECT_GT (countPixels (second, area (bigDisplayRunningTimeLine), juce::Colour (0xFFF0F010), 60), 30);
    EXPECT_GT (countPixels (second, area (bigDisplayCueLine), juce::Colour (0xFFFFFFFF), 60), 50) << "no cue text";

    // Moved and resized by the operator, then the program quits and starts again.
    ASSERT_TRUE (bigDisplay.moveTo ({ 240, 160 }));
    ASSERT_TRUE (bigDisplay.setSize (900, 520));
    ASSERT_TRUE (runUntil ([&] { return bigDisplay.getBounds().getPosition() == juce::Point<int> (240, 160); }, reactionMs))
        << bigDisplay.getBounds().toString();
    const auto leftAt = bigDisplay.getBounds();

    quitProgram();
    start (project, false);

    // A click sent while the program still starts up can go unseen (on a loaded machine): a hand
    // clicks again, and a second click never opens a second display.
    bool reopened = false;

    for (int attempt = 0; attempt < 3 && ! reopened; ++attempt)
    {
        ASSERT_TRUE (mainWindow->clickAt (bigDisplayButtonIn (mainWindow->getBounds())));
        reopened = program.waitForWindowTitled (bigDisplayTitle, 1, reactionMs / 3);
    }

    ASSERT_TRUE (reopened) << "the Big Display did not open again";
    ProgramWindow again (program.getPid(), bigDisplayTitle);
    ASSERT_TRUE (again.isValid());
    ASSERT_TRUE (runUntil ([&] { return again.getBounds() == leftAt; }, reactionMs))
        << again.getBounds().toString() << " instead of " << leftAt.toString();
}

TEST_F (BigDisplayProgram, AStoredSizeBeyondTheScreenOpensOnScreenShowingTheCurrentCue)
{
    WindowManager manager;
    ASSERT_TRUE (manager.started) << "openbox is not installed";

    // A damaged or hand-edited settings file; an event without a description, so that the
    // layout's sample description would show as ink where nothing belongs.
    auto project = getTestHome().getChildFile ("plain.VLMprj");
    ASSERT_TRUE (ProjectFile::writeFile (project, makeMediaEvents ({ { 40, "Opening words", {} } })).wasOk());
    writeSettings ({ { "EnableWebserver", "1" }, { "WebserverPort", juce::String (port) },
                     { "BigDisplayWindow", "0 0 40000 40000" } });
    ASSERT_TRUE (startProgram ({ project.getFullPathName() }, false));

    auto bigDisplay = openBigDisplay();
    ASSERT_NE (bigDisplay, nullptr) << "no Big Display";
    ASSERT_TRUE (bigDisplay->isValid());
    ASSERT_TRUE (runUntil ([&]
    {
        const auto bounds = bigDisplay->getBounds();
        return ! bounds.isEmpty() && screen.contains (bounds);
    }, reactionMs))
        << bigDisplay->getBounds().toString();

    // The show stands stopped: the first opening shows its current cue, and no sample text.
    const auto area = [&] (juce::Rectangle<float> line) { return inBigDisplay (bigDisplay->getBounds(), line).reduced (2); };
    const auto shown = bigDisplay->captureUntil ([&] (const juce::Image& image)
    {
        return countPixels (image, area (bigDisplayCueLine), juce::Colour (0xFFFFFFFF), 60) > 50;
    }, reactionMs);
    saveImage (shown, "big-display-huge-stored-size");
    ASSERT_TRUE (shown.isValid());
    EXPECT_GT (countPixels (shown, area (bigDisplayCueLine), juce::Colour (0xFFFFFFFF), 60), 50) << "no cue text";
    EXPECT_LT (countPixels (shown, area ({ 10, 300, 1180, 60 }), juce::Colour (0xFFFFFFFF), 60), 5)
        << "the layout's sample description shows";
    EXPECT_TRUE (program.isRunning());
}

TEST_F (BigDisplayProgram, FullScreenLeftAfterARestartComesBackToTheStoredSize)
{
    WindowManager manager;
    ASSERT_TRUE (manager.started) << "openbox is not installed";

    const auto project = writeProject();
    start (project);

    auto bigDisplay = openBigDisplay();
    ASSERT_NE (bigDisplay, nullptr) << "no Big Display";
    ASSERT_TRUE (bigDisplay->moveTo ({ 240, 160 }));
    ASSERT_TRUE (bigDisplay->setSize (900, 520));
    ASSERT_TRUE (runUntil ([&] { return bigDisplay->getBounds().getPosition() == juce::Point<int> (240, 160); }, reactionMs))
        << bigDisplay->getBounds().toString();
    const auto leftAt = bigDisplay->getBounds();

    ASSERT_TRUE (bigDisplay->clickAt (maximiseButtonIn (leftAt)));
    ASSERT_TRUE (runUntil ([&] { return bigDisplay->getBounds() == screen; }, reactionMs))
        << "not full screen: " << bigDisplay->getBounds().toString();

    quitProgram();
    EXPECT_TRUE (storedBigDisplayState().startsWith ("fs ")) << storedBigDisplayState();
    start (project, false);

    // Full screen again, as it was left; leaving it brings back the place and size of before.
    bigDisplay = openBigDisplay();
    ASSERT_NE (bigDisplay, nullptr) << "the Big Display did not open again";
    ASSERT_TRUE (runUntil ([&] { return bigDisplay->getBounds() == screen; }, reactionMs))
        << "not full screen: " << bigDisplay->getBounds().toString();

    ASSERT_TRUE (bigDisplay->clickAt (maximiseButtonIn (screen)));
    ASSERT_TRUE (runUntil ([&] { return bigDisplay->getBounds() == leftAt; }, reactionMs))
        << bigDisplay->getBounds().toString() << " instead of " << leftAt.toString();
    saveImage (bigDisplay->capture(), "big-display-left-full-screen");

    quitProgram();
    EXPECT_EQ (juce::Rectangle<int>::fromString (storedBigDisplayState()), leftAt) << storedBigDisplayState();
    EXPECT_FALSE (storedBigDisplayState().startsWith ("fs")) << storedBigDisplayState();
}

TEST_F (BigDisplayProgram, SpaceRunsTheShowRightAfterEachOpening)
{
    for (const bool withWindowManager : { false, true })
    {
        SCOPED_TRACE (withWindowManager ? "under a window manager" : "on a bare display");
        const auto manager = windowManagerIf (withWindowManager);
        ASSERT_TRUE (manager == nullptr || manager->started) << "openbox is not installed";

        start (writeProject());
        const auto main = program.windowsTitled ("Velmora")[0];

        // The main window holds the focus (a window manager gives it; on a bare display the
        // operator's first key does).
        if (! withWindowManager)
            runTool ({ "xdotool", "windowfocus", main });

        ASSERT_TRUE (runUntil ([&] { return focusedWindow() == main; }, reactionMs)) << "the main window has no focus";

        for (const auto* opening : { "the first opening", "a later opening" })
        {
            SCOPED_TRACE (opening);
            ASSERT_TRUE (mainWindow->clickAt (bigDisplayButtonIn (mainWindow->getBounds())));
            ASSERT_TRUE (program.waitForWindowTitled (bigDisplayTitle, 1, reactionMs)) << "no Big Display";

            // Shown and painted: whatever its showing asked of the display has been done.
            ProgramWindow bigDisplay (program.getPid(), bigDisplayTitle);
            const auto painted = bigDisplay.captureUntil ([&] (const juce::Image& image)
            {
                return countPixels (image, inBigDisplay (bigDisplay.getBounds(), bigDisplayCueLine).reduced (2),
                                    juce::Colour (0xFFFFFFFF), 60) > 50;
            }, reactionMs);
            ASSERT_TRUE (painted.isValid());

            // In front of the main window that the operator clicked.
            if (withWindowManager)
            {
                EXPECT_TRUE (runUntil ([&] { return isStackedAbove (program.windowsTitled (bigDisplayTitle)[0], main); },
                                       reactionMs))
                    << "the Big Display is behind the main window: " << stackingOrder().joinIntoString (" ");
            }

            // The operator's keys, where the focus stands, still run the show.
            for (auto* state : { "start", "stop" })
                EXPECT_TRUE (giveInputAndWait ([] { return pressKeyOnKeyboard ("space"); },
                                             [&] { return lastRemoteValue ("Transport=") == state; },
                                             reactionMs))
                    << "Space did not " << state << " the show; the focus is on " << focusedWindow()
                    << ", the main window is " << main;

            // Closed with its x (the framework's, at the right of its title bar) for the next opening.
            ASSERT_TRUE (giveInputAndWait ([&] { return bigDisplay.clickAt (closeButtonIn (bigDisplay.getBounds())); },
                                         [&] { return program.countWindowsTitled (bigDisplayTitle) == 0; }, reactionMs))
                << "the x did not close the Big Display";

            if (! withWindowManager)
                runTool ({ "xdotool", "windowfocus", main });

            ASSERT_TRUE (runUntil ([&] { return focusedWindow() == main; }, reactionMs)) << "the focus did not come back";
        }

        quitProgram();
        browser.reset();
    }
}
