/*
 * Drives the video output window as a user and the show's clock would: built hidden, shown without
 * taking the focus, switched to and from full screen by button, menu and double click, closed by
 * Escape, its close button or its menu, and given videos and pictures in turn. Checks read the
 * window's state through its own getters and MainComponentProbe, and what it really shows through
 * pixel snapshots of its content area. A few go through the X display itself with xdotool and
 * xprop. Pictures are read in the background and action messages arrive later, so most checks wait
 * with runUntil rather than look at once.
 */
#include <gtest/gtest.h>

#include <optional>

#include "show/controller/OrvVideoWindow.h"
#include "tests/show/media/MediaFixtures.h"
#include "tests/support/controller/MainComponentProbe.h"
#include "tests/support/DesktopInput.h"
#include "tests/support/OperatorDesktop.h"
#include "tests/support/ProgramWindow.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowMapState.h"

using velmora::test::runUntil;

namespace
{
    // The red and blue of test videos, the blue of test pictures and a background green; the
    // checks tell them apart at points of the content area.
    const juce::Colour videoRed (0xFFE01010);
    const juce::Colour videoBlue (0xFF1010E0);
    const juce::Colour pictureBlue (0xFF2040E0);
    const juce::Colour green (0xFF00FF00);

    // Keeps every message the window broadcasts to its action listeners, in the order they arrive.
    // Such messages come through the message loop, so tests pump before they look.
    struct MessageRecorder : public juce::ActionListener
    {
        void actionListenerCallback (const juce::String& message) override { messages.add (message); }
        juce::StringArray messages;
    };

    /** Runs xdotool against the virtual display (real X input events); returns its output. */
    std::optional<juce::String> xdotool (const juce::StringArray& arguments)
    {
        // ChildProcess::start takes the program name as the first entry of the argument list.
        juce::StringArray command { "xdotool" };
        command.addArray (arguments);

        juce::ChildProcess process;

        // A missing xdotool gives nullopt, as a failed run does, and callers treat that as the
        // action not done.
        if (! process.start (command))
            return std::nullopt;

        auto output = process.readAllProcessOutput();

        // A run that hangs past 10 seconds or exits non-zero counts like one that never started.
        if (! process.waitForProcessToFinish (10000) || process.getExitCode() != 0)
            return std::nullopt;

        return output;
    }

    /** Clicks at a point of the screen once the window under it is this one: other test programs
        share the display, and their windows may lie on top for a moment.
    */
    bool clickOn (juce::Component& window, juce::Point<int> screenPoint, const juce::StringArray& clickArguments)
    {
        // The native handle as a decimal number, the form in which getmouselocation --shell prints
        // its WINDOW= line.
        const auto ourWindow = juce::String ((juce::uint64) (juce::pointer_sized_uint) window.getWindowHandle());

        // Up to 50 tries, each raising the window and pumping 50 ms before it looks under the
        // pointer again.
        for (int attempt = 0; attempt < 50; ++attempt)
        {
            // Raised without taking the keyboard focus.
            window.toFront (false);
            velmora::test::pumpFor (50);

            // --sync waits until the pointer has really moved, so the window reported under it is
            // the one at that point.
            auto location = xdotool ({ "mousemove", "--sync", juce::String (screenPoint.x), juce::String (screenPoint.y),
                                       "getmouselocation", "--shell" });

            // The trailing newline keeps one id from matching another that starts with it, 12
            // against 123.
            if (location.has_value() && location->contains ("WINDOW=" + ourWindow + "\n"))
            {
                juce::StringArray click { "click" };
                click.addArray (clickArguments);
                // Clicks where the pointer already is; true means only that xdotool ran and exited
                // with 0.
                return xdotool (click).has_value();
            }
        }

        // Another window stayed on top through every try.
        return false;
    }

    // Each test gets a media folder from MediaFixtures and a window built with no saved state,
    // which TearDown destroys.
    class VideoWindowTest : public GuiTest
    {
    protected:
        void SetUp() override
        {
            GuiTest::SetUp();
            folder = MediaFixtures::makeFolder();
            // An empty state text, so the window takes its built-in place: 640 x 360, centred, as
            // the first test checks.
            window = std::make_unique<MainComponent::OrvVideoWindow> ("Velmora - Video Output",
                                                                      juce::Colour (0xFF000000), "");
        }

