/*
 * Builds one layout document holding one widget of each type and checks what the builder made of
 * it. everyType() supplies the parameters, and SetUp registers the images they name before any
 * layout is built. byId and labelAttachedTo look the results up among the panel's children and the
 * builder's label list. The first test checks each widget's exact class, bounds, label and
 * type-specific settings. The second works every widget once through clicks and keys sent to the
 * host, so whatever lies on top receives them, and compares the reports that arrive, in order,
 * with a fixed list.
 */
#include <gtest/gtest.h>

#include "tests/ui/BuiltLayout.h"

#include <typeindex>

using namespace LayoutFixtures;

// One layout document holding every widget type of which the program's own windows are made:
// each widget is checked for its exact class, its bounds, its attached label and what it reports
// when the user works it.

namespace
{
    // Wraps the attribute text and an optional child element into one Parameter element; with no
    // child the element is empty, as for the group and the toggle button.
    juce::String parameter (const juce::String& attributes, const juce::String& child = {})
    {
        return "<Parameter " + attributes + ">" + child + "</Parameter>";
    }

    juce::String everyType()
    {
        // The group comes first and spans almost the whole 620 by 400 document, so every widget
        // after it lies inside its bounds; btn_Moment differs from btn_Latch only in the case of
        // its ButtonType and in having no range or default.
        return parameter ("ID=\"grp_Box\" Type=\"Group\" Label=\"Box\" LabelColor=\"0xFFC0C0C0\" PosX=\"5\" PosY=\"5\" Width=\"600\" Height=\"390\"")
             + parameter ("ID=\"btn_Latch\" Type=\"ImgButton\" PosX=\"20\" PosY=\"20\" Width=\"40\" Height=\"40\" Min=\"0\" Max=\"1\" Step=\"1\" Default=\"1\"",
                          "<ImgButton ButtonImage=\"strip2.png\" ButtonType=\"Latch\" Frames=\"2\"/>")
             + parameter ("ID=\"btn_Moment\" Type=\"ImgButton\" PosX=\"70\" PosY=\"20\" Width=\"40\" Height=\"40\"",
                          "<ImgButton ButtonImage=\"strip2.png\" ButtonType=\"latch\" Frames=\"2\"/>")
             + parameter ("ID=\"btn_Logo\" Type=\"SingleImgButton\" PosX=\"120\" PosY=\"20\" Width=\"60\" Height=\"20\"",
                          "<SingleImgButton ButtonImage=\"logo.png\"/>")
             + parameter ("ID=\"sld_Level\" Type=\"Slider\" Label=\"Level\" PosX=\"20\" PosY=\"80\" Width=\"300\" Height=\"24\" Min=\"0\" Max=\"10\" Step=\"1\"",
                          "<Slider LabelWidth=\"100\"/>")
             + parameter ("ID=\"cmb_Mode\" Type=\"ComboBox\" Label=\"Mode\" PosX=\"20\" PosY=\"140\" Width=\"150\" Height=\"24\" Default=\"1\"",
                          "<ComboBox><Item ID=\"1\" Text=\"One\"/><Item ID=\"2\" Text=\"Two\"/></ComboBox>")
             + parameter ("ID=\"toggle_Loop\" Type=\"ToggleButton\" Label=\"Loop\" PosX=\"200\" PosY=\"140\" Width=\"100\" Height=\"24\" Default=\"1\"")
             + parameter ("ID=\"radio_A\" Type=\"RadioButton\" Label=\"A\" PosX=\"20\" PosY=\"180\" Width=\"60\" Height=\"24\"",
                          "<RadioButton GroupID=\"3\" Edge=\"Left\"/>")
             + parameter ("ID=\"btn_Go\" Type=\"TextButton\" Label=\"GO\" PosX=\"90\" PosY=\"180\" Width=\"60\" Height=\"24\"",
                          "<TextButton Color=\"0xFF404040\"/>")
             + parameter ("ID=\"lbl_Title\" Type=\"Label\" PosX=\"20\" PosY=\"220\" Width=\"200\" Height=\"30\"",
                          "<Label Color=\"0xFFFFFFFF\">Title</Label>")
             + parameter ("ID=\"lbl_Link\" Type=\"Label\" PosX=\"20\" PosY=\"260\" Width=\"200\" Height=\"30\"",
                          "<Label Color=\"0xFFFFFFFF\" Mouse=\"true\">Link</Label>")
             + parameter ("ID=\"table_List\" Type=\"TableList\" PosX=\"330\" PosY=\"20\" Width=\"260\" Height=\"150\"",
                          "<TableList HeaderHeight=\"20\" RowHeight=\"22\" AllowSelection=\"Single\" BackgroundColor=\"0xFF102030\">"
                          "<Column Title=\"Name\" Width=\"100\"/><Column Title=\"Size\" Width=\"80\" Sortable=\"true\" ToolTip=\"bytes\"/>"
                          "</TableList>")
             + parameter ("ID=\"fld_Name\" Type=\"TextField\" Label=\"Name:\" PosX=\"330\" PosY=\"190\" Width=\"180\" Height=\"32\"",
                          "<TextField LabelWidth=\"80\"/>")
             + parameter ("ID=\"txe_Notes\" Type=\"TextEditor\" PosX=\"330\" PosY=\"240\" Width=\"200\" Height=\"60\"",
                          "<TextEditor Color=\"0xFF101010\"/>")
             + parameter ("ID=\"menu_Main\" Type=\"SlideMenu\" Label=\"Menu\" PosX=\"40\" PosY=\"40\" Width=\"150\" Height=\"300\"",
                          "<SlideMenu><Item ID=\"1\" Text=\"Open\"/></SlideMenu>");
    }

