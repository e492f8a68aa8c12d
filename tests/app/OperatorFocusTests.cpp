// The built program as an operator meets it: keys right after start-up, the input focus left
// with other programs while media plays and the output window comes and goes, what the operator
// opens kept above the output window, the error dialog answered by keys, and every quit route
// after a click in the cue table.

#include <gtest/gtest.h>

#include "show/core/CrashLog.h"
#include "show/core/ProjectFile.h"
#include "tests/support/core/EventLists.h"
#include "tests/support/MainLayoutPlacement.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/OperatorDesktop.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/ProgramWithRemoteTest.h"
#include "tests/support/ShippedLayoutAreas.h"

#include <csignal>

using namespace velmora::test;

namespace
{
    const int reactionMs = 15000 * slowdown();

    using velmora::test::layoutToWindow;
    using velmora::test::ShippedLayoutAreas::secondRowCueName;

    const juce::String videoTitle ("Velmora - Video Output");
    const juce::Colour pictureOrange (juce::Colours::orange);
    const juce::Colour clipRed (0xFFE01010);

    juce::File writeProject (const juce::String& name, const EventList& events)
    {
        auto file = getTestHome().getChildFile (name);
        return ProjectFile::writeFile (file, events).wasOk() ? file : juce::File();
    }

    /** A project of three events; the first shows a picture in the video window, long enough
        that it is still up at the end of the slowest test on a loaded machine.
    */
    juce::File writeProject (const juce::File& picture)
    {
        return writeProject ("show.VLMprj", makeMediaEvents ({ { 600, "Picture", picture }, { 10, "Two", {} }, { 10, "Three", {} } }));
    }

    juce::File writePicture()
    {
        return MediaFiles::makePng (getTestHome(), "slide.png", 64, 36, pictureOrange);
    }

    /** A show whose output window comes and goes: a lead-in, a video, a picture, a long talk
        without media, then a long picture and a long video to move to.
    */
    juce::File writeMediaShow (const juce::File& clip, const juce::File& picture)
    {
        return writeProject ("media-show.VLMprj", makeMediaEvents ({ { 2, "Lead", {} }, { 4, "Clip", clip }, { 4, "Slide", picture },
                                                                     { 600, "Talk", {} }, { 600, "Second slide", picture },
                                                                     { 600, "Second clip", clip } }));
    }

    juce::String nameOf (const juce::String& windowId)
    {
        return runTool ({ "xdotool", "getwindowname", windowId }).value_or ("no window").trim();
    }
}

class OperatorFocusTest : public ProgramWithRemoteTest
{
protected:
    void SetUp() override
    {
        ProgramWithRemoteTest::SetUp();
        CrashLog::getLogFile().deleteFile();
    }

    void startWithProject()
    {
        ASSERT_TRUE (startProgram ({ writeProject (writePicture()).getFullPathName() }));
        ASSERT_TRUE (connectBrowser());
    }

    bool received (const juce::String& message) const
    {
        return browser->messages().contains (message);
    }

    int ticksReceived() const
    {
        int ticks = 0;

        for (auto& message : browser->messages())
            ticks += message.startsWith ("Line5=") ? 1 : 0;

        return ticks;
    }

    /** Starts the show with Space, as the operator does, and waits until the remote says that it
        runs. One press: a key that reached the program is handled without any later input.
    */
    ::testing::AssertionResult playWithSpace (const std::function<bool()>& pressSpace)
    {
        if (giveInputAndWait (pressSpace, [this] { return lastRemoteValue ("Transport=") == "start"; },
                            reactionMs))
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "Space did not start the show";
    }

    /** Waits for the condition while watching that the display's input focus stays on the
        window `focus`; fails when it moves (naming where it went) or the condition never comes.
    */
    ::testing::AssertionResult waitKeepingFocus (const juce::String& focus, const std::function<bool()>& condition,
                                                 const juce::String& what)
    {
        bool moved = false;
        juce::String movedTo;

        const auto done = runUntil ([&]
        {
            movedTo = focusedWindow();
            moved = movedTo != focus;
            return moved || condition();
        }, reactionMs);

        if (moved)
            return ::testing::AssertionFailure() << "the input focus moved to " << movedTo << " (" << nameOf (movedTo)
                                                 << ") while waiting for " << what;

        if (! done)
            return ::testing::AssertionFailure() << what << " never came";

        return ::testing::AssertionSuccess();
    }

