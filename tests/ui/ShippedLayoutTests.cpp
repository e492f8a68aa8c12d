/*
 * Builds the layout documents the program ships from its embedded resources and checks their
 * sizes, widgets, texts and fonts, and for two of them the rendered pixels. Each test builds a
 * ComponentWithXMLContent from a resource name and reads the widgets through its PluginUI. The
 * Settings test also replaces the parameter callback to see that the document's code travels with
 * each report.
 */
#include <gtest/gtest.h>

#include "tests/support/DesktopInput.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/TestEnvironment.h"
#include "ui/windows/ComponentWithXMLContent.h"

// The layout documents the program ships, built from the embedded resources as the windows
// build them.

namespace
{
    // A plain fixture so these tests get the GUI test setup.
    class ShippedLayouts : public GuiTest {};
}

TEST_F (ShippedLayouts, BigDisplayGivesItsSixLabels)
{
    ComponentWithXMLContent host ("BigDisplayDialog.xml");
    auto* ui = host.getPluginUI();
    EXPECT_EQ (host.getWidth(), 1200);
    EXPECT_EQ (host.getHeight(), 675);
    EXPECT_EQ (ui->getProductName(), "Velmora - Big Display");
    EXPECT_EQ (ui->getWidgets().panels[0]->getName(), "panel_main");

    struct Line { const char* id; juce::Rectangle<int> bounds; juce::uint32 colour; bool bold; bool italic; const char* text; };
    const Line lines[] = {
        { "lbl_BigDisplay_Line1", { 10, 10, 1180, 50 }, 0xFF909090, false, false, "Event 1 - Duration: 00:00:00" },
        { "lbl_BigDisplay_Line2", { 10, 100, 1180, 80 }, 0xFFFFFFFF, false, false, "Big cue text with event hint" },
        { "lbl_BigDisplay_Line3", { 10, 300, 1180, 60 }, 0xFFFFFFFF, false, true, "Big text with notes about this event" },
        { "lbl_BigDisplay_Line4", { 10, 400, 580, 140 }, 0xFFF01010, true, false, "00:00:00" },
        { "lbl_BigDisplay_Line5", { 620, 460, 580, 70 }, 0xFFF0F010, true, false, "00:00:00" },
        { "lbl_BigDisplay_Line6", { 10, 600, 1180, 50 }, 0xFF909090, false, false, "NEXT: Cue text of next event (00:00:00)" },
    };

    // Exactly six labels, so no further label is built from the document.
    ASSERT_EQ (ui->getWidgets().labels.size(), 6);

    for (auto& line : lines)
    {
        SCOPED_TRACE (line.id);
        // Each label is looked up by ID, so the table does not depend on the order in which labels
        // are built.
        auto* label = ui->findLabelById (line.id);
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getBounds(), line.bounds);
        EXPECT_EQ (label->findColour (juce::Label::textColourId).getARGB(), line.colour);
        EXPECT_EQ (label->getFont().isBold(), line.bold);
        EXPECT_EQ (label->getFont().isItalic(), line.italic);
        // Font height is the label height minus 4; for example, the 50-pixel first line gets a
        // 46-pixel font.
        EXPECT_FLOAT_EQ (label->getFont().getHeight(), (float) line.bounds.getHeight() - 4.0f);
        EXPECT_EQ (label->getText(), line.text);
    }

    // Shown in a window half the size, the dark panel and the red countdown are there.
    host.setSize (600, 337);
    velmora::test::DesktopWindow window (host);
    const auto image = velmora::test::snapshot (host);
    EXPECT_TRUE (velmora::test::areaHasColour (image, { 300, 280, 200, 20 }, juce::Colour (0xFF101010), 2));
    EXPECT_GT (velmora::test::countPixels (image, { 5, 200, 290, 70 }, juce::Colour (0xFFF01010), 40), 200);
}

