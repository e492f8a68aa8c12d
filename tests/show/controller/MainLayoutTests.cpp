/*
 * Checks the show controller's main window against its shipped layout: which widgets it builds and
 * where, their colours and fonts, the slide menu's entries, how the 1440 by 800 design scales
 * inside a controller of another size, and what clicks on buttons, labels, the margin and the quit
 * path do. The MainLayout fixture adds a desktop window on demand and maps design coordinates
 * through the UI's transform, so a test can click a layout point at any scale. Snapshot tests
 * compare drawn pixels with expected colours, with frames of the embedded transport pictures, and
 * with an area's most common colour to find drawn marks. The window must be shown before snapshots
 * or clicks, and a 450 ms pause separates groups of clicks so they are not joined into one
 * multi-click.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "resources/EmbeddedResources.h"
#include "tests/support/controller/ControllerFixture.h"
#include "tests/support/DesktopInput.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/ShippedLayoutAreas.h"

using velmora::test::countPixels;
using velmora::test::runUntil;

namespace
{
    class MainLayout : public ControllerTest
    {
    protected:
        // Puts the controller on the desktop at the origin; snapshots and clicks in the tests
        // below need it, and TearDown releases it.
        void show()
        {
            window = std::make_unique<velmora::test::DesktopWindow> (*controller, juce::Point<int>());
        }

        /** A point of the layout (design coordinates) in the controller's coordinates. */
        juce::Point<int> atLayout (float x, float y)
        {
            // Maps through the plugin UI's transform, so a design point lands on the same widget
            // at any scale or centring offset; with the controller at 2880 by 800, the design
            // point 720, 400 comes out at 1440, 400.
            return controller->getLocalPoint (probe->pluginUI(), juce::Point<float> (x, y)).roundToInt();
        }

        juce::Point<int> atLayout (juce::Point<float> layoutPoint)
        {
            return atLayout (layoutPoint.x, layoutPoint.y);
        }

        // Three clicks with no pause between them count as one triple click; callers pump for 450
        // ms first so no earlier click joins the run.
        void tripleClick (juce::Point<int> at)
        {
            for (int i = 0; i < 3; ++i)
                velmora::test::click (*controller, at);
        }

        void TearDown() override
        {
            // The window is released before the base teardown, while the controller it was given
            // still exists.
            window = nullptr;
            ControllerTest::TearDown();
        }

        std::unique_ptr<velmora::test::DesktopWindow> window;
    };

    // Searches direct children only and returns the first with the id, or nullptr when none
    // matches; widgets inside nested components are not found.
    juce::Component* childWithId (juce::Component& parent, const juce::String& id)
    {
        for (auto* child : parent.getChildren())
            if (child->getComponentID() == id)
                return child;

        return nullptr;
    }
}