    /** True once the window manager keeps the output window above normal windows and has it
        above the main window.
    */
    ::testing::AssertionResult outputWindowAbove (const juce::String& video, const juce::String& main)
    {
        if (runUntil ([&] { return windowStates (video).contains ("_NET_WM_STATE_ABOVE") && isStackedAbove (video, main); },
                      reactionMs))
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "the output window is not above the main window: states \""
                                             << windowStates (video).joinIntoString (", ") << "\", stacking "
                                             << stackingOrder().joinIntoString (" ") << " (output " << video
                                             << ", main " << main << ")";
    }

    /** Slides the main menu in with the FILE button and clicks one of its entries. */
    void chooseFromMainMenu (juce::Rectangle<float> item)
    {
        const auto bounds = mainWindow->getBounds();
        const auto panel = layoutToWindow (bounds, ShippedLayoutAreas::menuPanelSample).reduced (2);
        bool menuShown = false;

        // A click that lands while the menu still slides in hits its dark cover and closes it, so
        // each click waits for the menu, and a hand clicks again when one went unseen.
        for (int attempt = 0; attempt < 3 && ! menuShown; ++attempt)
        {
            ASSERT_TRUE (mainWindow->clickAt (layoutToWindow (bounds, ShippedLayoutAreas::fileButton).getCentre()));
            const auto image = mainWindow->captureUntil ([&] (const juce::Image& picture)
            {
                return areaHasColour (picture, panel, ShippedLayoutAreas::menuPanelColour, 4);
            }, reactionMs / 2);
            menuShown = areaHasColour (image, panel, ShippedLayoutAreas::menuPanelColour, 4);
        }

        ASSERT_TRUE (menuShown) << "the menu did not slide in: " << saveImage (captureScreen(), "no-menu").getFullPathName();
        ASSERT_TRUE (mainWindow->clickAt (layoutToWindow (bounds, item).getCentre()));
    }

    /** The screen's colour at a point, read as the display shows it (stacking included). */
    static juce::Colour screenAt (juce::Point<int> point)
    {
        const auto screen = captureScreen();
        return screen.isValid() ? screen.getPixelAt (point.x, point.y) : juce::Colour();
    }
};

TEST_F (OperatorFocusTest, KeysRightAfterStartUpRunTheShowWithoutAClick)
{
    startWithProject();

    // The window gets the input focus (as a window manager gives it) and the first key plays.
    ASSERT_TRUE (mainWindow->pressKey ("space"));
    EXPECT_TRUE (browser->waitFor ("Transport=start", reactionMs)) << "Space right after start-up did nothing";

    browser->clear();
    ASSERT_TRUE (mainWindow->pressKey ("space"));
    EXPECT_TRUE (browser->waitFor ("Transport=stop", reactionMs)) << "the second Space did not pause";
}