        void TearDown() override
        {
            window = nullptr;
        }

        VideoPlayerComponent& video()      { return MainComponentProbe::videoComponentOf (*window); }
        juce::ImageComponent& picture()    { return MainComponentProbe::imageComponentOf (*window); }

        /** The colour that the window shows at a point of its content area. */
        juce::Colour contentColourAt (int x, int y)
        {
            // The snapshot covers the whole window, title bar included, so x and y are offset by
            // where the content sits in it.
            auto content = window->getContentComponent()->getBoundsInParent();
            return velmora::test::snapshot (*window).getPixelAt (content.getX() + x, content.getY() + y);
        }

        juce::Point<int> contentCentre()
        {
            return window->getContentComponent()->getLocalBounds().getCentre();
        }

        /** True once the window's picture is the one of this file, shown. */
        bool showsPicture (const juce::String& path)
        {
            // The picture component's ID holds the path of the file it shows, so two pictures of
            // the same look are still told apart.
            return picture().isVisible() && picture().getComponentID() == path;
        }

        /** True when the picture shown is a copy that just fits the window's content area. */
        bool pictureFitsContent()
        {
            const auto content = window->getContentComponent()->getLocalBounds();
            const auto size = picture().getImage().getBounds();
            // Both sides within the area and at least one touching it: in a 640 x 360 area, 540 x
            // 360 passes, while 600 x 400 and 300 x 200 fail.
            return size.getWidth() <= content.getWidth() && size.getHeight() <= content.getHeight()
                   && (size.getWidth() == content.getWidth() || size.getHeight() == content.getHeight());
        }

        bool showsAtCentre (juce::Colour colour)
        {
            auto c = contentCentre();
            return MediaFixtures::isNear (contentColourAt (c.x, c.y), colour);
        }

        juce::File makeVideo (int frames, const juce::String& name = "red.avi")
        {
            // 320 x 240 red frames; at the 25 frames a second that the information test shows, the
            // usual 150 frames run for six seconds.
            auto file = MediaFixtures::makeAvi (folder, name, videoRed, 320, 240, frames);
            EXPECT_TRUE (file.existsAsFile()) << "gst-launch-1.0 could not make the test video";
            return file;
        }

        juce::Rectangle<int> displayArea()
        {
            // The usable area of the display that holds the window, against which both the centred
            // place and full screen are measured.
            return juce::Desktop::getInstance().getDisplays().getDisplayForRect (window->getScreenBounds())->userArea;
        }

        juce::File folder;
        std::unique_ptr<MainComponent::OrvVideoWindow> window;
    };
}

// Hidden but already on the desktop with a peer, above other windows, 640 x 360 in the middle of
// the display's usable area.
TEST_F (VideoWindowTest, IsBuiltHiddenCentredAndAlwaysOnTop)
{
    EXPECT_EQ (window->getName(), "Velmora - Video Output");
    EXPECT_FALSE (window->isVisible());
    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_TRUE (window->isAlwaysOnTop());
    EXPECT_TRUE (window->isResizable());
    EXPECT_EQ (window->getWidth(), 640);
    EXPECT_EQ (window->getHeight(), 360);
    EXPECT_GT (window->getTitleBarHeight(), 0);
    EXPECT_EQ (window->getBounds().getCentre(), displayArea().getCentre());
    // Not full screen, so the state text is the bounds alone, x y width height.
    EXPECT_EQ (window->getWindowStateText(), window->getBounds().toString());
    EXPECT_EQ (window->getVideoInfo(), "Video file not loaded");
}

