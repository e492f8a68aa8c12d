/*
 * Checks the embedded XML layout documents and the about credits against fixed expectations.
 * LayoutDocument parses one resource and flattens it into its panels and parameters in document
 * order; tests look parameters up by ID and reach each widget's settings through typeChild. Two
 * tables, documents and attributes, hold the expected header, panel, parameter order, bounds and
 * attribute values. Further tests cover the byte encoding, file names that must resolve to
 * embedded resources, the main menu items, the event table columns, the combo box choices and
 * widgets kept inside XML comments.
 */
#include <gtest/gtest.h>

#include "ResourceTestHelpers.h"

#include <vector>

using namespace velmora::test;

namespace
{
    /** A layout document parsed, with its panels and their parameters in document order.
        Only tags spelt exactly as the builder expects them are collected.
    */
    struct LayoutDocument
    {
        // Keeps the raw text alongside the parse tree so tests can search for content the parser
        // leaves out, such as comments. If parsing fails, root stays null and both lists stay
        // empty, so tests assert on root or on list sizes before going further.
        explicit LayoutDocument (const char* identifier)
            : text (resourceText (identifier)), root (juce::XmlDocument::parse (text))
        {
            if (root == nullptr)
                return;

            // Only direct MainWindow children of the root are searched, and only their direct
            // Panel children; Parameter elements are appended panel by panel, so parameters keeps
            // document order across panels. Tag comparisons are case-sensitive.
            for (auto* window : root->getChildIterator())
                if (window->getTagName() == "MainWindow")
                    for (auto* panel : window->getChildIterator())
                        if (panel->getTagName() == "Panel")
                        {
                            panels.add (panel);

                            for (auto* parameter : panel->getChildIterator())
                                if (parameter->getTagName() == "Parameter")
                                    parameters.add (parameter);
                        }
        }

        // Linear search returning the first parameter whose ID attribute matches, or nullptr when
        // none does; with a duplicated ID every later one stays unreachable.
        juce::XmlElement* findParameter (const juce::String& id) const
        {
            for (auto* parameter : parameters)
                if (parameter->getStringAttribute ("ID") == id)
                    return parameter;

            return nullptr;
        }

        /** The child named exactly like the parameter's type, or nullptr. */
        static juce::XmlElement* typeChild (const juce::XmlElement& parameter)
        {
            // Each child's tag is compared with the parameter's Type attribute, so a parameter of
            // Type TextButton finds its TextButton child; if several match, the first wins.
            for (auto* child : parameter.getChildIterator())
                if (child->getTagName() == parameter.getStringAttribute ("Type"))
                    return child;

            return nullptr;
        }

        // Declared before root because members initialise in declaration order and root is parsed
        // from text.
        juce::String text;
        // Owns the tree; the pointers in panels and parameters point into it and are valid only
        // while this LayoutDocument lives.
        std::unique_ptr<juce::XmlElement> root;
        juce::Array<juce::XmlElement*> panels, parameters;
    };

    // Expected ID, Type and bounds of one parameter; the bounds are compared as text with the
    // PosX, PosY, Width and Height attributes.
    struct ParameterRow { const char* id; const char* type; int x, y, width, height; };

    // Expected header and panel of one layout document plus its full parameter list in document
    // order; background is empty when the panel has no picture, yet the attribute must still
    // exist.
    struct DocumentCase
    {
        const char* identifier;
        const char* name;
        int width, height;
        const char* panelColour;
        const char* background;
        std::vector<ParameterRow> parameters;
    };