TEST_F (OperatorFocusTest, PlayingMediaNeverTakesTheFocusFromAnotherProgram)
{
    for (const bool withWindowManager : { false, true })
    {
        SCOPED_TRACE (withWindowManager ? "under a window manager" : "on a bare display");
        const auto manager = windowManagerIf (withWindowManager);
        ASSERT_TRUE (manager == nullptr || manager->started) << "openbox is not installed";

        startWithProject();

        // Played, the picture comes up in the video window; the operator clicks into that window
        // (so nothing of the controller holds the focus), then works in another program.
        ASSERT_TRUE (mainWindow->pressKey ("space"));
        ASSERT_TRUE (browser->waitFor ("Transport=start", reactionMs));
        ASSERT_TRUE (program.waitForWindowTitled (videoTitle, 1, reactionMs));
        const auto video = program.windowsTitled (videoTitle)[0];
        ASSERT_TRUE (runTool ({ "xdotool", "mousemove", "--window", video, "100", "100", "click", "1" }).has_value());

        OtherProgram other;
        ASSERT_TRUE (other.windowId.isNotEmpty()) << "xmessage did not show";
        const auto main = program.windowsTitled ("Velmora")[0];
        runTool ({ "xdotool", withWindowManager ? "windowactivate" : "windowfocus", other.windowId });
        juce::String otherFocus;
        ASSERT_TRUE (runUntil ([&]
        {
            otherFocus = focusedWindow();
            return otherFocus.isNotEmpty() && otherFocus != main && otherFocus != video;
        }, reactionMs)) << "the other program never got the focus";

        // Several ticks load the playing event's media again; the focus stays where it is.
        browser->clear();
        ASSERT_TRUE (runUntil ([&] { return ticksReceived() >= 4; }, reactionMs));
        EXPECT_EQ (focusedWindow(), otherFocus) << "a tick took the input focus";

        program.sendSignal (SIGINT);
        EXPECT_EQ (program.waitForExit (15000), 0);
        browser.reset();
    }
}

TEST_F (OperatorFocusTest, EveryQuitAfterAClickInTheCueTableEndsCleanly)
{
    const juce::StringArray routes { "SIGTERM", "SIGINT", "WM_DELETE_WINDOW" };

    for (auto& route : routes)
    {
        SCOPED_TRACE (route);
        startWithProject();

        // The click selects the second event: the show moves there and says so.
        browser->clear();
        ASSERT_TRUE (mainWindow->clickAt (layoutToWindow (mainWindow->getBounds(), secondRowCueName)));
        ASSERT_TRUE (browser->waitForCount (1, reactionMs)) << "the click reached no row";

        if (route == "SIGTERM")
            program.sendSignal (SIGTERM);
        else if (route == "SIGINT")
            program.sendSignal (SIGINT);
        else
            ASSERT_TRUE (sendDeleteWindow (program.windowsTitled ("Velmora")[0]));

        EXPECT_EQ (program.waitForExit (15000), 0);
        EXPECT_FALSE (CrashLog::getLogFile().existsAsFile()) << CrashLog::getLogFile().loadFileAsString();
        CrashLog::getLogFile().deleteFile();
        browser.reset();
    }
}