// Builds the controller without showing it, checks sizes, ids, bounds, counts and colours, then
// shows it and checks the drawn result.
TEST_F (MainLayout, BuildsTheShippedMainLayout)
{
    createController();
    auto* ui = probe->pluginUI();
    ASSERT_NE (ui, nullptr);
    EXPECT_EQ (ui->getParentComponent(), controller.get());
    // The design size is 1440 by 800, and a tab bar depth of 0 means no tab strip takes space from
    // the main panel.
    EXPECT_EQ (ui->getWidth(), 1440);
    EXPECT_EQ (ui->getHeight(), 800);
    EXPECT_EQ (ui->getProductCode(), "QMAR");

    auto* mainTab = probe->mainTab();
    ASSERT_NE (mainTab, nullptr);
    EXPECT_EQ (mainTab->getName(), "panel_main");
    EXPECT_EQ (ui->getTabs().getTabBarDepth(), 0);

    struct Widget { const char* id; juce::Rectangle<int> bounds; };
    // Expected bounds in the main panel's coordinates; menu_MainMenu spans the whole layout, while
    // its shown panel is only 300 wide.
    const Widget widgets[] = {
        { "btn_MainMenu", { 10, 10, 60, 35 } },
        { "btn_OpenOrvWebsite", { 1346, 10, 93, 30 } },
        { "btn_Stop", { 580, 10, 80, 80 } },
        { "btn_Play", { 680, 10, 80, 80 } },
        { "btn_Pause", { 780, 10, 80, 80 } },
        { "lbl_EventCountdown", { 900, 10, 300, 90 } },
        { "lbl_TotalRunningTime", { 1200, 50, 180, 40 } },
        { "btn_openBigDisplayDialog", { 1405, 55, 30, 30 } },
        { "menu_MainMenu", { 0, 0, 1440, 800 } },
        { "btn_Add", { 10, 710, 80, 30 } },
        { "btn_Delete", { 100, 710, 80, 30 } },
        { "btn_Insert", { 190, 710, 80, 30 } },
        { "btn_Duplicate", { 280, 710, 80, 30 } },
        { "btn_MoveUp", { 370, 710, 80, 30 } },
        { "btn_MoveDown", { 460, 710, 80, 30 } },
        { "lbl_ProjectInfo", { 0, 780, 1440, 20 } },
    };

    for (auto& w : widgets)
    {
        // SCOPED_TRACE names the widget in any failure, and ASSERT_NE ends the test rather than
        // reading bounds from a missing widget.
        SCOPED_TRACE (w.id);
        auto* widget = childWithId (*mainTab, w.id);
        ASSERT_NE (widget, nullptr);
        EXPECT_EQ (widget->getBounds(), w.bounds);
    }

    const auto& lists = ui->getWidgets();
    // Counts per widget kind; below, every image button must latch and every text button must have
    // the body colour 0xFF404040.
    EXPECT_EQ (lists.imageButtons.size(), 3);
    EXPECT_EQ (lists.singleImageButtons.size(), 2);
    EXPECT_EQ (lists.textButtons.size(), 7);
    EXPECT_EQ (lists.labels.size(), 3);

    for (auto* button : lists.textButtons)
        EXPECT_EQ (button->findColour (juce::TextButton::buttonColourId), juce::Colour (0xFF404040)) << button->getComponentID();

    for (auto* button : lists.imageButtons)
        EXPECT_TRUE (button->isLatching()) << button->getComponentID();

    // The caption is compared exactly as stored, in capitals.
    EXPECT_EQ (dynamic_cast<juce::TextButton*> (childWithId (*mainTab, "btn_Duplicate"))->getButtonText(), "DUPLICATE");
    EXPECT_EQ (probe->projectInfoLabel()->getText(), "New Project");
    EXPECT_EQ (probe->projectInfoLabel()->findColour (juce::Label::textColourId), juce::Colour (0xFFF0F0F0));
    EXPECT_EQ (probe->countdownLabel()->findColour (juce::Label::textColourId), juce::Colour (0xFFFF1410));
    EXPECT_EQ (probe->runningTimeLabel()->findColour (juce::Label::textColourId), juce::Colour (0xFFF6E286));

    // On screen: the panel colour, the buttons' colour and the transport pictures.
    show();
    const auto image = velmora::test::snapshot (*controller);
    // The strip at 600, 745 lies below the edit buttons, which end at y 740, and above the project
    // line at y 780, so it shows bare panel colour, within 2 per channel.
    EXPECT_TRUE (velmora::test::areaHasColour (image, { 600, 745, 300, 30 }, juce::Colour (0xFF505060), 2));
    // Inside the Add button, inset by 2, more than 500 of the 76 x 26 = 1976 pixels must be the
    // body colour within 20; the rest leaves room for the caption.
    EXPECT_GT (countPixels (image, { 12, 712, 76, 26 }, juce::Colour (0xFF404040), 20), 500);
    // Stop's picture is drawn: its 80 by 80 area is not plain panel colour.
    EXPECT_FALSE (velmora::test::areaHasColour (image, { 580, 10, 80, 80 }, juce::Colour (0xFF505060), 2));
}