    // The ImgButton rows are 80 by 80, and their strips are 80 by 160 with two frames, which the
    // strip-fitting test below relies on.
    const DocumentCase documents[] = {
        { "Velmora_xml", "Velmora", 1440, 800, "0xFF505060", "",
          {
              { "btn_MainMenu", "TextButton", 10, 10, 60, 35 },
              { "btn_OpenOrvWebsite", "SingleImgButton", 1346, 10, 93, 30 },
              { "btn_Stop", "ImgButton", 580, 10, 80, 80 },
              { "btn_Play", "ImgButton", 680, 10, 80, 80 },
              { "btn_Pause", "ImgButton", 780, 10, 80, 80 },
              { "lbl_EventCountdown", "Label", 900, 10, 300, 90 },
              { "lbl_TotalRunningTime", "Label", 1200, 50, 180, 40 },
              { "btn_openBigDisplayDialog", "SingleImgButton", 1405, 55, 30, 30 },
              { "menu_MainMenu", "SlideMenu", 0, 0, 300, 800 },
              { "table_EventList", "TableList", 0, 200, 1440, 500 },
              { "btn_Add", "TextButton", 10, 710, 80, 30 },
              { "btn_Delete", "TextButton", 100, 710, 80, 30 },
              { "btn_Insert", "TextButton", 190, 710, 80, 30 },
              { "btn_Duplicate", "TextButton", 280, 710, 80, 30 },
              { "btn_MoveUp", "TextButton", 370, 710, 80, 30 },
              { "btn_MoveDown", "TextButton", 460, 710, 80, 30 },
              { "lbl_ProjectInfo", "Label", 0, 780, 1440, 20 },
          } },
        { "SettingsDialog_xml", "Velmora - Global Settings", 640, 400, "0xFF808898", "",
          {
              { "cmb_MidiInputMMC", "ComboBox", 10, 30, 300, 30 },
              { "cmb_MidiOutputMMC", "ComboBox", 320, 30, 300, 30 },
              { "cmb_MidiOutputMTC", "ComboBox", 320, 100, 300, 30 },
              { "cmb_MTCTimerView", "ComboBox", 320, 170, 300, 30 },
              { "toggle_EnableWebserver", "ToggleButton", 10, 240, 300, 30 },
              { "fld_WebserverPort", "TextField", 10, 280, 80, 30 },
              { "btn_WebserverRestart", "TextButton", 320, 280, 120, 30 },
              { "cmb_VideoWindowBackground", "ComboBox", 10, 360, 300, 30 },
          } },
        { "BigDisplayDialog_xml", "Velmora - Big Display", 1200, 675, "0xFF101010", "",
          {
              { "lbl_BigDisplay_Line1", "Label", 10, 10, 1180, 50 },
              { "lbl_BigDisplay_Line2", "Label", 10, 100, 1180, 80 },
              { "lbl_BigDisplay_Line3", "Label", 10, 300, 1180, 60 },
              { "lbl_BigDisplay_Line4", "Label", 10, 400, 580, 140 },
              { "lbl_BigDisplay_Line5", "Label", 620, 460, 580, 70 },
              { "lbl_BigDisplay_Line6", "Label", 10, 600, 1180, 50 },
          } },
        { "About_xml", "Velmora - About", 640, 400, "0xFF808898", "About.png",
          {
              { "abouttext", "HtmlView", 200, 315, 400, 60 },
              { "lbl_AboutVersion", "Label", 120, 380, 360, 20 },
          } },
    };

    /** One attribute of a parameter (element nullptr) or of its type child; "#text" is a
        label's text as the builder reads it: all nested text, trimmed, tabs removed.
    */
    struct AttributeCase { const char* document; const char* parameter; const char* element; const char* attribute; const char* value; };