TEST_F (VideoWindowTest, ShowingLeavesTheInputFocusWhereItIsAndAsksToStayAboveEachTime)
{
    // Another window holds the input focus, as another program's would.
    juce::Component other;
    other.setSize (200, 100);
    other.setWantsKeyboardFocus (true);
    velmora::test::DesktopWindow otherWindow (other);
    ASSERT_TRUE (otherWindow.focus (other)) << "the other window did not get the focus";

    // The X window id in decimal, the form xprop -id takes.
    const auto id = juce::String ((juce::uint64) (juce::pointer_sized_uint) window->getWindowHandle());

    // Twice, because the above state and the user time must be asked for again at each showing,
    // not only the first.
    for (int showing = 1; showing <= 2; ++showing)
    {
        SCOPED_TRACE (showing);
        window->showWindowIfHidden();
        ASSERT_TRUE (runUntil ([&] { return velmora::test::isViewableOnDisplay (*window->getPeer()); }, 5000));

        // What a window manager reads when it maps the window: not asked for by the user, above
        // normal windows (a manager drops that state when the window is hidden).
        EXPECT_TRUE (velmora::test::windowStates (id).contains ("_NET_WM_STATE_ABOVE"));
        // A _NET_WM_USER_TIME of 0 tells the window manager the window was not mapped by a user
        // action, so it should not be given the focus.
        EXPECT_TRUE (velmora::test::runTool ({ "xprop", "-id", id, "_NET_WM_USER_TIME" }).value_or ("").contains ("= 0"));

        // Keys typed now still go to the other window.
        EXPECT_TRUE (otherWindow.getPeer().isFocused()) << "the video window took the input focus";
        EXPECT_FALSE (window->getPeer()->isFocused());

        // Hidden again, so the next round maps the window anew.
        window->closeButtonPressed();
        ASSERT_TRUE (runUntil ([&] { return ! velmora::test::isViewableOnDisplay (*window->getPeer()); }, 5000));
    }
}

TEST_F (VideoWindowTest, TakesItsSavedPlaceWhenThatIsOnADisplay)
{
    window = nullptr;
    // Built with an empty state text, so its bounds are the built-in place the bad cases must fall
    // back to.
    MainComponent::OrvVideoWindow reference ("t", juce::Colours::black, "");
    const auto builtIn = reference.getBounds();
    const auto display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;

    // A place on a display is taken as it is; one off every display, unreadable, with no size or
    // with a negative width falls back to the built-in place; one too large is cut to the
    // display's usable area, keeping what fits, as 100 100 32767 200 keeps y 100 and height 200
    // but takes the display's x and width.
    const std::pair<const char*, juce::Rectangle<int>> cases[] = {
        { "200 150 800 450", { 200, 150, 800, 450 } },
        { "5000 5000 640 360", builtIn },
        { "garbage", builtIn },
        { "0 0 0 0", builtIn },
        { "200 150 -800 450", builtIn },
        { "0 0 40000 40000", display },                 // a damaged file: cut to the display
        { "100 100 32767 200", display.withY (100).withHeight (200) },
    };

    for (auto& [text, expected] : cases)
    {
        SCOPED_TRACE (text);
        MainComponent::OrvVideoWindow restored ("t", juce::Colours::black, text);
        EXPECT_EQ (restored.getBounds(), expected);
        // Without the fs prefix no text opens full screen.
        EXPECT_FALSE (restored.isFullScreen());
        // The text given back is the place taken, not the one read, so saving it again stores the
        // corrected place.
        EXPECT_EQ (restored.getWindowStateText(), expected.toString());
    }
}

TEST_F (VideoWindowTest, SavedFullScreenStateOpensFullScreenAndKeepsTheNormalBounds)
{
    // The prefix is read in either case and given back as lower-case fs.
    for (auto* stored : { "fs 200 150 800 450", "FS 200 150 800 450" })
    {
        SCOPED_TRACE (stored);
        window = std::make_unique<MainComponent::OrvVideoWindow> ("t", juce::Colours::black, stored);

        EXPECT_TRUE (window->isFullScreen());
        EXPECT_EQ (window->getTitleBarHeight(), 0);
        EXPECT_EQ (window->getBounds(), displayArea());
        // While the window covers the display, the text still holds the normal bounds stored
        // behind the prefix.
        EXPECT_EQ (window->getWindowStateText(), "fs 200 150 800 450");

        // Nothing of it reaches the display before it is shown. (A question asked on the
        // framework's connection has every request sent there before it done.)
        window->getPeer()->isMinimised();
        EXPECT_FALSE (velmora::test::isViewableOnDisplay (*window->getPeer())) << "mapped while hidden";

        // Shown, it covers the display, and leaving full screen brings the stored place.
        window->showWindowIfHidden();
        ASSERT_TRUE (runUntil ([&] { return velmora::test::isViewableOnDisplay (*window->getPeer()); }, 5000));
        EXPECT_TRUE (window->isFullScreen());
        EXPECT_EQ (window->getBounds(), displayArea());

        // Leaving full screen brings back both the stored bounds and the title bar.
        window->toggleFullScreen();
        EXPECT_FALSE (window->isFullScreen());
        EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (200, 150, 800, 450));
        EXPECT_GT (window->getTitleBarHeight(), 0);
    }
}