// Reads every menu entry into one string per entry and compares the whole list, then checks a
// shortcut and that the last row fits.
TEST_F (MainLayout, TheSlideMenuHasEveryItemAndSeparator)
{
    createController();
    auto* menu = probe->mainMenu();
    ASSERT_NE (menu, nullptr);
    // The menu returned by the probe is the same component as the main panel's menu_MainMenu
    // child, and it starts hidden.
    EXPECT_EQ (menu, childWithId (*probe->mainTab(), "menu_MainMenu"));
    EXPECT_EQ (menu->getPanel().title, "Velmora Main Menu");
    EXPECT_EQ (menu->getShownBounds(), juce::Rectangle<int> (0, 0, 300, 800));
    EXPECT_EQ (menu->getMenuColour(), juce::Colour (0xFF666A77));
    EXPECT_EQ (menu->getItemHeight(), 21);
    EXPECT_EQ (menu->getAnimationTime(), 100);
    EXPECT_FALSE (menu->isVisible());

    juce::StringArray entries;

    // Separators are written in brackets around their text and other entries as id=text, so one
    // list checks order, ids and captions together.
    for (int i = 0; i < menu->getNumEntries(); ++i)
    {
        auto* entry = menu->getEntry (i);
        const bool separator = dynamic_cast<OrvSlideMenu::MenuSeparator*> (entry) != nullptr;
        entries.add (separator ? "[" + entry->getText() + "]" : entry->getComponentID() + "=" + entry->getText());
    }

    // Entry indexes count separators too: index 0 is a separator, so New Project sits at index 1
    // while its id is 1 as well, and ids then jump to 10, 12, 20 and 65535.
    juce::StringArray expected { "[]", "1=New Project", "2=Open Project", "3=Save Project", "4=Save Project as...", "[]",
                                 "5=Export to CSV", "6=Import from CSV", "[]", "7=Download from Cloud", "8=Upload to Cloud", "[]",
                                 "10=Global Settings", "12=Check for updates", "[]", "20=About", "[Recent files]" };

    // The recent-file items show their number, a point and a blank until a project is named.
    for (int n = 1; n <= 15; ++n)
        expected.add (juce::String (100 + n) + "=" + juce::String (n) + ". ");

    // This makes 34 entries: 17 up to and including the Recent files separator, 15 recent files at
    // indexes 17 to 31, a separator at 32 and Quit at 33.
    expected.addArray ({ "[]", "65535=Quit" });
    EXPECT_EQ (entries, expected);

    EXPECT_EQ (dynamic_cast<OrvSlideMenu::MenuLabel*> (menu->getEntry (1))->getShortcut(), "CTRL-N");
    // Rows are 21 high after a 31.5 offset: row 33 starts at (int) (693 + 31.5) = 724 and ends at
    // 745.
    EXPECT_EQ (menu->getEntryBounds (33).getBottom(), (int) (21 * 33 + 31.5) + 21);   // the last row fits in 800
    EXPECT_LE (menu->getEntryBounds (33).getBottom(), 800);
}

// Checks each clock's font settings against its label, then snapshots the labels to see that the
// whole reading is drawn.
TEST_F (MainLayout, ClockLabelsShowTheirWholeTextInTheCondensedSevenSegmentFace)
{
    createController();
    show();

    // The face's digits are as tall as the font: the 40 pixel label takes them at 40, not 50.
    struct Case { juce::Label* label; float height; };
    // Each clock's font height equals its label height: 90 for the countdown, 40 for the running
    // time.
    const Case cases[] = { { probe->countdownLabel(), 90.0f }, { probe->runningTimeLabel(), 40.0f } };

    for (auto& c : cases)
    {
        ASSERT_NE (c.label, nullptr);
        SCOPED_TRACE (c.label->getComponentID());
        const auto font = c.label->getFont();
        EXPECT_FLOAT_EQ (font.getHeight(), c.height);
        EXPECT_NEAR (font.getHorizontalScale(), 0.6f, 0.01f);
        EXPECT_TRUE (font.getTypefaceName().containsIgnoreCase ("DSEG"));

        // Room is the label's width inside its border; "00:00:00" must fit in it at the 0.6
        // horizontal scale.
        const auto room = (float) (c.label->getWidth() - c.label->getBorderSize().getLeftAndRight());
        EXPECT_LE (font.getStringWidthFloat ("00:00:00"), room);
        EXPECT_LE (font.getHeight(), (float) c.label->getHeight());    // the digits are as tall as the font
    }

    // Drawn whole: the digits' colour appears at both ends of each label, and in its top and
    // bottom rows (the horizontal segments).
    struct Drawn { juce::Label* label; juce::uint32 colour; };
    const Drawn drawn[] = { { probe->countdownLabel(), 0xFFFF1410 }, { probe->runningTimeLabel(), 0xFFF6E286 } };

    for (auto& d : drawn)
    {
        SCOPED_TRACE (d.label->getComponentID());
        // A snapshot of the label alone, so coordinates start at the label's top left.
        const auto image = velmora::test::snapshot (*d.label);
        const auto w = image.getWidth();
        const auto h = image.getHeight();
        // text covers the drawn string plus 5 pixels from the label's left edge, over the full
        // height.
        const auto text = juce::Rectangle<int> (0, 0, (int) d.label->getFont().getStringWidthFloat ("00:00:00") + 5, h);
        // The first and the last w / 6 pixels of that span must each hold more than 20 pixels in
        // the digit colour within 40, so neither end digit is cut off.
        EXPECT_GT (countPixels (image, text.withWidth (w / 6), juce::Colour (d.colour), 40), 20);
        EXPECT_GT (countPixels (image, text.withTrimmedLeft (text.getWidth() - w / 6), juce::Colour (d.colour), 40), 20);

        // The six zeros' top and bottom segments: rows that are mostly digit, not two thin bars per digit.
        const auto widestRow = [&] (int fromRow, int toRow)
        {
            int widest = 0;

            for (int y = fromRow; y < toRow; ++y)
                widest = juce::jmax (widest, countPixels (image, { 0, y, text.getWidth(), 1 }, juce::Colour (d.colour), 40));

            return widest;
        };

        // digitWidth is one of the eight character cells; the widest row in the top or bottom
        // quarter must be lit over more than half the six zeros' width, e.g. a 200 pixel span
        // gives 25 per cell and a threshold of 75.
        const auto digitWidth = (float) text.getWidth() / 8.0f;
        EXPECT_GT ((float) widestRow (0, h / 4), 6.0f * 0.5f * digitWidth);
        EXPECT_GT ((float) widestRow (h - h / 4, h), 6.0f * 0.5f * digitWidth);
    }
}