    // Each row reloads its document and is checked on its own, so rows may come in any order; an
    // empty value still requires the attribute to exist, except for #text, where empty means no
    // text.
    const AttributeCase attributes[] = {
        { "Velmora_xml", "btn_MainMenu", nullptr, "Label", "FILE" },
        { "Velmora_xml", "btn_MainMenu", "TextButton", "Color", "0xFF404040" },
        { "Velmora_xml", "btn_OpenOrvWebsite", nullptr, "Label", "" },
        { "Velmora_xml", "btn_OpenOrvWebsite", "SingleImgButton", "ButtonImage", "Orv.png" },
        { "Velmora_xml", "btn_Stop", nullptr, "Max", "1" },
        { "Velmora_xml", "btn_Stop", nullptr, "Step", "1" },
        { "Velmora_xml", "btn_Stop", nullptr, "Default", "1" },
        { "Velmora_xml", "btn_Stop", "ImgButton", "ButtonImage", "Stop_80px_2F.png" },
        { "Velmora_xml", "btn_Stop", "ImgButton", "ButtonType", "Latch" },
        { "Velmora_xml", "btn_Stop", "ImgButton", "Frames", "2" },
        { "Velmora_xml", "btn_Play", nullptr, "Default", "0" },
        { "Velmora_xml", "btn_Play", "ImgButton", "ButtonImage", "Play_80px_2F.png" },
        { "Velmora_xml", "btn_Play", "ImgButton", "ButtonType", "Latch" },
        { "Velmora_xml", "btn_Pause", nullptr, "Default", "0" },
        { "Velmora_xml", "btn_Pause", "ImgButton", "ButtonImage", "Pause_80px_2F.png" },
        { "Velmora_xml", "btn_Pause", "ImgButton", "ButtonType", "Latch" },
        { "Velmora_xml", "lbl_EventCountdown", "Label", "Color", "0xFFFF1410" },
        { "Velmora_xml", "lbl_EventCountdown", "Label", "Style", "" },
        { "Velmora_xml", "lbl_EventCountdown", nullptr, "#text", "00:00:00" },
        { "Velmora_xml", "lbl_TotalRunningTime", "Label", "Color", "0xFFF6E286" },
        { "Velmora_xml", "lbl_TotalRunningTime", nullptr, "#text", "00:00:00" },
        { "Velmora_xml", "btn_openBigDisplayDialog", nullptr, "Max", "1.0" },
        { "Velmora_xml", "btn_openBigDisplayDialog", "SingleImgButton", "ButtonImage", "FullScreen_no_bkg.png" },
        { "Velmora_xml", "menu_MainMenu", nullptr, "Label", "Velmora Main Menu" },
        { "Velmora_xml", "menu_MainMenu", "SlideMenu", "ItemHeight", "21" },
        { "Velmora_xml", "menu_MainMenu", "SlideMenu", "ItemSpacing", "0" },
        { "Velmora_xml", "menu_MainMenu", "SlideMenu", "AnimationTime", "100" },
        { "Velmora_xml", "menu_MainMenu", "SlideMenu", "Color", "0xFF666A77" },
        { "Velmora_xml", "table_EventList", "TableList", "HeaderHeight", "25" },
        { "Velmora_xml", "table_EventList", "TableList", "RowHeight", "25" },
        { "Velmora_xml", "table_EventList", "TableList", "AllowSelection", "Multi" },
        { "Velmora_xml", "table_EventList", "TableList", "MobileStyle", "false" },
        { "Velmora_xml", "btn_Add", nullptr, "Label", "ADD" },
        { "Velmora_xml", "btn_Delete", nullptr, "Label", "DELETE" },
        { "Velmora_xml", "btn_Insert", nullptr, "Label", "INSERT" },
        { "Velmora_xml", "btn_Duplicate", nullptr, "Label", "DUPLICATE" },
        { "Velmora_xml", "btn_MoveUp", nullptr, "Label", "UP" },
        { "Velmora_xml", "btn_MoveDown", nullptr, "Label", "DOWN" },
        { "Velmora_xml", "btn_MoveDown", "TextButton", "Color", "0xFF404040" },
        { "Velmora_xml", "lbl_ProjectInfo", "Label", "Color", "0xFFF0F0F0" },
        { "Velmora_xml", "lbl_ProjectInfo", nullptr, "#text", "New Project" },

        { "SettingsDialog_xml", "cmb_MidiInputMMC", nullptr, "Label", "MMC MIDI Input:" },
        { "SettingsDialog_xml", "cmb_MidiInputMMC", nullptr, "Default", "1" },
        { "SettingsDialog_xml", "cmb_MidiInputMMC", "ComboBox", "LabelPosition", "Top" },
        { "SettingsDialog_xml", "cmb_MidiOutputMMC", nullptr, "Label", "MMC MIDI Output:" },
        { "SettingsDialog_xml", "cmb_MidiOutputMTC", nullptr, "Label", "MTC MIDI Output (to TimeCode display):" },
        { "SettingsDialog_xml", "cmb_MTCTimerView", nullptr, "Label", "MTC Timer View:" },
        { "SettingsDialog_xml", "cmb_MTCTimerView", nullptr, "Max", "2" },
        { "SettingsDialog_xml", "toggle_EnableWebserver", nullptr, "Label", "Enable Internal Weberver" },
        { "SettingsDialog_xml", "toggle_EnableWebserver", nullptr, "Default", "1" },
        { "SettingsDialog_xml", "fld_WebserverPort", nullptr, "Label", "Weberver TCP Port:" },
        { "SettingsDialog_xml", "fld_WebserverPort", "TextField", "LabelWidth", "220" },
        { "SettingsDialog_xml", "btn_WebserverRestart", nullptr, "Label", "Restart Webserver" },
        { "SettingsDialog_xml", "btn_WebserverRestart", "TextButton", "Color", "0xFF404040" },
        { "SettingsDialog_xml", "cmb_VideoWindowBackground", nullptr, "Label", "Video output background:" },
        { "SettingsDialog_xml", "cmb_VideoWindowBackground", nullptr, "Max", "4" },

        { "BigDisplayDialog_xml", "lbl_BigDisplay_Line1", "Label", "Color", "0xFF909090" },
        { "BigDisplayDialog_xml", "lbl_BigDisplay_Line1", "Label", "Style", "" },
        { "BigDisplayDialog_xml", "lbl_BigDisplay_Line1", nullptr, "#text", "Event 1 - Duration: 00:00:00" },
        { "BigDisplayDialog_xml", "lbl_BigDisplay_Line2", "Label", "Color", "0xFFFFFFFF" },
        { "BigDisplayDialog_xml", "lbl_BigDisplay_Line2", nullptr, "#text", "Big cue text with event hint" },
        { "BigDisplayDialog_xml", "lbl_BigDisplay_Line3", "Label", "Style", "Italics" },
        { "BigDisplayDialog_xml", "lbl_BigDisplay_Line3", nullptr, "#text", "Big text with notes about this event" },
        { "BigDisplayDialog_xml", "lbl_BigDisplay_Line4", "Label", "Color", "0xFFF01010" },
        { "BigDisplayDialog_xml", "lbl_BigDisplay_Line4", "Label", "Style", "Bold" },
        { "BigDisplayDialog_xml", "lbl_BigDisplay_Line4", nullptr, "#text", "00:00:00" },
        { "BigDisplayDialog_xml", "lbl_BigDisplay_Line5", "Label", "Color", "0xFFF0F010" },
        { "BigDisplayDialog_xml", "lbl_BigDisplay_Line5", "Label", "Style", "Bold" },
        { "BigDisplayDialog_xml", "lbl_BigDisplay_Line6", nullptr, "#text", "NEXT: Cue text of next event (00:00:00)" },

        { "About_xml", "abouttext", "HtmlView", "Color", "0x00000000" },
        { "About_xml", "abouttext", "HtmlView", "src", "About.htm" },
        { "About_xml", "abouttext", "HtmlView", "Scroll", "false" },
        { "About_xml", "abouttext", "HtmlView", "MobileStyle", "false" },
        { "About_xml", "lbl_AboutVersion", "Label", "Color", "0xFF808088" },
        { "About_xml", "lbl_AboutVersion", "Label", "Style", "Italic" },
        { "About_xml", "lbl_AboutVersion", nullptr, "#text", "" },
    };