TEST_F (VideoWindowTest, FullScreenTogglesAndReturnsToTheBoundsOfBefore)
{
    window->setVisible (true);
    window->setBounds (100, 80, 700, 400);
    const auto titleBar = window->getTitleBarHeight();

    window->toggleFullScreen();
    EXPECT_TRUE (window->isFullScreen());
    EXPECT_EQ (window->getBounds(), displayArea());
    EXPECT_EQ (window->getTitleBarHeight(), 0);
    // While full screen, the state text keeps the bounds the window had before.
    EXPECT_EQ (window->getWindowStateText(), "fs 100 80 700 400");

    window->toggleFullScreen();
    EXPECT_FALSE (window->isFullScreen());
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (100, 80, 700, 400));
    EXPECT_EQ (window->getTitleBarHeight(), titleBar);
    EXPECT_EQ (window->getWindowStateText(), "100 80 700 400");

    // The maximise button and the pop-up menu switch the same way.
    window->maximiseButtonPressed();
    EXPECT_TRUE (window->isFullScreen());
    EXPECT_EQ (window->getTitleBarHeight(), 0);
    window->popupMenuItemChosen (1);
    EXPECT_FALSE (window->isFullScreen());
    EXPECT_EQ (window->getTitleBarHeight(), titleBar);

    // Item 3 leaves both full screen and visibility as they were.
    window->popupMenuItemChosen (3);
    EXPECT_FALSE (window->isFullScreen());
    EXPECT_TRUE (window->isVisible());
}

TEST_F (VideoWindowTest, DoubleClickOnThePictureTogglesFullScreen)
{
    window->showImage (MediaFixtures::makePng (folder, "blue.png", 400, 300, pictureBlue).getFullPathName());
    window->setBounds (1200, 640, 480, 300);   // away from the centre, where other tests' windows open
    window->showWindowIfHidden();
    ASSERT_TRUE (runUntil ([&] { return window->isShowing(); }));

    auto centre = window->getContentComponent()->getScreenBounds().getCentre();
    // Two presses of button 1, 80 ms apart: a real double click through the X server.
    ASSERT_TRUE (clickOn (*window, centre, { "--repeat", "2", "--delay", "80", "1" }));
    EXPECT_TRUE (runUntil ([&] { return window->isFullScreen(); }, 3000));

    // The same again from full screen leaves it, back at the bounds of before.
    velmora::test::pumpFor (600);
    centre = window->getContentComponent()->getScreenBounds().getCentre();
    ASSERT_TRUE (clickOn (*window, centre, { "--repeat", "2", "--delay", "80", "1" }));
    EXPECT_TRUE (runUntil ([&] { return ! window->isFullScreen(); }, 3000));
    // The bounds set before the first double click come back.
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (1200, 640, 480, 300));
}

TEST_F (VideoWindowTest, RightClickOpensTheMenuAndCloseOnlyHides)
{
    auto file = makeVideo (150);
    window->playVideoFile (file.getFullPathName());
    window->setBounds (1200, 640, 480, 300);
    window->showWindowIfHidden();
    ASSERT_TRUE (runUntil ([&] { return window->isShowing(); }));

    const auto centre = window->getContentComponent()->getScreenBounds().getCentre();
    // Button 3 is the right button.
    ASSERT_TRUE (clickOn (*window, centre, { "3" }));

    // dismissAllActiveMenus returns true only when a menu was open, and closes it, so the test
    // goes on without a menu in the way.
    auto menuShown = [] { return juce::PopupMenu::dismissAllActiveMenus(); };
    EXPECT_TRUE (runUntil (menuShown, 3000));

    // "Close" hides the window; the video runs on unseen and no focus message is sent.
    MessageRecorder recorder;
    window->addActionListener (&recorder);
    // Item 2 hides the window and leaves the video playing.
    window->popupMenuItemChosen (2);
    velmora::test::pumpFor (100);   // time for a focus message, which must not come

    EXPECT_FALSE (window->isVisible());
    EXPECT_TRUE (window->isVideoPlaying());
    EXPECT_TRUE (recorder.messages.isEmpty());
    window->removeActionListener (&recorder);
}