// Clicks Add and then two labels, expecting only the button to leave a trace in the probe's
// events.
TEST_F (MainLayout, ButtonsReachTheCommandDispatcherAndLabelsDoNot)
{
    createController();
    show();

    using namespace velmora::test::ShippedLayoutAreas;
    // Clicking Add leaves one entry in probe->events(); the later clicks on the countdown and the
    // project line must leave the count at one.
    velmora::test::click (*controller, atLayout (addButton.getCentre()));
    EXPECT_EQ (probe->events().size(), 1u);

    velmora::test::pumpFor (450);   // not a double click
    velmora::test::click (*controller, atLayout (countdownLabel.getCentre()));
    velmora::test::click (*controller, atLayout (projectInfoLine.getCentre()));
    EXPECT_EQ (probe->events().size(), 1u);
}

// Drives Quit through the opened slide menu with unsaved changes, then cancels the question and
// checks nothing changed.
TEST_F (MainLayout, TheMenusQuitAsksBeforeDiscardingChanges)
{
    createController();
    show();
    auto* menu = probe->mainMenu();
    auto* dialog = probe->dialogWindow();
    ASSERT_NE (menu, nullptr);
    ASSERT_NE (dialog, nullptr);
    // Marked modified, so Quit has to ask before anything is discarded.
    probe->setProjectModified (true);

    menu->open();
    // open() animates the panel; the click waits until it has slid fully in, at x 0, for up to 3
    // s.
    ASSERT_TRUE (runUntil ([&] { return menu->getPanel().isVisible() && menu->getPanel().getX() == 0; }, 3000));

    // Entry 33 is Quit; its centre is in the panel's coordinates and is mapped into the
    // controller's for the click.
    const auto quitRow = menu->getEntryBounds (33).getCentre();
    velmora::test::click (*controller, controller->getLocalPoint (&menu->getPanel(), quitRow));
    ASSERT_TRUE (runUntil ([&] { return dialog->isVisible(); }, 2000));

    EXPECT_EQ (dialog->getDialogKind(), DialogKind::question);
    EXPECT_EQ (dialog->getTitle(), "Discard changes?");
    EXPECT_EQ (dialog->getMessage(), "All changes will be lost if you quit now. Proceed anyway?");
    // Choosing Quit also closes the menu, within 2 s.
    EXPECT_TRUE (runUntil ([&] { return ! menu->isVisible(); }, 2000));

    // Cancel keeps everything as it was.
    velmora::test::click (*controller, controller->getLocalPoint (&dialog->getCancelButton(),
                                                                   dialog->getCancelButton().getLocalBounds().getCentre()));
    EXPECT_FALSE (dialog->isVisible());
    EXPECT_TRUE (probe->projectModified());
    // The message manager has not been asked to stop, so no quit happened.
    EXPECT_FALSE (juce::MessageManager::getInstance()->hasStopMessageBeenSent());
}