    // Gathers all nested text, trims the ends, then drops any tabs left inside; for example
    // "\n\t\t00:00:00\n\t" gives "00:00:00".
    juce::String labelText (const juce::XmlElement& parameter)
    {
        return parameter.getAllSubText().trim().removeCharacters ("\t");
    }

    // Missing attributes read as empty strings, so separator items have an empty ID and shortcut.
    struct ItemRow { juce::String id, text, shortcut; };

    // Collects only direct Item children, in document order; other children are skipped.
    std::vector<ItemRow> itemsOf (const juce::XmlElement& list)
    {
        std::vector<ItemRow> rows;

        for (auto* item : list.getChildIterator())
            if (item->getTagName() == "Item")
                rows.push_back ({ item->getStringAttribute ("ID"), item->getStringAttribute ("Text"),
                                  item->getStringAttribute ("Shortcut") });

        return rows;
    }
}

// Every byte must lie between 1 and 127, and each line feed must follow a carriage return
// directly; a file starting with a line feed fails because no byte comes before it.
TEST (LayoutDocuments, AreAsciiXmlWithCrLfLineEnds)
{
    for (auto& doc : documents)
    {
        SCOPED_TRACE (doc.identifier);
        const auto bytes = resourceBytes (doc.identifier);
        ASSERT_GT (bytes.getSize(), 0u);

        const auto* data = static_cast<const unsigned char*> (bytes.getData());

        for (size_t i = 0; i < bytes.getSize(); ++i)
        {
            // ASSERT stops the test at the first bad byte, so only that one is reported and later
            // documents are not checked.
            ASSERT_TRUE (data[i] > 0 && data[i] < 0x80) << "byte " << i;

            if (data[i] == '\n')
            {
                ASSERT_TRUE (i > 0 && data[i - 1] == '\r') << "bare line feed at byte " << i;
            }
        }
    }
}

