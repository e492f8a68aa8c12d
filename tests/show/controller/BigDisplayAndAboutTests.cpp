/*
 * Tests the big display window and the About overlay through ControllerTest. The big display is
 * found by scanning desktop components for a DocumentWindow with its title. Its six line labels
 * are read by ID and compared with the first six of the controller's display lines. This lets
 * tests check that one window exists, that it follows every refresh even while hidden, that stored
 * bounds are clamped or ignored, and that it comes back at its stored place. The About overlay is
 * the single OrvInnerWindow child of the plugin UI, and its widgets are found by component ID in
 * its XML content's panels.
 */
#include <gtest/gtest.h>

#include "show/controller/BigDisplayContent.h"
#include "show/core/Commands.h"
#include "show/core/WebRemote.h"
#include "tests/support/controller/ControllerFixture.h"
#include "tests/support/DesktopInput.h"
#include "tests/support/PixelChecks.h"
#include "ui/html/OrvHtmlTextEdit.h"
#include "ui/windows/OrvDocumentWindow.h"
#include "ui/windows/OrvInnerWindow.h"

#include <regex>

using namespace velmora::test;

namespace
{
    const juce::String bigDisplayTitle ("Velmora - Big Display");

    // Collects every desktop window with the big display title, so tests can check that opening
    // again never makes a second one.
    juce::Array<juce::DocumentWindow*> bigDisplayWindows()
    {
        juce::Array<juce::DocumentWindow*> found;
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* window = dynamic_cast<juce::DocumentWindow*> (desktop.getComponent (i)))
                if (window->getName() == bigDisplayTitle)
                    found.add (window);

        return found;
    }

    juce::StringArray labelTexts (juce::DocumentWindow& window)
    {
        juce::StringArray texts;
        // Labels Line1 to Line6 are read in order. A missing content or label is skipped, so a
        // shorter array shows a broken layout.
        auto* content = dynamic_cast<ComponentWithXMLContent*> (window.getContentComponent());

        for (int i = 1; i <= 6; ++i)
            if (auto* label = content != nullptr ? content->getPluginUI()->findLabelById ("lbl_BigDisplay_Line" + juce::String (i)) : nullptr)
                texts.add (label->getText());

        return texts;
    }

    juce::StringArray firstSix (const juce::StringArray& lines)
    {
        juce::StringArray six;
        // Keeps at most the first six lines to match the six labels; the controller's list of an
        // empty show has eight.
        six.addArray (lines, 0, 6);
        return six;
    }
}

class BigDisplay : public ControllerTest
{
protected:
    // Goes through onWidgetEvent, the path a layout button takes, rather than through
    // handleCommand.
    void openFromLayoutButton() { controller->onWidgetEvent ("QMAR", Commands::openBigDisplay, 0.0); }
};

TEST_F (BigDisplay, OpensOneWindowWithTheCurrentLinesAndFollowsEveryRefresh)
{
    createController();
    probe->setEvents (makeEvents ({ 3, 4 }));
    controller->handleCommand (Commands::stop);
    ASSERT_EQ (probe->displayLines()[1], "Cue 1");

    openFromLayoutButton();

    // At once, before any message is handled: never the layout's design-time samples.
    auto windows = bigDisplayWindows();
    ASSERT_EQ (windows.size(), 1);
    auto& window = *windows[0];
    EXPECT_EQ (labelTexts (window), firstSix (probe->displayLines()));

    // Opening again, from the button and from the command, must reuse the one window.
    openFromLayoutButton();
    controller->handleCommand (Commands::openBigDisplay);

    EXPECT_EQ (bigDisplayWindows().size(), 1);
    EXPECT_TRUE (window.isVisible());
    EXPECT_FALSE (window.isUsingNativeTitleBar());
    EXPECT_TRUE (window.isResizable());
    EXPECT_EQ (window.getContentComponent()->getWidth() > 0, true);

    controller->handleCommand (Commands::play);
    ASSERT_TRUE (runUntil ([&] { return labelTexts (window) == firstSix (probe->displayLines()); }))
        << labelTexts (window).joinIntoString (" | ");

    // Closed, it still follows, and shows the current lines when opened again.
    window.closeButtonPressed();
    EXPECT_FALSE (window.isVisible());
    controller->handleCommand (Commands::next);
    const auto afterNext = firstSix (probe->displayLines());
    EXPECT_TRUE (afterNext[1].contains ("Cue 2")) << afterNext[1];
    ASSERT_TRUE (runUntil ([&] { return labelTexts (window) == afterNext; }));

    controller->handleCommand (Commands::openBigDisplay);
    EXPECT_TRUE (window.isVisible());
    EXPECT_EQ (bigDisplayWindows().size(), 1);
}