TEST_F (VideoWindowTest, CloseButtonPausesHidesAndHandsTheFocusBack)
{
    window->playVideoFile (makeVideo (150).getFullPathName());
    window->showWindowIfHidden();
    ASSERT_TRUE (window->isVideoPlaying());

    MessageRecorder recorder;
    window->addActionListener (&recorder);
    // Pauses rather than closes the video, so it stays open and can resume; the focus request
    // comes as one message.
    window->closeButtonPressed();

    EXPECT_TRUE (runUntil ([&] { return recorder.messages.size() == 1; }));
    EXPECT_EQ (recorder.messages[0], "grabKeyboardFocus");
    EXPECT_FALSE (window->isVisible());
    EXPECT_FALSE (window->isVideoPlaying());
    EXPECT_TRUE (window->isVideoOpen());
    window->removeActionListener (&recorder);
}

TEST_F (VideoWindowTest, EscapeAloneClosesAndEveryKeyIsTaken)
{
    struct KeyCase { juce::KeyPress key; bool closes; };

    // Escape with no modifier is the only key that closes; with Shift, Ctrl or Alt, and other
    // keys, are still taken but change nothing.
    const KeyCase cases[] = {
        { juce::KeyPress (juce::KeyPress::escapeKey), true },
        { juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0), false },
        { juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0), false },
        { juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::altModifier, 0), false },
        { juce::KeyPress ('a'), false },
        { juce::KeyPress (juce::KeyPress::spaceKey), false },
    };

    MessageRecorder recorder;
    window->addActionListener (&recorder);

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.key.getTextDescription());
        recorder.messages.clear();
        // Shown again each round, as the Escape case hides the window.
        window->setVisible (true);

        // true for every key, so none passes on to other components.
        EXPECT_TRUE (window->keyPressed (c.key, window.get()));

        if (c.closes)
            EXPECT_TRUE (runUntil ([&] { return recorder.messages.contains ("grabKeyboardFocus"); }, 2000));
        else
            velmora::test::pumpFor (50);   // time for a message, which must not come

        EXPECT_EQ (window->isVisible(), ! c.closes);
        EXPECT_EQ (recorder.messages.contains ("grabKeyboardFocus"), c.closes);
    }

    window->removeActionListener (&recorder);
}

TEST_F (VideoWindowTest, ShowsAVideoFrameCentredOnTheBackground)
{
    window->setBackgroundColour (green);
    window->playVideoFile (makeVideo (150).getFullPathName());
    window->showWindowIfHidden();

    EXPECT_TRUE (window->isShowing());
    EXPECT_TRUE (video().isVisible());
    EXPECT_TRUE (window->isVideoPlaying());
    // On failure the message names a saved snapshot of the window to look at.
    ASSERT_TRUE (runUntil ([&] { return showsAtCentre (videoRed); }, 3000))
        << velmora::test::saveSnapshot (*window, "video-window-frame").getFullPathName();

    // A 4:3 picture in a wider area: the background shows left and right of it.
    const auto content = window->getContentComponent()->getLocalBounds();
    // In a content area of about 640 x 360 or less, a 4:3 frame at full height is at most 480
    // wide, leaving about 80 pixels of green on each side, so 5 in from an edge is inside the bar.
    EXPECT_TRUE (MediaFixtures::isNear (contentColourAt (5, content.getCentreY()), green, 2));
    EXPECT_TRUE (MediaFixtures::isNear (contentColourAt (content.getWidth() - 5, content.getCentreY()), green, 2));
}