TEST (LayoutDocuments, HaveTheirProductHeaderAndPanel)
{
    for (auto& doc : documents)
    {
        SCOPED_TRACE (doc.identifier);
        LayoutDocument layout (doc.identifier);
        ASSERT_NE (layout.root, nullptr);

        EXPECT_EQ (layout.root->getTagName(), "Product");
        EXPECT_EQ (layout.root->getStringAttribute ("Name"), doc.name);
        EXPECT_EQ (layout.root->getStringAttribute ("Code"), "QMAR");
        // Width and Height are compared as text, so "1440" matches but "1440.0" or " 1440" would
        // not.
        EXPECT_EQ (layout.root->getStringAttribute ("Width"), juce::String (doc.width));
        EXPECT_EQ (layout.root->getStringAttribute ("Height"), juce::String (doc.height));

        // Exactly one Panel under MainWindow; getFirst is used only after this holds.
        ASSERT_EQ (layout.panels.size(), 1);
        auto& panel = *layout.panels.getFirst();
        EXPECT_EQ (panel.getStringAttribute ("ID"), "panel_main");
        EXPECT_EQ (panel.getStringAttribute ("Name"), "Main");
        EXPECT_EQ (panel.getStringAttribute ("Color"), doc.panelColour);
        // Checked separately because getStringAttribute returns an empty string for a missing
        // attribute, which would otherwise satisfy an empty expected background.
        EXPECT_TRUE (panel.hasAttribute ("Background"));
        EXPECT_EQ (panel.getStringAttribute ("Background"), doc.background);
    }
}

TEST (LayoutDocuments, HoldTheirParametersInOrderWithTypesAndBounds)
{
    for (auto& doc : documents)
    {
        SCOPED_TRACE (doc.identifier);
        LayoutDocument layout (doc.identifier);
        // A count mismatch stops this document before the index loop, which would otherwise read
        // past the shorter list.
        ASSERT_EQ ((size_t) layout.parameters.size(), doc.parameters.size());

        for (size_t i = 0; i < doc.parameters.size(); ++i)
        {
            const auto& expected = doc.parameters[i];
            const auto& parameter = *layout.parameters[(int) i];
            SCOPED_TRACE (expected.id);

            EXPECT_EQ (parameter.getStringAttribute ("ID"), expected.id);
            EXPECT_EQ (parameter.getStringAttribute ("Type"), expected.type);
            EXPECT_EQ (parameter.getStringAttribute ("PosX"), juce::String (expected.x));
            EXPECT_EQ (parameter.getStringAttribute ("PosY"), juce::String (expected.y));
            EXPECT_EQ (parameter.getStringAttribute ("Width"), juce::String (expected.width));
            EXPECT_EQ (parameter.getStringAttribute ("Height"), juce::String (expected.height));

            // These five attributes must exist on every parameter; their values are checked only
            // through the attributes table.
            for (auto* common : { "Label", "Min", "Max", "Step", "Default" })
                EXPECT_TRUE (parameter.hasAttribute (common)) << common;

            // Every type but the plain toggle carries its settings in a child named like the type.
            if (juce::String (expected.type) != "ToggleButton")
            {
                // Only presence is checked here; whether the child's tag is right comes from the
                // attributes table.
                EXPECT_NE (LayoutDocument::typeChild (parameter), nullptr);
            }
        }
    }
}