TEST_F (BigDisplay, FirstOpeningOfAnEmptyShowShowsNoSample)
{
    createController();
    openFromLayoutButton();

    auto* window = bigDisplayWindows().getFirst();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (labelTexts (*window), juce::StringArray ({ "", "", "", "00:00:00", "00:00:00", "" }));
}

TEST_F (BigDisplay, DeletingTheLastEventLeavesTheLinesOfAnEmptyShow)
{
    createController();
    probe->setEvents (makeEvents ({ 30 }));
    controller->handleCommand (Commands::play);
    openFromLayoutButton();

    auto* window = bigDisplayWindows().getFirst();
    ASSERT_NE (window, nullptr);
    ASSERT_TRUE (runUntil ([&] { return labelTexts (*window)[1] == "Cue 1"; }));
    // Waiting for one second to pass from 30 shows the clock was running before the pause and the
    // delete.
    ASSERT_TRUE (runUntil ([&] { return probe->countdownLabel()->getText() == "00:00:29"; }));

    controller->handleCommand (Commands::pause);
    controller->handleCommand (Commands::deleteSelected);
    ASSERT_TRUE (probe->events().empty());

    const juce::StringArray emptyShow { "", "", "", "00:00:00", "00:00:00", "", "", "" };
    EXPECT_EQ (probe->displayLines(), emptyShow);
    EXPECT_EQ (probe->countdownLabel()->getText(), "00:00:00");
    EXPECT_EQ (probe->runningTimeLabel()->getText(), "00:00:00");
    // Deleting the last event returns both clocks and the timeline cursor to zero.
    EXPECT_EQ (probe->timeLine()->getCursorPosition(), 0.0f);
    ASSERT_TRUE (runUntil ([&] { return labelTexts (*window) == firstSix (emptyShow); }))
        << labelTexts (*window).joinIntoString (" | ");
}

TEST_F (BigDisplay, AStoredSizeBeyondTheDisplayOpensWithinIt)
{
    const auto display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;

    // Stored sizes far beyond any screen, including the full-screen form with its fs prefix, must
    // end up inside the primary display's user area.
    for (auto stored : { "0 0 32767 32767", "0 0 40000 40000", "100 50 100000 100000", "fs 0 0 40000 40000" })
    {
        SCOPED_TRACE (stored);
        createController ({ { "BigDisplayWindow", stored } });
        openFromLayoutButton();

        auto* window = bigDisplayWindows().getFirst();
        ASSERT_NE (window, nullptr);
        ASSERT_TRUE (runUntil ([&] { return window->isShowing(); }));
        EXPECT_TRUE (display.contains (window->getBounds())) << window->getBounds().toString();

        // Painted whole, as the screen would: the framework's fill of a huge window crashed here.
        const auto snapshot = window->createComponentSnapshot (window->getLocalBounds());
        EXPECT_EQ (snapshot.getWidth(), window->getWidth());

        // Destroying the controller and probe lets the next pass start again with its own stored
        // setting.
        controller = nullptr;
        probe = nullptr;
    }
}

TEST_F (BigDisplay, AnEmptyOrNegativeStoredSizeOpensAtTheDefaultPlace)
{
    createController();
    openFromLayoutButton();
    auto* window = bigDisplayWindows().getFirst();
    ASSERT_NE (window, nullptr);
    // Bounds from a run with no stored setting are the default that each bad value must reproduce.
    const auto defaultBounds = window->getBounds();
    controller = nullptr;
    probe = nullptr;

    // A zero size, a negative size, only three numbers and non-numeric text are each rejected as a
    // stored place.
    for (auto stored : { "0 0 0 0", "100 100 -800 -450", "10 10 800", "nothing" })
    {
        SCOPED_TRACE (stored);
        createController ({ { "BigDisplayWindow", stored } });
        openFromLayoutButton();

        window = bigDisplayWindows().getFirst();
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->getBounds(), defaultBounds);

        controller = nullptr;
        probe = nullptr;
    }
}