TEST_F (OperatorFocusTest, TheOutputWindowComesUpWithoutTheFocusAndAboveTheMainWindowEachTime)
{
    WindowManager manager;
    ASSERT_TRUE (manager.started) << "openbox is not installed";

    const auto clip = MediaFiles::makeAvi (getTestHome(), "clip.avi", clipRed, 320, 240, 4 * 25);
    ASSERT_TRUE (clip.existsAsFile()) << "gst-launch-1.0 could not make the clip";
    ASSERT_TRUE (startProgram ({ writeMediaShow (clip, writePicture()).getFullPathName() }));
    ASSERT_TRUE (connectBrowser());
    const auto main = program.windowsTitled ("Velmora")[0];

    // The operator's state: working in another program, the output window hidden.
    OtherProgram other;
    ASSERT_TRUE (other.windowId.isNotEmpty()) << "xmessage did not show";
    auto focus = other.takeFocus (true);
    ASSERT_TRUE (focus.isNotEmpty() && focus != main) << "the other program never got the focus";
    ASSERT_EQ (program.countWindowsTitled (videoTitle), 0);

    // The show runs; its key goes to the main window without moving the focus.
    ASSERT_TRUE (playWithSpace ([&] { return sendKeyTo (main, "space"); }));

    // The video event shows the output window, the picture event follows, and the talk goes on
    // for some ticks: the focus stays with the other program all along.
    juce::String video;
    ASSERT_TRUE (waitKeepingFocus (focus, [&]
    {
        video = program.windowsTitled (videoTitle)[0];
        return received ("Event=2") && video.isNotEmpty();
    }, "the video event's output window"));
    EXPECT_TRUE (outputWindowAbove (video, main));

    ProgramWindow output (program.getPid(), videoTitle);
    ASSERT_TRUE (output.isValid());
    const auto middleShows = [&] (juce::Colour colour)
    {
        const auto image = output.capture();
        return image.isValid() && isNear (image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2), colour, 40);
    };

    // (The short events pass too quickly to read their pictures on a loaded machine: the long
    // ones below are read.)
    ASSERT_TRUE (waitKeepingFocus (focus, [&] { return received ("Event=3"); }, "the picture event"));
    browser->clear();
    ASSERT_TRUE (waitKeepingFocus (focus, [&] { return received ("Event=4") && ticksReceived() >= 3; }, "the talk's ticks"));

    // Closed with its x, the output window comes back with the next picture and the next video:
    // still without the focus, and above the main window again.
    const struct { const char* event; juce::Colour colour; } comebacks[] = { { "Event=5", pictureOrange },
                                                                              { "Event=6", clipRed } };

    for (auto& comeback : comebacks)
    {
        SCOPED_TRACE (comeback.event);
        ASSERT_TRUE (clickFrameCloseUntil ([&] { return output.clickAt (closeButtonIn (output.getBounds())); },
                                     [&] { return program.countWindowsTitled (videoTitle) == 0; }, reactionMs))
            << "the x did not close the output window";

        focus = other.takeFocus (true);
        ASSERT_TRUE (focus.isNotEmpty() && focus != main) << "the other program never got the focus back";

        browser->clear();
        ASSERT_TRUE (sendKeyTo (main, "Down"));
        ASSERT_TRUE (waitKeepingFocus (focus, [&]
        {
            return received (comeback.event) && program.windowsTitled (videoTitle)[0] == video;
        }, "the output window's return"));
        EXPECT_TRUE (outputWindowAbove (video, main));
        ASSERT_TRUE (waitKeepingFocus (focus, [&] { return middleShows (comeback.colour) && ticksReceived() >= 2; },
                                       "the media and two ticks"));
    }

    // The operator's click on the main window activates it, and it stays under the output window.
    ASSERT_TRUE (mainWindow->clickAt (layoutToWindow (mainWindow->getBounds(), ShippedLayoutAreas::countdownLabel.getCentre())));
    ASSERT_TRUE (runUntil ([&] { return focusedWindow() == main; }, reactionMs)) << "the click did not activate the main window";
    EXPECT_TRUE (outputWindowAbove (video, main)) << "the main window came over the output window";
}

TEST_F (OperatorFocusTest, AMinimisedOutputWindowComesBackWithoutTakingTheKeysFromAnotherProgram)
{
    WindowManager manager;
    ASSERT_TRUE (manager.started) << "openbox is not installed";

    startWithProject();
    const auto main = program.windowsTitled ("Velmora")[0];
    ASSERT_TRUE (playWithSpace ([&] { return sendKeyTo (main, "space"); }));
    ASSERT_TRUE (program.waitForWindowTitled (videoTitle, 1, reactionMs)) << "the picture did not come up";

    // Paused, the show loads nothing, so the minimised window stays so until the show goes on.
    ASSERT_TRUE (giveInputAndWait ([&] { return sendKeyTo (main, "space"); },
                                   [&] { return lastRemoteValue ("Transport=") == "stop"; }, reactionMs))
        << "Space did not pause the show";

    // The operator minimises the output window with its button, then works in another program.
    ProgramWindow output (program.getPid(), videoTitle);
    ASSERT_TRUE (output.isValid());
    const auto video = program.windowsTitled (videoTitle)[0];
    const auto minimised = [&]
    {
        return program.countWindowsTitled (videoTitle) == 0
               && runTool ({ "xprop", "-id", video, "WM_STATE" }).value_or ("").contains ("Iconic");
    };
    ASSERT_TRUE (clickFrameCloseUntil ([&] { return output.clickAt (minimiseButtonIn (output.getBounds())); }, minimised,
                                       reactionMs))
        << "the minimise button did not minimise the output window";

    KeyRecordingProgram other;
    ASSERT_TRUE (other.windowId.isNotEmpty()) << "xev did not show";
    const auto focus = other.takeFocus (true);
    ASSERT_TRUE (focus.isNotEmpty() && focus != main && focus != video) << "the other program never got the focus";

    // The show goes on (its key sent to the main window, the focus left where it is): the output
    // window comes back with the picture, and the next ticks pass, the focus with the other program.
    ASSERT_TRUE (playWithSpace ([&] { return sendKeyTo (main, "space"); }));
    browser->clear();
    ASSERT_TRUE (waitKeepingFocus (focus, [&]
    {
        return program.windowsTitled (videoTitle).contains (video) && ticksReceived() >= 2;
    }, "the output window's return and two ticks"));
    EXPECT_TRUE (outputWindowAbove (video, main));

    // Every key the operator types goes to the other program; none reaches the show, which plays on.
    const int presses = 8;
    const auto ticksBefore = ticksReceived();

    for (int i = 0; i < presses; ++i)
        ASSERT_TRUE (pressKeyOnKeyboard ("space"));

    EXPECT_TRUE (runUntil ([&] { return other.pressesReceived ("space") >= presses; }, reactionMs))
        << "the other program received " << other.pressesReceived ("space") << " of " << presses << " presses";
    EXPECT_EQ (other.pressesReceived ("space"), presses);
    EXPECT_EQ (focusedWindow(), focus) << "the focus went to " << nameOf (focusedWindow());
    EXPECT_TRUE (runUntil ([&] { return ticksReceived() >= ticksBefore + 2; }, reactionMs)) << "the show stopped";
    EXPECT_FALSE (received ("Transport=stop")) << "a key meant for the other program paused the show";
}