TEST_F (MainLayout, QuittingWithoutChangesAsksNothingAndOkQuits)
{
    createController();
    show();
    auto* dialog = probe->dialogWindow();

    // Without changes it returns true at once and shows no dialog; with changes it returns false
    // and leaves the question showing.
    EXPECT_TRUE (controller->canQuitOrAskDiscard());
    EXPECT_FALSE (dialog->isVisible());

    probe->setProjectModified (true);
    EXPECT_FALSE (controller->canQuitOrAskDiscard());
    ASSERT_TRUE (dialog->isVisible());
    EXPECT_FALSE (juce::MessageManager::getInstance()->hasStopMessageBeenSent());

    // Return confirms the question, and only then is the message loop told to stop.
    velmora::test::pressKey (*dialog, juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (juce::MessageManager::getInstance()->hasStopMessageBeenSent());
}

TEST_F (MainLayout, TheDialogIsAHiddenScaledChildOnTopOfTheLayout)
{
    createController();
    auto* dialog = probe->dialogWindow();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getParentComponent(), probe->pluginUI());
    EXPECT_FALSE (dialog->isVisible());
    // A higher child index is drawn later, so the dialog covers the tabs once shown.
    EXPECT_GT (probe->pluginUI()->getIndexOfChildComponent (dialog),
               probe->pluginUI()->getIndexOfChildComponent (&probe->pluginUI()->getTabs()));
    // The dialog is drawn 1.5 times its own size inside the design coordinates.
    EXPECT_TRUE (dialog->getTransform() == juce::AffineTransform::scale (1.5f));
}