TEST (LayoutDocuments, CarryTheAttributesAndTextsOfTheirWidgets)
{
    for (auto& c : attributes)
    {
        SCOPED_TRACE (juce::String (c.document) + " " + c.parameter + " " + (c.element != nullptr ? c.element : "")
                      + " " + c.attribute);
        LayoutDocument layout (c.document);
        auto* parameter = layout.findParameter (c.parameter);
        ASSERT_NE (parameter, nullptr);

        // #text rows compare the parameter's gathered text instead of an attribute and skip the
        // element lookup.
        if (juce::String (c.attribute) == "#text")
        {
            EXPECT_EQ (labelText (*parameter), c.value);
            continue;
        }

        auto* element = parameter;

        // With an element name, the attribute is read from the type child, whose tag must equal
        // that name; this also checks the parameter's Type.
        if (c.element != nullptr)
        {
            element = LayoutDocument::typeChild (*parameter);
            ASSERT_NE (element, nullptr);
            ASSERT_EQ (element->getTagName(), c.element);
        }

        EXPECT_TRUE (element->hasAttribute (c.attribute));
        EXPECT_EQ (element->getStringAttribute (c.attribute), c.value);
    }
}

// Walks each whole document and, for each of four attributes that name a file, converts the name
// with hyphens dropped and requires a non-empty embedded resource; then checks each image button's
// strip against its bounds.
TEST (LayoutDocuments, NameOnlyEmbeddedFilesAndFittingStrips)
{
    for (auto& doc : documents)
    {
        LayoutDocument layout (doc.identifier);
        ASSERT_NE (layout.root, nullptr);

        // Depth-first walk with an explicit stack; children are pushed and visited later in
        // reverse order, and every element, root included, is visited once.
        std::vector<const juce::XmlElement*> pending { layout.root.get() };

        while (! pending.empty())
        {
            auto* element = pending.back();
            pending.pop_back();

            for (auto* child : element->getChildIterator())
                pending.push_back (child);

            for (auto* attribute : { "ButtonImage", "Background", "src", "FontFace" })
            {
                const auto fileName = element->getStringAttribute (attribute);

                // Missing or empty attributes read as empty strings and are skipped, so only named
                // files are looked up.
                if (fileName.isEmpty())
                    continue;

                SCOPED_TRACE (juce::String (doc.identifier) + " " + attribute + "=" + fileName);
                // Uses the same mapping as the identifier tests, so a file named About.png is
                // looked up as About_png.
                const auto identifier = EmbeddedResources::identifierForFileName (fileName, true);
                int size = 0;
                EXPECT_NE (EmbeddedResources::getNamedResource (identifier.toRawUTF8(), size), nullptr);
                EXPECT_GT (size, 0);
            }
        }

        // An image button's strip holds its frames, each the size of the button.
        for (auto* parameter : layout.parameters)
        {
            if (parameter->getStringAttribute ("Type") != "ImgButton")
                continue;

            SCOPED_TRACE (parameter->getStringAttribute ("ID"));
            auto* child = LayoutDocument::typeChild (*parameter);
            ASSERT_NE (child, nullptr);

            const auto identifier = EmbeddedResources::identifierForFileName (child->getStringAttribute ("ButtonImage"), true);
            const auto strip = resourceImage (identifier.toRawUTF8());
            // A missing Frames attribute reads as 0 and fails the next assertion.
            const auto frames = child->getIntAttribute ("Frames");
            ASSERT_GT (frames, 0);
            EXPECT_EQ (strip.getWidth(), parameter->getIntAttribute ("Width"));
            // For btn_Stop: width 80 and height 2 × 80 = 160, matching the 80 by 160 strip.
            EXPECT_EQ (strip.getHeight(), frames * parameter->getIntAttribute ("Height"));
        }
    }
}