TEST_F (VideoWindowTest, AtItsEndTheVideoStaysOnItsLastFrameWhileItIsAskedToPlay)
{
    window->setBackgroundColour (green);
    // Ten frames, red first and blue last, so the last frame shows in blue.
    const auto path = MediaFixtures::makeTwoColourAvi (folder, "red-blue.avi", videoRed, videoBlue, 320, 240, 10)
                          .getFullPathName();
    window->playVideoFile (path);
    window->showWindowIfHidden();
    ASSERT_TRUE (video().isVisible());

    ASSERT_TRUE (runUntil ([&] { return window->hasVideoEnded(); }, 10000));
    EXPECT_FALSE (window->isVideoPlaying());
    EXPECT_TRUE (video().isVisible());
    EXPECT_TRUE (runUntil ([&] { return showsAtCentre (videoBlue); }, 3000))
        << velmora::test::saveSnapshot (*window, "video-window-ended").getFullPathName();

    // Each clock tick asks for the same file again: it stays ended, on its last frame.
    for (int tick = 0; tick < 3; ++tick)
    {
        window->playVideoFile (path);
        velmora::test::pumpFor (150);
        EXPECT_FALSE (window->isVideoPlaying());
        EXPECT_TRUE (window->hasVideoEnded());
        EXPECT_TRUE (showsAtCentre (videoBlue));
    }

    // Moved back before its end, the next call plays it from there.
    window->setVideoPlayPosition (0.0);
    EXPECT_FALSE (window->hasVideoEnded());
    window->playVideoFile (path);
    EXPECT_TRUE (window->isVideoPlaying());
    EXPECT_TRUE (runUntil ([&] { return showsAtCentre (videoRed); }, 5000));
}

TEST_F (VideoWindowTest, TheSameVideoResumesWhereItWasPaused)
{
    auto path = makeVideo (150).getFullPathName();
    window->playVideoFile (path);
    // Played far enough that a restart from the beginning would show.
    ASSERT_TRUE (runUntil ([&] { return video().getPlayPosition() > 0.4; }, 5000));

    window->pauseVideo();
    EXPECT_FALSE (window->isVideoPlaying());
    const auto pausedAt = video().getPlayPosition();
    EXPECT_TRUE (video().isVisible());   // a paused video stays on screen

    window->playVideoFile (path);
    EXPECT_TRUE (window->isVideoPlaying());
    // Within 0.05 of where it paused; a restart from the beginning would fail this.
    EXPECT_GE (video().getPlayPosition(), pausedAt - 0.05);

    // Called again while it plays (every clock tick does so): it simply plays on.
    window->playVideoFile (path);
    EXPECT_TRUE (window->isVideoPlaying());
    EXPECT_GE (video().getPlayPosition(), pausedAt - 0.05);
}

TEST_F (VideoWindowTest, ShowsAStillImageInProportion)
{
    window->setBackgroundColour (green);
    auto png = MediaFixtures::makePng (folder, "wide.png", 400, 100, pictureBlue);
    window->showImage (png.getFullPathName());
    window->showWindowIfHidden();

    ASSERT_TRUE (runUntil ([&] { return showsPicture (png.getFullPathName()); }));
    EXPECT_FALSE (video().isVisible());
    EXPECT_TRUE (showsAtCentre (pictureBlue));

    // A 4:1 picture in a wider-than-tall area: the background shows above and below.
    const auto content = window->getContentComponent()->getLocalBounds();
    EXPECT_TRUE (MediaFixtures::isNear (contentColourAt (content.getCentreX(), 5), green, 2));
    EXPECT_TRUE (MediaFixtures::isNear (contentColourAt (content.getCentreX(), content.getHeight() - 5), green, 2));
    // 5 in from the left is still picture: a 4:1 picture fills the width of any area less wide
    // than 4:1.
    EXPECT_TRUE (MediaFixtures::isNear (contentColourAt (5, content.getCentreY()), pictureBlue, 2));
}

TEST_F (VideoWindowTest, AnImageThatCannotBeDecodedShowsTheBackground)
{
    window->setBackgroundColour (green);
    const auto broken = MediaFixtures::makeJunk (folder, "broken.png").getFullPathName();
    window->showImage (broken);
    window->showWindowIfHidden();

    // The ID is set to the path although nothing could be decoded, so the window counts as showing
    // that file.
    ASSERT_TRUE (runUntil ([&] { return showsPicture (broken); }));
    EXPECT_FALSE (picture().getImage().isValid());
    EXPECT_TRUE (showsAtCentre (green));
}

