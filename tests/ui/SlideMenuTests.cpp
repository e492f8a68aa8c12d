/*
 * Drives an OrvSlideMenu through layout, opening, clicks, keys, hover and separator drawing, and
 * checks the results through its accessors and through pixel counts on snapshots of the view it
 * covers. MenuOnView builds the shared scene: an 800 × 600 white view, a menu covering all of it
 * with a 300-wide panel, five items, and a callback that records chosen ids. The scene is shown in
 * a desktop window. Call openFully before any click or hover on an entry, because the panel starts
 * off to the left at x −300 and the tests target entries with the panel at x 0.
 */
#include <gtest/gtest.h>

#include "tests/support/DesktopInput.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/TestEnvironment.h"
#include "ui/widgets/OrvSlideMenu.h"

using velmora::test::countPixels;
using velmora::test::runUntil;

namespace
{
    // Paints solid white so that the pixel checks measure the menu's cover and panel colours
    // against a known background.
    struct WhiteView : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::white); }
    };

    /** A white view of 800 × 600 with a menu over it, like the builder makes one. */
    struct MenuOnView
    {
        // The menu is sized to the whole view, so a click to the right of the 300-wide panel still
        // lands within the menu's bounds. The items put a plain separator at index 0, id 1 with a
        // shortcut at 1, id -1 at 2, a captioned separator at 3 and id 65535 at 4.
        MenuOnView()
        {
            view.setSize (800, 600);
            view.addAndMakeVisible (menu);
            menu.setBounds (0, 0, 800, 600);
            menu.setMenuColour (juce::Colour (0xFF666A77));
            // Item height 21 with spacing percent 0, so the entries follow each other 21 pixels
            // apart with no gap.
            menu.setItemMetrics (21, 0);
            menu.setAnimationTime (100);
            menu.setPanelSize (300, 600);
            menu.addItem ("-", 0, {});
            menu.addItem ("New Project", 1, "CTRL-N");
            menu.addItem ("Positional", -1, {});
            menu.addItem ("-Recent files", 0, {});
            menu.addItem ("Quit", 65535, {});
            // Records every reported id in order, so tests can check both that a report came and
            // that only one did.
            menu.onItemChosen = [this] (int id) { chosen.push_back (id); };
            // Created only after the menu is fully configured, so the window shows the finished
            // scene.
            window = std::make_unique<velmora::test::DesktopWindow> (view);
        }

        // Opening only starts the slide, so this waits until all three conditions hold at once:
        // the panel is visible, the panel has reached x 0, and the cover has faded in fully.
        // Clicks that follow then hit entries where getEntryBounds places them.
        void openFully()
        {
            menu.open();
            ASSERT_TRUE (runUntil ([this] { return menu.getPanel().isVisible() && menu.getPanel().getX() == 0
                                                   && menu.getCover().getAlpha() == 1.0f; }, 3000));
        }

        // Click and hover target for entry index, taken from getEntryBounds; use it only after
        // openFully, once the panel has stopped at x 0.
        juce::Point<int> entryCentre (int index)
        {
            return menu.getEntryBounds (index).getCentre();
        }

        WhiteView view;
        // Built with the same 800 × 600 that the constructor later sets as its bounds.
        OrvSlideMenu menu { 800, 600, "Velmora Main Menu" };
        std::vector<int> chosen;
        // Declared last, so it is destroyed first, before the menu and the view it shows.
        std::unique_ptr<velmora::test::DesktopWindow> window;
    };

    class SlideMenu : public GuiTest {};
}

// On a bare 300-wide menu, entry 0 is 188 wide and 21 high at (12, 31). With spacing 0, each next
// entry starts 21 lower: 31, 52, 73.
TEST_F (SlideMenu, EntriesAreLaidOutFromItemHeightAndSpacing)
{
    OrvSlideMenu menu (300, 600, "M");
    menu.setItemMetrics (21, 0);

    EXPECT_EQ (menu.getEntryBounds (0), juce::Rectangle<int> (12, 31, 188, 21));
    EXPECT_EQ (menu.getEntryBounds (1).getY(), 52);
    EXPECT_EQ (menu.getEntryBounds (2).getY(), 73);

    struct Case { int percent; int spacing; };
    // Spacing from item height 21: 50 % gives 10 and 20 % gives 4, while 80 % still gives only 10
    // and a negative percent gives 0.
    const Case cases[] = { { 80, 10 }, { 50, 10 }, { 20, 4 }, { -5, 0 } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.percent);
        menu.setItemMetrics (21, c.percent);
        EXPECT_EQ (menu.getItemSpacing(), c.spacing);
    }
}