TEST_F (BigDisplay, StoredFullScreenLeftAfterARestartComesBackToTheStoredPlace)
{
    const juce::Rectangle<int> place (150, 120, 800, 450);
    // A stored fs followed by the rectangle opens the window full screen, and the rectangle is
    // kept for when it leaves full screen.
    createController ({ { "BigDisplayWindow", "fs " + place.toString() } });
    openFromLayoutButton();

    auto* window = bigDisplayWindows().getFirst();
    ASSERT_NE (window, nullptr);
    ASSERT_TRUE (runUntil ([&] { return window->isShowing(); }));
    EXPECT_TRUE (window->isFullScreen());

    window->setFullScreen (false);
    ASSERT_TRUE (runUntil ([&] { return window->getBounds() == place; })) << window->getBounds().toString();
    const auto state = window->getWindowStateAsString();
    // After leaving full screen the saved state is a plain rectangle again, equal to the stored
    // place.
    EXPECT_FALSE (state.startsWith ("fs")) << state;
    EXPECT_EQ (juce::Rectangle<int>::fromString (state), place) << state;
}

TEST_F (BigDisplay, FewerThanSixLinesChangeNothing)
{
    // The content is tested alone, with no controller. Three lines must leave the labels at the
    // layout's own texts, while eight lines fill all six labels.
    MainComponent::BigDisplayContent content;
    juce::ChangeBroadcaster source;
    content.linesProvider = [] { return juce::StringArray ({ "a", "b", "c" }); };
    content.changeListenerCallback (&source);

    EXPECT_EQ (content.getPluginUI()->findLabelById ("lbl_BigDisplay_Line2")->getText(), "Big cue text with event hint");

    content.linesProvider = [] { return juce::StringArray ({ "1", "2", "3", "4", "5", "6", "7", "8" }); };
    content.changeListenerCallback (&source);
    EXPECT_EQ (content.getPluginUI()->findLabelById ("lbl_BigDisplay_Line6")->getText(), "6");
}

TEST_F (BigDisplay, SpaceInTheBigDisplayDoesNotPlay)
{
    createController();
    probe->setEvents (makeEvents ({ 30 }));
    openFromLayoutButton();

    auto* window = bigDisplayWindows().getFirst();
    ASSERT_NE (window, nullptr);
    ASSERT_TRUE (runUntil ([&] { return window->isShowing(); }));

    // The window must consume Space rather than pass it on to start the show clock.
    const bool used = pressKey (*window->getContentComponent(), juce::KeyPress (juce::KeyPress::spaceKey));
    EXPECT_TRUE (used);
    pumpFor (200);
    EXPECT_FALSE (probe->clockRunning());
}

TEST_F (BigDisplay, ComesBackAtItsStoredPlace)
{
    createController();
    openFromLayoutButton();

    auto* window = bigDisplayWindows().getFirst();
    ASSERT_NE (window, nullptr);
    const juce::Rectangle<int> moved (150, 120, 800, 450);
    window->setBounds (moved);
    // This state string is what destroying the controller must store under BigDisplayWindow.
    const auto state = window->getWindowStateAsString();

    controller = nullptr;
    probe = nullptr;
    ASSERT_TRUE (bigDisplayWindows().isEmpty());

    const auto stored = readStoredSetting ("BigDisplayWindow");
    EXPECT_EQ (stored, state);

    createController ({ { "BigDisplayWindow", stored } });
    openFromLayoutButton();
    window = bigDisplayWindows().getFirst();
    ASSERT_NE (window, nullptr);
    ASSERT_TRUE (runUntil ([&] { return window->isShowing(); }));
    pumpFor (500);   // the display's reports of the new window must not move it back
    EXPECT_EQ (window->getBounds(), moved);
}

//==============================================================================
class AboutOverlay : public ControllerTest
{
protected:
    // Returns the About overlay and expects at most one OrvInnerWindow child, so opening it again
    // cannot stack overlays.
    OrvInnerWindow* overlay() const
    {
        OrvInnerWindow* found = nullptr;
        int count = 0;

        for (auto* child : probe->pluginUI()->getChildren())
            if (auto* inner = dynamic_cast<OrvInnerWindow*> (child))
            {
                found = inner;
                ++count;
            }

        EXPECT_LE (count, 1);
        return found;
    }

    template <typename Type>
    Type* findInOverlay (const juce::String& id) const
    {
        // Only the overlay's first child is examined. If it is XML content, the direct children of
        // its panels are searched by component ID. Every path in the loop body returns, so it runs
        // at most once.
        if (auto* o = overlay())
            for (auto* c = o->getChildComponent (0); c != nullptr;)
            {
                auto* content = dynamic_cast<ComponentWithXMLContent*> (c);

                if (content == nullptr)
                    return nullptr;

                for (auto* panel : content->getPluginUI()->getWidgets().panels)
                    for (auto* child : panel->getChildren())
                        if (child->getComponentID() == id)
                            return dynamic_cast<Type*> (child);

                return nullptr;
            }

        return nullptr;
    }
};