    // Each test builds its own layout from the document after SetUp has run, so every test starts
    // with fresh widgets and an empty report list.
    class LayoutWidgetTypes : public GuiTest
    {
    protected:
        void SetUp() override
        {
            GuiTest::SetUp();
            // Both images are registered before a layout is built, as the two image buttons name
            // them in their child elements; the strip holds two 40 by 40 frames, matching
            // Frames="2" and the buttons' size.
            addImage ("strip2.png", makeStrip (2, 40, 40));
            addImage ("logo.png", makeSolid (60, 20, juce::Colour (0xFF00FF00)));
        }

        // Searches only the panel's direct children by component ID; the group carries no ID, so
        // for grp_Box this returns nullptr and callers fall back to the builder's group list.
        juce::Component* byId (BuiltLayout& layout, const juce::String& id)
        {
            for (auto* child : layout.panel().getChildren())
                if (child->getComponentID() == id)
                    return child;

            return nullptr;
        }

        // Labels are separate components listed by the builder; the one for a widget is the first
        // whose attached component is that widget, or nullptr when there is none.
        static juce::Label* labelAttachedTo (BuiltLayout& layout, juce::Component* widget)
        {
            for (auto* label : layout.ui.getWidgets().labels)
                if (label->getAttachedComponent() == widget)
                    return label;

            return nullptr;
        }

        // The point is converted from the target's coordinates to the host's and the click is sent
        // to the host, so it lands on whatever component is topmost there, as a user's click
        // would.
        void clickOn (BuiltLayout& layout, juce::Component& target, juce::Point<int> at)
        {
            // Waiting first keeps two clicks in a row, as on btn_Latch, from being taken as one
            // double click.
            velmora::test::waitPastDoubleClickTime();
            velmora::test::click (layout.host, layout.host.getLocalPoint (&target, at));
        }

        void clickOn (BuiltLayout& layout, juce::Component& target)
        {
            // For example, a 60 by 24 button is clicked at (30, 12) in its own coordinates.
            clickOn (layout, target, target.getLocalBounds().getCentre());
        }
    };
}