TEST_F (SlideMenu, StartsHiddenAndOpensOverADarkenedView)
{
    MenuOnView m;
    EXPECT_FALSE (m.menu.isVisible());
    // Before opening, the panel waits fully off the left edge: x −300 is exactly its own width.
    EXPECT_EQ (m.menu.getPanel().getBounds(), juce::Rectangle<int> (-300, 0, 300, 600));

    m.openFully();
    EXPECT_TRUE (m.menu.getWantsKeyboardFocus());   // Escape works from the first opening on

    // White 255 under 50 % black comes to about 127, that is 0x7F, so over 9900 of the 10000
    // pixels in the 100 × 100 square right of the panel must be that grey.
    const auto image = velmora::test::snapshot (m.view);
    // Half-transparent black over white beside the panel.
    EXPECT_GT (countPixels (image, { 400, 100, 100, 100 }, juce::Colour (0xFF7F7F7F), 2), 9900);
    // The panel in its colour, its title band darker.
    EXPECT_GT (countPixels (image, { 250, 300, 40, 40 }, juce::Colour (0xFF666A77), 1), 1500);
    // A 40 × 10 strip at the top holds 400 pixels, so over 350 of them must show the colour
    // darkened by 0.4. The 40 × 40 square at y 300 above needs over 1500 of its 1600.
    EXPECT_GT (countPixels (image, { 250, 2, 40, 10 }, juce::Colour (0xFF666A77).darker (0.4f), 1), 350);
    // White title text in the band.
    EXPECT_GT (countPixels (image, { 0, 0, 200, 26 }, juce::Colours::white, 60), 30);
    // The shortcut, right-aligned in its row.
    const auto row = m.menu.getEntryBounds (1);
    // Only the right half of entry 1's row is counted, so the white pixels found come from its
    // CTRL-N text and not from the caption on the left.
    EXPECT_GT (countPixels (image, row.withTrimmedLeft (row.getWidth() / 2), juce::Colours::white, 60), 20);
}

TEST_F (SlideMenu, ChoosingAnItemClosesAndReportsAfterTheSlide)
{
    MenuOnView m;
    m.openFully();

    // Entry 1 was added with id 1, which is the value expected once the slide has finished.
    velmora::test::click (m.view, m.entryCentre (1));
    EXPECT_TRUE (m.chosen.empty());   // not at once, but when the panel has slid out

    ASSERT_TRUE (runUntil ([&] { return ! m.chosen.empty(); }, 2000));
    EXPECT_EQ (m.chosen, std::vector<int> { 1 });
    // Hiding is checked apart from the report, so a menu that reports but stays visible fails.
    EXPECT_TRUE (runUntil ([&] { return ! m.menu.isVisible(); }, 2000));
}

TEST_F (SlideMenu, AnItemWithoutAnIdReportsItsPositionSeparatorsCounted)
{
    MenuOnView m;
    m.openFully();

    // Entry 2 was added with id -1, and the report is 2: its index, with the separator at index 0
    // counted.
    velmora::test::click (m.view, m.entryCentre (2));
    ASSERT_TRUE (runUntil ([&] { return ! m.chosen.empty(); }, 2000));
    EXPECT_EQ (m.chosen, std::vector<int> { 2 });
}

TEST_F (SlideMenu, SeparatorsIgnoreClicksAndTheRestClosesWithoutReport)
{
    MenuOnView m;
    m.openFully();

    // Entry 3 is the captioned separator; clicking it must leave the menu open with the panel
    // still at x 0.
    velmora::test::click (m.view, m.entryCentre (3));
    velmora::test::pumpFor (250);   // time for the menu to close, which it must not
    EXPECT_TRUE (m.menu.isVisible());
    EXPECT_EQ (m.menu.getPanel().getX(), 0);

    // The panel background below the items, then the darkened view.
    velmora::test::pumpFor (450);
    // A spot inside the 300-wide panel, far below the five 21-high entries, on the panel's own
    // background; this closes the menu without a report.
    velmora::test::click (m.view, { 150, 500 });
    EXPECT_TRUE (runUntil ([&] { return ! m.menu.isVisible(); }, 2000));

    m.openFully();
    // x 600 lies right of the panel, on the darkened view; this closes the menu too, and must not
    // report either.
    velmora::test::click (m.view, { 600, 300 });
    EXPECT_TRUE (runUntil ([&] { return ! m.menu.isVisible(); }, 2000));

    velmora::test::pumpFor (200);   // time for a report, which must not come
    EXPECT_TRUE (m.chosen.empty());
}