TEST_F (VideoWindowTest, ImageAndVideoReplaceEachOther)
{
    auto png = MediaFixtures::makePng (folder, "blue.png", 320, 240, pictureBlue).getFullPathName();
    auto avi = makeVideo (150).getFullPathName();
    window->showWindowIfHidden();

    window->playVideoFile (avi);
    // Asking for a picture closes the video at once, before the picture has been read.
    window->showImage (png);
    EXPECT_FALSE (window->isVideoOpen());
    EXPECT_FALSE (video().isVisible());
    ASSERT_TRUE (runUntil ([&] { return showsPicture (png); }));
    EXPECT_TRUE (showsAtCentre (pictureBlue));

    // A video hides the picture at once.
    window->playVideoFile (avi);
    EXPECT_FALSE (picture().isVisible());
    EXPECT_TRUE (window->isVideoPlaying());
    EXPECT_TRUE (runUntil ([&] { return showsAtCentre (videoRed); }, 3000));

    // Clears video, picture and picture ID alike, leaving the black background the window was
    // built with.
    window->closeMedia();
    EXPECT_FALSE (window->isVideoOpen());
    EXPECT_FALSE (video().isVisible());
    EXPECT_FALSE (picture().isVisible());
    EXPECT_TRUE (picture().getComponentID().isEmpty());
    EXPECT_TRUE (showsAtCentre (juce::Colours::black));
}

TEST_F (VideoWindowTest, AVideoThatCannotBeOpenedLeavesTheBackground)
{
    window->setBackgroundColour (green);
    window->playVideoFile (MediaFixtures::makeJunk (folder, "broken.avi").getFullPathName());
    window->showWindowIfHidden();

    // Opening fails later, not within the call, so the test waits for the video to count as
    // closed.
    EXPECT_TRUE (runUntil ([&] { return ! window->isVideoOpen(); }, 10000));
    EXPECT_FALSE (video().isVisible());
    EXPECT_TRUE (showsAtCentre (green));
    EXPECT_EQ (window->getVideoInfo(), "Video file not loaded");
}

TEST_F (VideoWindowTest, InformationNamesTheOpenVideo)
{
    window->playVideoFile (makeVideo (25).getFullPathName());
    EXPECT_TRUE (runUntil ([&] { return window->getVideoInfo() != "Video file not loaded"; }, 10000));
    // 25 frames come out as exactly one second.
    EXPECT_EQ (window->getVideoInfo(), "Duration: 00:00:01.00\nResolution: 320 x 240\n");

    window->closeMedia();
    EXPECT_EQ (window->getVideoInfo(), "Video file not loaded");
}

TEST_F (VideoWindowTest, APictureNotDecodedYetLeavesWhatTheWindowShowsUntilItIsReady)
{
    const auto first = MediaFixtures::makePng (folder, "blue.png", 320, 240, pictureBlue).getFullPathName();
    const auto second = MediaFixtures::makePng (folder, "red.png", 320, 240, videoRed).getFullPathName();
    window->showWindowIfHidden();
    window->showImage (first);
    ASSERT_TRUE (runUntil ([&] { return showsPicture (first); }));

    // Read in the background: the call returns before the picture is there, the old one stays.
    window->showImage (second);
    // Checked at once after the call: the old picture is still up.
    EXPECT_TRUE (showsPicture (first));
    EXPECT_TRUE (showsAtCentre (pictureBlue));

    ASSERT_TRUE (runUntil ([&] { return showsPicture (second); }));
    EXPECT_TRUE (showsAtCentre (videoRed));
}