TEST_F (LayoutWidgetTypes, EveryTypeBuildsItsClassInPlaceWithItsLabel)
{
    BuiltLayout layout (document (everyType(), 620, 400));
    auto& w = layout.ui.getWidgets();

    // The menu covers the view while it is shown; closed, it lets the clicks through.
    ASSERT_EQ (w.slideMenus.size(), 1);
    ASSERT_EQ (w.groups.size(), 1);

    struct Expected
    {
        const char* id;
        // Compared with the typeid of the found object, which names its most derived class, so a
        // subclass of the expected class fails the check.
        std::type_index type;
        juce::Rectangle<int> bounds;
        const char* attachedLabel;   // nullptr: none
        bool labelOnLeft;
    };

    // Bounds derived from the attributes: the slider's 100 LabelWidth moves it to x 20 + 100 = 120
    // and shrinks it from 300 to 200, the label taking the gap; the text field's 80 LabelWidth is
    // added to its 180 Width, giving 260; the menu fills the whole 620 by 400 document whatever
    // its own attributes say; radio_A is made as a TextButton.
    const Expected widgets[] = {
        { "btn_Latch", typeid (ImgToggleButton), { 20, 20, 40, 40 }, nullptr, false },
        { "btn_Moment", typeid (ImgToggleButton), { 70, 20, 40, 40 }, nullptr, false },
        { "btn_Logo", typeid (SingleFrameImgButton), { 120, 20, 60, 20 }, nullptr, false },
        { "sld_Level", typeid (juce::Slider), { 120, 80, 200, 24 }, "Level", true },
        { "cmb_Mode", typeid (juce::ComboBox), { 20, 140, 150, 24 }, "Mode", false },
        { "toggle_Loop", typeid (juce::ToggleButton), { 200, 140, 100, 24 }, nullptr, false },
        { "radio_A", typeid (juce::TextButton), { 20, 180, 60, 24 }, nullptr, false },
        { "btn_Go", typeid (juce::TextButton), { 90, 180, 60, 24 }, nullptr, false },
        { "lbl_Title", typeid (juce::Label), { 20, 220, 200, 30 }, nullptr, false },
        { "lbl_Link", typeid (PluginUI::ClickableLabel), { 20, 260, 200, 30 }, nullptr, false },
        { "table_List", typeid (OrvTableList), { 330, 20, 260, 150 }, nullptr, false },
        { "fld_Name", typeid (TextFieldWithLabel), { 330, 190, 260, 32 }, nullptr, false },
        { "txe_Notes", typeid (juce::TextEditor), { 330, 240, 200, 60 }, nullptr, false },
        { "menu_Main", typeid (OrvSlideMenu), { 0, 0, 620, 400 }, nullptr, false },
    };

    for (auto& e : widgets)
    {
        SCOPED_TRACE (e.id);
        auto* widget = byId (layout, e.id);
        ASSERT_NE (widget, nullptr);
        EXPECT_EQ (std::type_index (typeid (*widget)), e.type);
        EXPECT_EQ (widget->getBounds(), e.bounds);
        EXPECT_TRUE (widget->isVisible() || e.type == std::type_index (typeid (OrvSlideMenu)));   // a closed menu hides

        auto* label = labelAttachedTo (layout, widget);

        // A widget without an expected label must have none attached at all, not merely one with
        // empty text.
        if (e.attachedLabel == nullptr)
        {
            EXPECT_EQ (label, nullptr);
            continue;
        }

        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getText(), e.attachedLabel);
        EXPECT_EQ (label->isAttachedOnLeft(), e.labelOnLeft);
        EXPECT_TRUE (label->isVisible());
    }

    // The group has its name and text, but no component ID.
    auto* group = w.groups[0];
    EXPECT_EQ (std::type_index (typeid (*group)), std::type_index (typeid (juce::GroupComponent)));
    EXPECT_EQ (group->getName(), "grp_Box");
    EXPECT_EQ (group->getText(), "Box");
    EXPECT_TRUE (group->getComponentID().isEmpty());
    EXPECT_EQ (group->getBounds(), juce::Rectangle<int> (5, 5, 600, 390));

    // The slider's label fills the gap left of it; the combo box's stands above it.
    auto* sliderLabel = labelAttachedTo (layout, byId (layout, "sld_Level"));
    // 120 is the slider's x and 140 the combo box's y in the table above, so each label ends
    // exactly where its widget begins.
    EXPECT_EQ (sliderLabel->getRight(), 120);
    auto* comboLabel = labelAttachedTo (layout, byId (layout, "cmb_Mode"));
    EXPECT_EQ (comboLabel->getBottom(), 140);

    // What the type-specific attributes set.
    auto* table = dynamic_cast<OrvTableList*> (byId (layout, "table_List"));
    // Header columns are numbered from 1, so column 2 is the second Column element, "Size", and
    // column 1 is the first, 100 wide.
    EXPECT_EQ (table->getNumColumns(), 2);
    EXPECT_EQ (table->getTable().getHeader().getColumnName (2), "Size");
    EXPECT_EQ (table->getTable().getHeader().getColumnWidth (1), 100);
    EXPECT_EQ (table->getTable().getHeaderHeight(), 20);
    EXPECT_EQ (table->getTable().getRowHeight(), 22);
    // Selection is enabled by AllowSelection="Single".
    EXPECT_TRUE (table->isSelectionEnabled());
    EXPECT_EQ (table->getTable().findColour (juce::ListBox::backgroundColourId), juce::Colour (0xFF102030));
    EXPECT_TRUE (table->getName().isEmpty());

    auto* field = dynamic_cast<TextFieldWithLabel*> (byId (layout, "fld_Name"));
    EXPECT_EQ (field->label->getText(), "Name:");
    EXPECT_EQ (field->label->getName(), "lbl_fld_Name");
    // These bounds are in the field's own coordinates: the label takes x 0 to 80, and the editor
    // starts at 80 with the 180 of the Width attribute, inside a field 260 wide.
    EXPECT_EQ (field->label->getBounds(), juce::Rectangle<int> (0, 0, 80, 32));
    EXPECT_EQ (field->editor->getName(), "txe_fld_Name");
    EXPECT_EQ (field->editor->getBounds(), juce::Rectangle<int> (80, 0, 180, 32));
    EXPECT_TRUE (field->getName().isEmpty());

    // toggle_Loop's Default="1" shows as the toggle on, while btn_Latch, also given Default="1",
    // starts off; the combo box starts on item 1 from its Default, and the radio button takes
    // GroupID 3.
    EXPECT_TRUE (dynamic_cast<juce::ToggleButton*> (byId (layout, "toggle_Loop"))->getToggleState());
    EXPECT_FALSE (dynamic_cast<ImgToggleButton*> (byId (layout, "btn_Latch"))->getToggleState());
    EXPECT_EQ (dynamic_cast<juce::ComboBox*> (byId (layout, "cmb_Mode"))->getSelectedId(), 1);
    EXPECT_EQ (dynamic_cast<juce::TextButton*> (byId (layout, "radio_A"))->getRadioGroupId(), 3);
    EXPECT_EQ (dynamic_cast<juce::Label*> (byId (layout, "lbl_Title"))->getText(), "Title");
    // A TextEditor widget from the layout is made multi-line.
    EXPECT_TRUE (dynamic_cast<juce::TextEditor*> (byId (layout, "txe_Notes"))->isMultiLine());
}