TEST (LayoutDocuments, MainMenuListsItsItemsInOrder)
{
    // The fixed entries come first; separators have text "-", and the one reading "-Recent files"
    // opens the recent-file slots added below.
    std::vector<ItemRow> expected {
        { "", "-", "" },
        { "1", "New Project", "CTRL-N" },
        { "2", "Open Project", "CTRL-O" },
        { "3", "Save Project", "CTRL-S" },
        { "4", "Save Project as...", "" },
        { "", "-", "" },
        { "5", "Export to CSV", "" },
        { "6", "Import from CSV", "" },
        { "", "-", "" },
        { "7", "Download from Cloud", "" },
        { "8", "Upload to Cloud", "" },
        { "", "-", "" },
        { "10", "Global Settings", "" },
        { "12", "Check for updates", "" },
        { "", "-", "" },
        { "20", "About", "" },
        { "", "-Recent files", "" },
    };

    // Fifteen recent-file slots with IDs 101 to 115 and texts "1." to "15.".
    for (int n = 1; n <= 15; ++n)
        expected.push_back ({ juce::String (100 + n), juce::String (n) + ".", "" });

    expected.push_back ({ "", "-", "" });
    // Quit comes last, after a final separator.
    expected.push_back ({ "65535", "Quit", "" });

    LayoutDocument layout ("Velmora_xml");
    auto* menu = layout.findParameter ("menu_MainMenu");
    ASSERT_NE (menu, nullptr);
    auto* child = LayoutDocument::typeChild (*menu);
    ASSERT_NE (child, nullptr);

    const auto items = itemsOf (*child);
    // Sizes must match before the loop so both vectors can be indexed by i.
    ASSERT_EQ (items.size(), expected.size());

    for (size_t i = 0; i < items.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (items[i].id, expected[i].id);
        EXPECT_EQ (items[i].text, expected[i].text);
        EXPECT_EQ (items[i].shortcut, expected[i].shortcut);
    }
}

TEST (LayoutDocuments, EventTableHasItsEightColumns)
{
    // Titles with their widths, in document order.
    const std::pair<const char*, int> expected[] = {
        { "Event", 50 },      { "Duration", 100 }, { "Cue Name", 350 }, { "Description", 350 },
        { "Annotation", 70 }, { "Prompter", 70 },  { "Camera", 70 },    { "Media File", 360 },
    };

    LayoutDocument layout ("Velmora_xml");
    auto* table = layout.findParameter ("table_EventList");
    ASSERT_NE (table, nullptr);
    auto* child = LayoutDocument::typeChild (*table);
    ASSERT_NE (child, nullptr);

    std::vector<const juce::XmlElement*> columns;

    // Only Column children count; anything else under the table element is ignored.
    for (auto* column : child->getChildIterator())
        if (column->getTagName() == "Column")
            columns.push_back (column);

    // Checked first so the loop can index expected by the column position.
    ASSERT_EQ (columns.size(), std::size (expected));

    for (size_t i = 0; i < columns.size(); ++i)
    {
        SCOPED_TRACE (expected[i].first);
        EXPECT_EQ (columns[i]->getStringAttribute ("Title"), expected[i].first);
        EXPECT_EQ (columns[i]->getStringAttribute ("Width"), juce::String (expected[i].second));
        EXPECT_EQ (columns[i]->getStringAttribute ("Sortable"), "false");
    }
}