TEST_F (ShippedLayouts, SettingsGivesItsControlsButNotTheCommentedOnes)
{
    ComponentWithXMLContent host ("SettingsDialog.xml");
    auto* ui = host.getPluginUI();
    EXPECT_EQ (host.getWidth(), 640);
    EXPECT_EQ (host.getHeight(), 400);

    const auto& w = ui->getWidgets();
    ASSERT_EQ (w.comboBoxes.size(), 5);
    EXPECT_EQ (w.toggleButtons.size(), 1);
    EXPECT_EQ (w.textButtons.size(), 1);
    EXPECT_EQ (w.sliders.size(), 0);   // "sld_PrompterTextSpeed" stands in a comment

    struct Box { const char* id; int items; int selected; const char* label; };
    const Box boxes[] = {
        { "cmb_MidiInputMMC", 1, 1, "MMC MIDI Input:" },
        { "cmb_MidiOutputMMC", 1, 1, "MMC MIDI Output:" },
        { "cmb_MidiOutputMTC", 1, 1, "MTC MIDI Output (to TimeCode display):" },
        { "cmb_MTCTimerView", 2, 1, "MTC Timer View:" },
        { "cmb_VideoWindowBackground", 4, 1, "Video output background:" },
    };

    // The combo boxes are checked by index, so their order must follow the order in the document.
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE (boxes[i].id);
        EXPECT_EQ (w.comboBoxes[i]->getComponentID(), boxes[i].id);
        EXPECT_EQ (w.comboBoxes[i]->getNumItems(), boxes[i].items);
        // Each combo box starts with item ID 1 selected.
        EXPECT_EQ (w.comboBoxes[i]->getSelectedId(), boxes[i].selected);
        EXPECT_EQ (w.comboBoxes[i]->getName(), boxes[i].label);
    }

    // getItemText takes a zero-based index, so 3 is the fourth background entry.
    EXPECT_EQ (w.comboBoxes[4]->getItemText (3), "Blue");
    EXPECT_EQ (w.toggleButtons[0]->getComponentID(), "toggle_EnableWebserver");
    EXPECT_EQ (w.toggleButtons[0]->getButtonText(), "Enable Internal Weberver");
    EXPECT_TRUE (w.toggleButtons[0]->getToggleState());
    EXPECT_EQ (w.textButtons[0]->getButtonText(), "Restart Webserver");

    // Changes leave through the layout's callback with the document's code.
    std::vector<juce::String> reports;
    // The callback set after building replaces any earlier one and turns each report into code, ID
    // and value.
    ui->parameterCallback = [&] (const juce::String& code, const juce::String& id, double value)
    {
        reports.push_back (code + " " + id + " " + juce::String (value));
    };
    // A synchronous notification makes the report arrive before the next line checks it.
    w.comboBoxes[4]->setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (reports, std::vector<juce::String> { "QMAR cmb_VideoWindowBackground 3" });
}

TEST_F (ShippedLayouts, AboutShowsItsPictureBehindTheVersionLabel)
{
    ComponentWithXMLContent host ("About.xml");
    auto* ui = host.getPluginUI();
    EXPECT_EQ (host.getWidth(), 640);
    EXPECT_EQ (host.getHeight(), 400);

    // One background image fills the whole 640 by 400 window.
    ASSERT_EQ (ui->getWidgets().backgroundImages.size(), 1);
    EXPECT_EQ (ui->getWidgets().backgroundImages[0]->getBounds(), juce::Rectangle<int> (0, 0, 640, 400));

    auto* version = ui->findLabelById ("lbl_AboutVersion");
    ASSERT_NE (version, nullptr);
    EXPECT_EQ (version->getBounds(), juce::Rectangle<int> (120, 380, 360, 20));
    EXPECT_TRUE (version->getFont().isItalic());
    EXPECT_TRUE (version->getText().isEmpty());

    // The picture is opaque and covers the panel.
    velmora::test::DesktopWindow window (host);
    const auto image = velmora::test::snapshot (host);
    // Full alpha at 5, 5 shows that the picture is opaque there.
    EXPECT_EQ (image.getPixelAt (5, 5).getAlpha(), 255);
    // areaHasColour is false for the top-left square at a tolerance of 2, so the picture, not the
    // colour the check names, is drawn there.
    EXPECT_FALSE (velmora::test::areaHasColour (image, { 0, 0, 100, 100 }, juce::Colour (0xFF808898), 2));
}