TEST_F (LayoutWidgetTypes, EachTypeReportsWhatItShouldAndTheOthersNothing)
{
    BuiltLayout layout (document (everyType(), 620, 400));

    // Every widget worked once, the way a user works it.
    for (auto* id : { "btn_Latch", "btn_Latch", "btn_Moment", "btn_Logo", "toggle_Loop", "radio_A", "btn_Go",
                      "lbl_Title", "lbl_Link", "grp_Box" })
    {
        auto* target = byId (layout, id);

        // grp_Box has no component ID, so byId misses it and the group is taken from the builder's
        // list instead.
        if (target == nullptr)
            target = layout.ui.getWidgets().groups[0];

        // Each click lands 5 pixels in from the left edge at half the height, inside even the
        // narrowest widget; btn_Latch is listed twice so that it latches on and then off.
        clickOn (layout, *target, { 5, target->getHeight() / 2 });
    }

    // The slider: a click near its right end; the combo box: the down key.
    auto* slider = dynamic_cast<juce::Slider*> (byId (layout, "sld_Level"));
    // With a range of 0 to 10 in steps of 1, a click 140 pixels into the slider's 200 lands past
    // the middle, which the later check for a value above 5 relies on.
    clickOn (layout, *slider, { 140, 12 });
    auto* combo = byId (layout, "cmb_Mode");
    // The down key moves the combo box from its default item 1 to item 2.
    velmora::test::pressKey (*combo, juce::KeyPress (juce::KeyPress::downKey));
    // Ten reports are expected from the widgets worked so far; waiting for all of them here means
    // anything arriving afterwards comes from the typing or the table.
    ASSERT_TRUE (velmora::test::runUntil ([&] { return layout.reports.size() >= 10; }, 2000));

    // Typing into the text field and the text editor, and a row of the table: nothing reported.
    auto* field = dynamic_cast<TextFieldWithLabel*> (byId (layout, "fld_Name"));
    velmora::test::pressKey (*field->editor, juce::KeyPress ('a', {}, 'a'));
    velmora::test::pressKey (*byId (layout, "txe_Notes"), juce::KeyPress ('b', {}, 'b'));
    auto* table = dynamic_cast<OrvTableList*> (byId (layout, "table_List"));
    int tableSelections = 0;
    table->onSelectionChanged = [&] (int) { ++tableSelections; };
    table->setNumRows (3);
    // The header is 20 high and rows are 22, so y = 20 + 22 + 11 = 53 is the middle of the second
    // row; the rows exist only after setNumRows.
    clickOn (layout, *table, { 40, 20 + 22 + 11 });
    // Waiting for the selection shows that the click was taken before the absence of reports is
    // judged.
    EXPECT_TRUE (velmora::test::runUntil ([&] { return tableSelections == 1; }, 2000));
    velmora::test::pumpFor (200);   // time for reports of the typing, which must not come

    using R = BuiltLayout::Report;
    // Reports in the order the widgets were worked: lbl_Title and grp_Box report nothing and have
    // no entry, toggle_Loop reports 0 because its default had turned it on, and the slider's value
    // is read back from it since only its lower bound is checked below.
    const std::vector<R> expected {
        R ("TEST", "btn_Latch", 1.0),
        R ("TEST", "btn_Latch", 0.0),
        R ("TEST", "btn_Moment", 0.0),     // "latch" in lower case is momentary
        R ("TEST", "btn_Logo", 0.0),
        R ("TEST", "toggle_Loop", 0.0),
        R ("TEST", "radio_A", 1.0),
        R ("TEST", "btn_Go", 0.0),
        R ("TEST", "lbl_Link", 0.0),
        R ("TEST", "sld_Level", slider->getValue()),
        R ("TEST", "cmb_Mode", 2.0),
    };

    // The whole sequence is compared, so an extra report from the typing, the table, the title
    // label or the group fails here.
    EXPECT_EQ (layout.reports, expected);
    EXPECT_GT (slider->getValue(), 5.0);
    EXPECT_EQ (field->editor->getText(), "a");
    EXPECT_EQ (tableSelections, 1);   // the table tells its own function object instead
}