TEST_F (SlideMenu, EscapeClosesButNotWithModifiers)
{
    MenuOnView m;
    m.openFully();

    // Shift+Escape counts as handled, since pressKey returns true, yet it must not close the menu.
    EXPECT_TRUE (velmora::test::pressKey (m.menu, juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (velmora::test::pressKey (m.menu, juce::KeyPress ('a')));   // every key is used
    velmora::test::pumpFor (200);   // time for the menu to close, which it must not
    EXPECT_TRUE (m.menu.isVisible());

    // Only Escape without modifiers closes the menu, and closing this way reports nothing.
    velmora::test::pressKey (m.menu, juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (runUntil ([&] { return ! m.menu.isVisible(); }, 2000));
    EXPECT_TRUE (m.chosen.empty());
}

TEST_F (SlideMenu, HoverLightsTheItemUnderTheMouse)
{
    MenuOnView m;
    m.openFully();

    velmora::test::mouseMove (m.view, m.entryCentre (1));
    const auto lit = juce::Colour (0xFF666A77).brighter (0.4f);
    EXPECT_EQ (m.menu.getEntry (1)->findColour (juce::Label::backgroundColourId), lit);
    // Checks brighter(0.4) channel by channel as 255 − (255 − c) / 1.4, cut down to a byte. For
    // red 0x66 = 102 that is 255 − 153 / 1.4 = 145.7, stored as 145.
    EXPECT_EQ (lit, juce::Colour ((juce::uint8) (255 - (255 - 0x66) / 1.4), (juce::uint8) (255 - (255 - 0x6A) / 1.4),
                                  (juce::uint8) (255 - (255 - 0x77) / 1.4), (juce::uint8) 0xFF));

    // Moving on to entry 4 must set entry 1 back to transparent white and light entry 4 instead.
    velmora::test::mouseMove (m.view, m.entryCentre (4));
    EXPECT_EQ (m.menu.getEntry (1)->findColour (juce::Label::backgroundColourId), juce::Colour (0x00FFFFFF));
    EXPECT_EQ (m.menu.getEntry (4)->findColour (juce::Label::backgroundColourId), lit);
}

TEST_F (SlideMenu, SeparatorLinesSitUnderACaptionOrThroughTheMiddle)
{
    MenuOnView m;
    m.openFully();

    // Entries 0 and 3 must be separators; if either is built as another kind of entry, its cast
    // gives null and the ASSERTs below stop the test.
    auto* plain = dynamic_cast<OrvSlideMenu::MenuSeparator*> (m.menu.getEntry (0));
    auto* captioned = dynamic_cast<OrvSlideMenu::MenuSeparator*> (m.menu.getEntry (3));
    ASSERT_NE (plain, nullptr);
    ASSERT_NE (captioned, nullptr);
    EXPECT_EQ (captioned->getText(), "Recent files");
    EXPECT_EQ (captioned->getComponentID(), "-2");
    // The line colour is derived from the menu colour, contrasted by 0.25, rather than fixed.
    EXPECT_EQ (captioned->getLineColour(), juce::Colour (0xFF666A77).contrasting (0.25f));

    const auto line = captioned->getLineColour();
    const auto middle = velmora::test::snapshot (*plain);
    // Entries are 21 high. The plain line must fill rows 9 to 11 across the whole width, and rows
    // 0 to 5 must hold none of its colour.
    EXPECT_GE (countPixels (middle, { 0, 9, plain->getWidth(), 3 }, line, 3), plain->getWidth());
    EXPECT_EQ (countPixels (middle, { 0, 0, plain->getWidth(), 6 }, line, 3), 0);

    const auto bottom = velmora::test::snapshot (*captioned);
    // The captioned separator draws its line in the bottom rows 19 and 20, under the caption.
    EXPECT_GE (countPixels (bottom, { 0, 19, captioned->getWidth(), 2 }, line, 3), captioned->getWidth());
}