TEST_F (OperatorFocusTest, SettingsAndAboutOpenedDuringAPictureStandAboveTheOutputWindow)
{
    WindowManager manager;
    ASSERT_TRUE (manager.started) << "openbox is not installed";

    startWithProject();
    const auto main = program.windowsTitled ("Velmora")[0];
    ASSERT_TRUE (playWithSpace ([&] { return mainWindow->pressKey ("space"); }));
    ASSERT_TRUE (program.waitForWindowTitled (videoTitle, 1, reactionMs)) << "the picture did not come up";
    const auto video = program.windowsTitled (videoTitle)[0];
    ASSERT_TRUE (outputWindowAbove (video, main));

    // The output window and what opens stand in the middle of the screen, one over the other. A
    // window manager slow to map the window may place it itself (seen at the screen's corner, over
    // the FILE button): then it goes to the middle, as the operator would drag it.
    ProgramWindow output (program.getPid(), videoTitle);
    const juce::Point<int> screenMiddle (960, 540);

    if (! output.getBounds().contains (screenMiddle))
    {
        const auto placed = output.getBounds();
        ASSERT_TRUE (output.moveTo (screenMiddle - juce::Point<int> (placed.getWidth() / 2, placed.getHeight() / 2)));
        ASSERT_TRUE (runUntil ([&] { return output.getBounds().contains (screenMiddle); }, reactionMs))
            << "the output window did not move to the middle";
    }

    const auto videoBounds = output.getBounds();
    const auto middle = videoBounds.getCentre();
    ASSERT_TRUE (runUntil ([&] { return isNear (screenAt (middle), pictureOrange, 40); }, reactionMs))
        << "the picture does not show in the middle of the screen";

    // FILE > Global Settings: the settings window over the picture, all of it readable.
    chooseFromMainMenu (ShippedLayoutAreas::globalSettingsItem);
    ASSERT_TRUE (program.waitForWindowTitled ("Velmora - Global Settings", 1, reactionMs)) << "no settings window";
    const auto settings = program.windowsTitled ("Velmora - Global Settings")[0];
    ProgramWindow settingsWindow (program.getPid(), "Velmora - Global Settings");
    ASSERT_TRUE (settingsWindow.getBounds().intersects (videoBounds));
    const auto settingsMiddle = settingsWindow.getBounds().getIntersection (videoBounds).getCentre();
    EXPECT_TRUE (runUntil ([&] { return isStackedAbove (settings, video) && ! isNear (screenAt (settingsMiddle), pictureOrange, 40); },
                           reactionMs))
        << "the settings window is under the output window: stacking " << stackingOrder().joinIntoString (" ")
        << "; " << saveImage (captureScreen(), "settings-under-output").getFullPathName();

    // Closed with its x: the output window is above everything again.
    ASSERT_TRUE (giveInputAndWait ([&] { return settingsWindow.clickAt (closeButtonIn (settingsWindow.getBounds())); },
                                 [&] { return program.countWindowsTitled ("Velmora - Global Settings") == 0; }, reactionMs))
        << "the x did not close the settings window";
    EXPECT_TRUE (outputWindowAbove (video, main));

    // FILE > About: the About panel in the main window, over the picture.
    chooseFromMainMenu (ShippedLayoutAreas::aboutItem);
    const auto aboutMiddle = mainWindow->getBounds().getPosition()
                             + layoutToWindow (mainWindow->getBounds(), ShippedLayoutAreas::layoutCentre);
    ASSERT_TRUE (videoBounds.contains (aboutMiddle));
    EXPECT_TRUE (runUntil ([&] { return isStackedAbove (main, video) && ! isNear (screenAt (aboutMiddle), pictureOrange, 40); },
                           reactionMs))
        << "About is under the output window: stacking " << stackingOrder().joinIntoString (" ")
        << "; " << saveImage (captureScreen(), "about-under-output").getFullPathName();

    // A click fades it away, and the output window comes above again.
    giveInputAndWait ([&] { return mainWindow->clickAt (layoutToWindow (mainWindow->getBounds(), ShippedLayoutAreas::layoutCentre)); },
                    [&] { return windowStates (video).contains ("_NET_WM_STATE_ABOVE") && isStackedAbove (video, main); },
                    reactionMs);
    EXPECT_TRUE (outputWindowAbove (video, main));
    EXPECT_TRUE (runUntil ([&] { return isNear (screenAt (middle), pictureOrange, 40); }, reactionMs))
        << "the picture did not come back over the main window";
}