TEST_F (MainLayout, TheLayoutScalesUniformlyAndCentred)
{
    createController();

    struct Case { int width, height; float scale; juce::Point<float> topLeft; };
    // The scale is the smaller of width / 1440 and height / 800, and the spare space is split
    // evenly: 2880 by 800 gives scale 1 and x = (2880 - 1440) / 2 = 720; 720 by 800 gives 0.5, a
    // 400 high layout and y = (800 - 400) / 2 = 200; 2160 by 1200 gives 1.5 with no margin.
    const Case cases[] = {
        { 1440, 800, 1.0f, { 0, 0 } },
        { 2880, 800, 1.0f, { 720, 0 } },
        { 720, 800, 0.5f, { 0, 200 } },
        { 1440, 1600, 1.0f, { 0, 400 } },
        { 2160, 1200, 1.5f, { 0, 0 } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        controller->setSize (c.width, c.height);

        auto* ui = probe->pluginUI();
        // The UI keeps its design size at every controller size; only its transform changes.
        EXPECT_EQ (ui->getWidth(), 1440);
        EXPECT_EQ (ui->getHeight(), 800);

        // The UI's own bounds mapped into the controller give where and how large it is drawn,
        // checked to within a pixel.
        const auto shown = controller->getLocalArea (ui, ui->getLocalBounds().toFloat());
        EXPECT_NEAR (shown.getWidth(), 1440.0f * c.scale, 1.0f);
        EXPECT_NEAR (shown.getHeight(), 800.0f * c.scale, 1.0f);
        EXPECT_NEAR (shown.getX(), c.topLeft.x, 1.0f);
        EXPECT_NEAR (shown.getY(), c.topLeft.y, 1.0f);
    }
}

TEST_F (MainLayout, ATripleClickInTheMarginRestoresTheDesignSize)
{
    createController();
    // At 2880 by 800 the layout spans x 720 to 2160, so x 100 is margin.
    controller->setSize (2880, 800);
    show();

    velmora::test::pumpFor (450);
    velmora::test::click (*controller, { 100, 400 });   // a double click does nothing
    velmora::test::click (*controller, { 100, 400 });
    EXPECT_EQ (controller->getWidth(), 2880);

    velmora::test::pumpFor (450);
    tripleClick (atLayout (720.0f, 400.0f));                   // on the layout: nothing
    EXPECT_EQ (controller->getWidth(), 2880);

    velmora::test::pumpFor (450);
    // A triple click in the margin sets the controller back to 1440 by 800 at the origin.
    tripleClick ({ 100, 400 });
    EXPECT_EQ (controller->getWidth(), 1440);
    EXPECT_EQ (controller->getHeight(), 800);
    EXPECT_EQ (controller->getPosition(), juce::Point<int> (0, 0));
}

namespace
{
    /** The mean difference per channel between an area of a snapshot and a picture of its size. */
    double meanDifference (const juce::Image& shot, juce::Rectangle<int> area, const juce::Image& picture)
    {
        // The picture is resampled to the area's size so pixels pair one to one; the result runs
        // from 0 for an exact match to 255, after dividing by three channels times the pixel
        // count.
        const auto scaled = picture.rescaled (area.getWidth(), area.getHeight(), juce::Graphics::highResamplingQuality);
        double sum = 0.0;

        for (int y = 0; y < area.getHeight(); ++y)
        {
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto a = shot.getPixelAt (area.getX() + x, area.getY() + y);
                const auto b = scaled.getPixelAt (x, y);
                sum += std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
                     + std::abs (a.getBlue() - b.getBlue());
            }
        }

        return sum / (3.0 * area.getWidth() * area.getHeight());
    }

    /** Frame k of a two-frame strip of the embedded pictures, drawn on the main panel's colour. */
    juce::Image frameOf (const char* resource, int frame)
    {
        int size = 0;
        // The strip holds two frames stacked vertically, each half its height; frame k starts at y
        // = k * h, so in a 160 high strip frame 1 covers rows 80 to 159.
        const auto* data = EmbeddedResources::getNamedResource (resource, size);
        const auto strip = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        const auto h = strip.getHeight() / 2;

        // The frame is drawn over the panel colour so its transparent parts compare as they appear
        // on screen.
        juce::Image onPanel (juce::Image::ARGB, strip.getWidth(), h, true);
        juce::Graphics g (onPanel);
        g.fillAll (juce::Colour (0xFF505060));
        g.drawImageAt (strip.getClippedImage ({ 0, frame * h, strip.getWidth(), h }), 0, 0);
        return onPanel;
    }

    /** Pixels of an area that stand out from its most common colour (text, lines, pictures). */
    int markedPixels (const juce::Image& image, juce::Rectangle<int> area)
    {
        // Counts each exact ARGB value; the most frequent becomes the background, and on a tie the
        // map's order picks the lowest ARGB value.
        std::map<juce::uint32, int> counts;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                ++counts[image.getPixelAt (x, y).getARGB()];

        const auto background = juce::Colour (std::max_element (counts.begin(), counts.end(),
                                                                [] (auto& a, auto& b) { return a.second < b.second; })->first);
        int marked = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);

                // A pixel counts as marked when its red, green and blue differences from the
                // background add up to more than 90, so faint fringes near the background are not
                // counted.
                if (std::abs (c.getRed() - background.getRed()) + std::abs (c.getGreen() - background.getGreen())
                    + std::abs (c.getBlue() - background.getBlue()) > 90)
                    ++marked;
            }
        }

        return marked;
    }
}