TEST_F (AboutOverlay, FadesInWithPictureCreditsAndVersionAndFadesOutOnAClick)
{
    createController();
    DesktopWindow shown (*controller, { 0, 0 });
    ASSERT_TRUE (shown.isShowing());

    controller->mainMenuItemSelected (MainMenuItems::about);
    auto* about = overlay();
    ASSERT_NE (about, nullptr);
    // The overlay is 640 by 400 and centred in the plugin UI.
    EXPECT_EQ (about->getWidth(), 640);
    EXPECT_EQ (about->getHeight(), 400);
    EXPECT_EQ (about->getBounds().getCentre(), probe->pluginUI()->getLocalBounds().getCentre());
    // Waits for the fade-in to finish: fully opaque and no longer animated.
    ASSERT_TRUE (runUntil ([&] { return about->isVisible() && about->getAlpha() == 1.0f
                                        && ! juce::Desktop::getInstance().getAnimator().isAnimating (about); }));

    // Shown again: still one overlay, fully visible.
    controller->handleCommand (Commands::about);
    EXPECT_EQ (overlay(), about);
    EXPECT_EQ (about->getAlpha(), 1.0f);

    auto* version = findInOverlay<juce::Label> ("lbl_AboutVersion");
    ASSERT_NE (version, nullptr);
    const auto text = version->getText().toStdString();
    // The version line holds a day, a three-letter month, a four-digit year and a 12-hour time
    // with am or pm, without seconds.
    EXPECT_TRUE (std::regex_match (text, std::regex ("Version 1\\.0\\.0 - Build date: [0-9]{1,2} [A-Z][a-z]{2} [0-9]{4} [0-9]{1,2}:[0-9]{2}(am|pm)")))
        << text;

    // The program's own build time, the moment the web server's header names.
    const auto built = WebRemote::buildTime();
    // buildTime and buildTimeText name the same moment. The label formats it with date and time,
    // without seconds and on a 12-hour clock.
    EXPECT_EQ (built.formatted ("%a %b %e %H:%M:%S %Y"), WebRemote::buildTimeText());
    EXPECT_EQ (version->getText(), "Version 1.0.0 - Build date: " + built.toString (true, true, false, false));
    EXPECT_EQ (version->getJustificationType(), juce::Justification (juce::Justification::centred));

    auto* credits = findInOverlay<OrvHtmlTextEdit> ("abouttext");
    ASSERT_NE (credits, nullptr);
    // The credits text is compared exactly, trailing spaces included, and must hold exactly one
    // link.
    EXPECT_TRUE (credits->getTextEditor().getText() == "Code by: The Velmora team \nSpecial thanks to: Ines Marlow \n      https://orvanto.example/velmora/ ")
        << credits->getTextEditor().getText();
    ASSERT_EQ (credits->getLinks().size(), 1u);

    // The picture: the overlay shows the About picture where no text lies.
    const auto image = snapshot (*about);
    saveImage (image, "about-overlay");
    // The top-left area must not be a uniform fill of this colour within a tolerance of 2, which
    // shows the picture was drawn there.
    EXPECT_FALSE (areaHasColour (image, { 20, 20, 150, 150 }, juce::Colour (0xFF808898), 2));

    // A click on the credits' link opens it and also fades the overlay away.
    juce::StringArray opened;
    // Replacing the opener with a recorder keeps the test from launching a browser.
    credits->openWebAddress = [&] (const juce::String& address) { opened.add (address); };
    const auto link = credits->getLinks()[0];
    // The click lands two characters into the link, at the centre of that character's caret
    // rectangle, converted to the credits component's coordinates.
    const auto caret = credits->getTextEditor().getCaretRectangleForCharIndex (link.start + 2);
    click (*credits, credits->getLocalPoint (&credits->getTextEditor(), caret.getCentre()));

    ASSERT_TRUE (runUntil ([&] { return opened.size() == 1; }));
    EXPECT_EQ (opened[0], "https://orvanto.example/velmora/");
    ASSERT_TRUE (runUntil ([&] { return ! about->isVisible(); }));
    pumpFor (400);   // time for a late fade step, which must not show it again
    EXPECT_FALSE (about->isVisible());

    // And it comes back.
    controller->handleCommand (Commands::about);
    // Opening again reuses the same hidden overlay and fades it back to full opacity.
    ASSERT_TRUE (runUntil ([&] { return about->isVisible() && about->getAlpha() == 1.0f; }));
    EXPECT_EQ (overlay(), about);
}