TEST_F (OperatorFocusTest, ReturnAndEscapeAnswerTheErrorAboutADamagedProject)
{
    WindowManager manager;
    ASSERT_TRUE (manager.started) << "openbox is not installed";

    auto damaged = getTestHome().getChildFile ("damaged.VLMprj");
    damaged.replaceWithText ("<?xml version=\"1.0\"?>\n<VelmoraProject><TimelineEntries><Event ID=\"1\"");

    const auto panelRed = ShippedLayoutAreas::errorPanelColour;

    for (auto* key : { "Return", "Escape" })
    {
        SCOPED_TRACE (key);
        ASSERT_TRUE (startProgram ({ damaged.getFullPathName() }));
        const auto main = program.windowsTitled ("Velmora")[0];
        const auto panel = layoutToWindow (mainWindow->getBounds(), ShippedLayoutAreas::errorPanelSample);

        const auto shown = mainWindow->captureUntil ([&] (const juce::Image& image)
        {
            return areaHasColour (image, panel, panelRed, 12);
        }, reactionMs);
        ASSERT_TRUE (areaHasColour (shown, panel, panelRed, 12)) << "no \"Error!\" dialog: "
                                                                 << saveImage (shown, "no-error-dialog").getFullPathName();

        // The window manager has activated the program's window; the operator presses the key.
        ASSERT_TRUE (runUntil ([&] { return focusedWindow() == main; }, reactionMs)) << "the main window was not activated";

        juce::Image answered;
        const auto gone = giveInputAndWait ([&] { return pressKeyOnKeyboard (key); }, [&]
        {
            answered = mainWindow->capture();
            return answered.isValid() && countPixels (answered, panel, panelRed, 12) == 0;
        }, reactionMs);
        ASSERT_TRUE (answered.isValid()) << "the main window could not be captured after " << key;
        ASSERT_TRUE (gone) << key << " did not answer the dialog: " << saveImage (answered, "error-dialog-stays").getFullPathName();
        EXPECT_EQ (countPixels (answered, panel, panelRed, 12), 0);
        // Answering the dialog leaves the program running with its window.
        EXPECT_TRUE (program.isRunning()) << key << " ended the program";

        quitProgram();
    }
}