// Shows the controller at its design size, takes one snapshot and checks that captions, pictures,
// clocks, table headers and lines are all drawn in it.
TEST_F (MainLayout, TheMainWindowIsBuiltWholeAtItsDesignSize)
{
    createController();
    show();
    ASSERT_EQ (controller->getBounds(), juce::Rectangle<int> (0, 0, 1440, 800));
    ASSERT_TRUE (velmora::test::handlePostedMessages());   // the build's own posted steps

    const auto image = velmora::test::snapshot (*controller);
    // Saves the controller's picture and returns its path; streamed after an EXPECT, it only runs
    // when that check fails.
    const auto saveOnFailure = [&] { return velmora::test::saveSnapshot (*controller, "main-window").getFullPathName(); };

    // FILE, the edit buttons: their captions drawn on their bodies.
    struct Caption { const char* id; const char* text; };
    const Caption captions[] = { { "btn_MainMenu", "FILE" }, { "btn_Add", "ADD" }, { "btn_Delete", "DELETE" },
                                 { "btn_Insert", "INSERT" }, { "btn_Duplicate", "DUPLICATE" }, { "btn_MoveUp", "UP" },
                                 { "btn_MoveDown", "DOWN" } };

    for (auto& c : captions)
    {
        SCOPED_TRACE (c.id);
        auto* button = dynamic_cast<juce::TextButton*> (childWithId (*probe->mainTab(), c.id));
        ASSERT_NE (button, nullptr);
        EXPECT_EQ (button->getButtonText(), c.text);
        // Inset by 3 to skip the border, the body must hold more than 15 pixels that stand out
        // from its most common colour, the caption's strokes.
        EXPECT_GT (markedPixels (image, button->getBounds().reduced (3)), 15) << saveOnFailure();
    }

    // The maker's logo and the full-screen picture are drawn.
    for (auto* id : { "btn_OpenOrvWebsite", "btn_openBigDisplayDialog" })
        EXPECT_GT (markedPixels (image, childWithId (*probe->mainTab(), id)->getBounds()), 30) << id;

    // The transport: Stop lit (its second frame), Play and Pause not.
    struct Transport { const char* id; const char* picture; int lit; };
    // lit is the frame index expected on screen, and 1 - lit is the other frame used for
    // comparison.
    const Transport transport[] = { { "btn_Stop", "Stop_80px_2F_png", 1 }, { "btn_Play", "Play_80px_2F_png", 0 },
                                    { "btn_Pause", "Pause_80px_2F_png", 0 } };

    for (auto& t : transport)
    {
        SCOPED_TRACE (t.id);
        const auto area = childWithId (*probe->mainTab(), t.id)->getBounds();
        // The drawn area must be closer to the expected frame than to the other, and its mean
        // channel difference must stay under 12 of 255.
        const auto shown = meanDifference (image, area, frameOf (t.picture, t.lit));
        const auto other = meanDifference (image, area, frameOf (t.picture, 1 - t.lit));
        EXPECT_LT (shown, other) << saveOnFailure();
        EXPECT_LT (shown, 12.0) << "against " << other;
    }

    // The two clocks read "00:00:00" in the seven-segment face, in their colours.
    EXPECT_EQ (probe->countdownLabel()->getText(), "00:00:00");
    EXPECT_EQ (probe->runningTimeLabel()->getText(), "00:00:00");
    // More than 800 pixels of the countdown, and more than 200 of the smaller running-time label,
    // must be in the digit colour within 40.
    EXPECT_GT (countPixels (image, probe->countdownLabel()->getBounds(), juce::Colour (0xFFFF1410), 40), 800);
    EXPECT_GT (countPixels (image, probe->runningTimeLabel()->getBounds(), juce::Colour (0xFFF6E286), 40), 200);

    // The cue table's eight headers, each drawn in its column.
    auto& header = probe->eventTable()->getTable().getHeader();
    const juce::StringArray titles { "Event", "Duration", "Cue Name", "Description", "Annotation", "Prompter",
                                     "Camera", "Media File" };
    // getNumColumns (true) counts only visible columns; the ids run 1 to 8 in title order.
    ASSERT_EQ (header.getNumColumns (true), titles.size());

    for (int id = 1; id <= titles.size(); ++id)
    {
        SCOPED_TRACE (titles[id - 1]);
        EXPECT_EQ (header.getColumnName (id), titles[id - 1]);
        // getColumnPosition takes a visible index, not an id, hence getIndexOfColumnId; the cell's
        // centre must lie in the band y 200 to 225 of the controller.
        const auto cellArea = controller->getLocalArea (&header, header.getColumnPosition (header.getIndexOfColumnId (id, true)));
        EXPECT_TRUE (juce::Rectangle<int> (0, 200, 1440, 25).contains (cellArea.getCentre()));
        EXPECT_GT (markedPixels (image, cellArea.reduced (2)), 20) << saveOnFailure();
    }

    // The time line between the transport and the table; the project line at the bottom.
    EXPECT_GT (markedPixels (image, { 0, 100, 1440, 100 }), 500);
    EXPECT_EQ (probe->projectInfoLabel()->getText(), "New Project");
    EXPECT_GT (countPixels (image, probe->projectInfoLabel()->getBounds(), juce::Colour (0xFFF0F0F0), 40), 40);
}