TEST_F (VideoWindowTest, APictureDecodedBeforeShowsAtOnce)
{
    const auto first = MediaFixtures::makePng (folder, "blue.png", 320, 240, pictureBlue).getFullPathName();
    const auto second = MediaFixtures::makePng (folder, "red.png", 320, 240, videoRed).getFullPathName();
    window->showWindowIfHidden();

    // Both are read and shown in turn, so the first has been decoded before it is asked for again.
    for (auto& path : { first, second })
    {
        window->showImage (path);
        ASSERT_TRUE (runUntil ([&] { return showsPicture (path); }));
    }

    // Held here, so that the image cache keeps it however slowly this test runs.
    const auto held = PictureLoader::findDecoded (first);
    ASSERT_TRUE (held.has_value());

    window->showImage (first);
    // No wait: a picture already decoded shows within the call.
    EXPECT_TRUE (showsPicture (first));
    EXPECT_TRUE (showsAtCentre (pictureBlue));
}

TEST_F (VideoWindowTest, APictureStillBeingReadNeverCoversWhatCameAfterIt)
{
    const auto first = MediaFixtures::makePng (folder, "blue.png", 320, 240, pictureBlue).getFullPathName();
    // 2000 x 2000, so its read takes longer than the video takes to start.
    const auto late = MediaFixtures::makePng (folder, "late.png", 2000, 2000, green).getFullPathName();
    const auto avi = makeVideo (150).getFullPathName();
    window->showWindowIfHidden();

    // A picture asked for, then a video in its place: the video plays, the picture never comes.
    window->showImage (late);
    window->playVideoFile (avi);
    ASSERT_TRUE (runUntil ([&] { return showsAtCentre (videoRed); }, 3000));

    // Once a picture asked for after it has come, the late one has been read and dropped.
    window->showImage (first);
    ASSERT_TRUE (runUntil ([&] { return showsPicture (first); }));
    // The late picture was read but never reported, and only what is reported enters the cache.
    EXPECT_FALSE (PictureLoader::findDecoded (late).has_value());
}

TEST_F (VideoWindowTest, APictureShowsAsACopyFittedToTheWindowAndIsFittedAgainWhenTheWindowGrows)
{
    const auto large = MediaFixtures::makePng (folder, "large.png", 3000, 2000, pictureBlue).getFullPathName();
    window->showWindowIfHidden();
    window->showImage (large);
    ASSERT_TRUE (runUntil ([&] { return showsPicture (large); }));

    EXPECT_TRUE (pictureFitsContent()) << picture().getImage().getBounds().toString();
    EXPECT_TRUE (showsAtCentre (pictureBlue));

    // Taken once the copy fitted to the windowed area is up, to see that a new copy comes.
    const auto before = picture().getImage().getBounds();
    window->toggleFullScreen();
    // Full screen grows the content area, and the picture is fitted again to it.
    ASSERT_TRUE (runUntil ([&] { return picture().getImage().getBounds() != before && pictureFitsContent(); }))
        << picture().getImage().getBounds().toString();
    EXPECT_TRUE (showsPicture (large));
}

TEST_F (VideoWindowTest, APictureShownAgainAfterAVideoIsFittedToTheSizeTheWindowTookMeanwhile)
{
    const auto large = MediaFixtures::makePng (folder, "large.png", 3000, 2000, pictureBlue).getFullPathName();
    const auto avi = makeVideo (150).getFullPathName();
    window->showWindowIfHidden();
    window->showImage (large);
    ASSERT_TRUE (runUntil ([&] { return showsPicture (large); }));
    const auto smallCopy = picture().getImage().getBounds();

    // Full screen during the video: the hidden picture is not fitted then.
    window->playVideoFile (avi);
    ASSERT_TRUE (runUntil ([&] { return showsAtCentre (videoRed); }, 3000));
    window->toggleFullScreen();
    // Waits until the window has really grown well past the small copy before the picture is asked
    // for again.
    ASSERT_TRUE (runUntil ([&] { return window->getContentComponent()->getWidth() > smallCopy.getWidth() + 100; }));

    window->showImage (large);
    // Shown at once from the cache, at first perhaps as the copy fitted before; the check below
    // waits for one fitted to the area of now.
    EXPECT_TRUE (showsPicture (large));

    ASSERT_TRUE (runUntil ([&] { return pictureFitsContent(); }))
        << picture().getImage().getBounds().toString() << " in " << window->getContentComponent()->getLocalBounds().toString();
    EXPECT_TRUE (showsAtCentre (pictureBlue));
}