TEST (LayoutDocuments, SettingsComboBoxesOfferTheirChoices)
{
    // Expected choices per combo box; shortcuts are left empty and are not compared.
    struct ComboCase { const char* id; std::vector<ItemRow> items; };

    const ComboCase cases[] = {
        { "cmb_MidiInputMMC", { { "1", "OFF", "" } } },
        { "cmb_MidiOutputMMC", { { "1", "OFF", "" } } },
        { "cmb_MidiOutputMTC", { { "1", "OFF", "" } } },
        { "cmb_MTCTimerView", { { "1", "Event Countdown", "" }, { "2", "Total Running Time", "" } } },
        { "cmb_VideoWindowBackground", { { "1", "Black", "" }, { "2", "White", "" }, { "3", "Green", "" }, { "4", "Blue", "" } } },
    };

    LayoutDocument layout ("SettingsDialog_xml");

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* parameter = layout.findParameter (c.id);
        ASSERT_NE (parameter, nullptr);
        auto* child = LayoutDocument::typeChild (*parameter);
        ASSERT_NE (child, nullptr);

        const auto items = itemsOf (*child);
        // Sizes must match before the loop indexes both lists.
        ASSERT_EQ (items.size(), c.items.size());

        for (size_t i = 0; i < items.size(); ++i)
        {
            EXPECT_EQ (items[i].id, c.items[i].id);
            EXPECT_EQ (items[i].text, c.items[i].text);
        }
    }
}

TEST (LayoutDocuments, SettingsKeepTheirTwoUnusedWidgetsInComments)
{
    LayoutDocument layout ("SettingsDialog_xml");
    ASSERT_NE (layout.root, nullptr);

    // These IDs must be absent from the parsed tree yet present in the raw text, inside an XML
    // comment.
    for (auto* id : { "cmb_MidiInputMTC", "sld_PrompterTextSpeed" })
    {
        SCOPED_TRACE (id);
        EXPECT_EQ (layout.findParameter (id), nullptr);

        // Present in the text, between a comment's opening and its close.
        const auto at = layout.text.indexOf (juce::String ("ID=\"") + id + "\"");
        ASSERT_GE (at, 0);
        // The last comment opening before the ID; its absence fails at once.
        const auto opened = layout.text.substring (0, at).lastIndexOf ("<!--");
        ASSERT_GE (opened, 0);
        // No comment close may come between that opening and the ID, so the ID still lies inside
        // the comment; when no close precedes it, lastIndexOf gives -1, which is below any found
        // opening.
        EXPECT_LT (layout.text.substring (0, at).lastIndexOf ("-->"), opened);
        // indexOf (at, "-->") searches from the ID onward and returns -1 when nothing is found, so
        // a comment that never closes fails.
        EXPECT_GT (layout.text.indexOf (at, "-->"), at);
    }
}

// About_htm must be plain ASCII and, ignoring blank lines, five lines: author, break, thanks,
// break and an indented link line.
TEST (AboutCredits, AreFiveLinesWithAuthorThanksAndLink)
{
    const auto bytes = resourceBytes ("About_htm");
    ASSERT_GT (bytes.getSize(), 0u);

    const auto* data = static_cast<const unsigned char*> (bytes.getData());
    for (size_t i = 0; i < bytes.getSize(); ++i)
    {
        ASSERT_TRUE (data[i] > 0 && data[i] < 0x80) << "byte " << i;
    }

    juce::StringArray lines;
    lines.addLines (resourceText ("About_htm"));
    // Blank lines are dropped so they don't count toward the five; the joined lines are printed on
    // a mismatch.
    lines.removeEmptyStrings();
    ASSERT_EQ (lines.size(), 5) << lines.joinIntoString ("|");

    EXPECT_EQ (lines[0], "Code by: <b>The Velmora team</b>");
    EXPECT_EQ (lines[1], "<br>");
    EXPECT_TRUE (lines[2].startsWith ("Special thanks to: ")) << lines[2];
    // More than three characters must follow the prefix, so an empty thanks line fails.
    EXPECT_GT (lines[2].length(), juce::String ("Special thanks to: ").length() + 3);
    EXPECT_EQ (lines[3], "<br>");
    // Six non-breaking-space entities indent the link, whose shown text equals its target.
    EXPECT_EQ (lines[4], juce::String::repeatedString ("&nbsp;", 6)
                             + "<a href=\"https://orvanto.example/velmora/\">https://orvanto.example/velmora/</a>");
}
