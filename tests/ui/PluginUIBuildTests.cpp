/*
 * Exercises PluginUI::buildFromXml through the BuiltLayout fixture. Each test assembles a
 * Product/MainWindow/Panel document from Parameter elements and builds it. It then inspects the
 * typed lists from getWidgets(), the panel's children, the tab component, rendered snapshots and
 * the reports the fixture collects. The PluginUIBuild fixture registers widget images before every
 * test so image-based widgets can find the files the documents name. Together the tests pin down
 * which Parameter types build widgets, how attributes map onto JUCE component properties, and
 * which inputs are skipped.
 */
#include <gtest/gtest.h>

#include "tests/ui/BuiltLayout.h"

using namespace LayoutFixtures;

namespace
{
    // Fixture that adds the widget images to GuiTest's setup, so every test in this file can build
    // image-based widgets.
    class PluginUIBuild : public GuiTest
    {
    protected:
        void SetUp() override
        {
            // The base setup runs first so the image registration below happens in a ready
            // environment.
            GuiTest::SetUp();
            // Without the images, Parameters that need an image file are skipped, as
            // MissingRequiredImagesSkipOnlyThatWidget shows for missing.png.
            addWidgetImages();
        }
    };

    // Pastes bounds and extra in as raw attribute text, so callers supply their own quoting; id
    // and type are inserted unescaped and must not contain quotes. For example, parameter("a",
    // "Label", "Width=\"4\"", "<Label/>") gives <Parameter ID="a" Type="Label" Width="4"
    // ><Label/></Parameter>. An empty child leaves the Parameter without a type element.
    juce::String parameter (const juce::String& id, const juce::String& type, const juce::String& bounds,
                            const juce::String& child, const juce::String& extra = {})
    {
        return "<Parameter ID=\"" + id + "\" Type=\"" + type + "\" " + bounds + " " + extra + ">" + child + "</Parameter>";
    }
}

// Builds one Parameter of every type the builder knows plus three it should reject, then checks
// the size of every widget list.
TEST_F (PluginUIBuild, EachTypeGoesIntoItsListAndOthersBuildNothing)
{
    // Type names are matched exactly: "Spinner" is unknown, "textbutton" differs only in case, and
    // "none" has an empty type. None of those three builds a widget.
    const auto text = document (
        parameter ("grp", "Group", "PosX=\"0\" PosY=\"0\" Width=\"50\" Height=\"50\"", {}, "Label=\"G\"")
      + parameter ("knob", "ImgKnob", "Width=\"20\" Height=\"20\"", "<ImgKnob KnobImage=\"knob-64.png\" Frames=\"64\"/>")
      + parameter ("btn_Stop", "ImgButton", "Width=\"40\" Height=\"40\"", "<ImgButton ButtonImage=\"Stop_80px_2F.png\" ButtonType=\"Latch\" Frames=\"2\"/>")
      + parameter ("logo", "SingleImgButton", "Width=\"30\" Height=\"10\"", "<SingleImgButton ButtonImage=\"logo.png\"/>")
      + parameter ("isl", "ImgSlider", "Width=\"20\" Height=\"120\"", "<ImgSlider SliderImage=\"thumb.png\"/>")
      + parameter ("sld", "Slider", "Width=\"200\" Height=\"20\"", "<Slider/>")
      + parameter ("cmb", "ComboBox", "Width=\"100\" Height=\"20\"", "<ComboBox/>")
      + parameter ("tgl", "ToggleButton", "Width=\"100\" Height=\"20\"", {})
      + parameter ("rad", "RadioButton", "Width=\"100\" Height=\"20\"", "<RadioButton/>")
      + parameter ("txt", "TextButton", "Width=\"100\" Height=\"20\"", "<TextButton/>")
      + parameter ("lbl", "Label", "Width=\"100\" Height=\"20\"", "<Label>hi</Label>")
      + parameter ("pad", "PadXY", "Width=\"200\" Height=\"200\"", "<PadXY KnobImage=\"handle.png\"/>")
      + parameter ("ndl", "NeedleVuMeter", "Width=\"40\" Height=\"20\"", "<NeedleVuMeter NeedleImage=\"needle.png\" Frames=\"30\"/>")
      + parameter ("sel", "ImgSlideSelector", "Width=\"100\" Height=\"80\"", "<ImgSlideSelector SlideImage=\"strip5.png\" Frames=\"5\"/>")
      + parameter ("txe", "TextEditor", "Width=\"100\" Height=\"50\"", "<TextEditor/>")
      + parameter ("ani", "ImgAnimation", "Width=\"30\" Height=\"30\"", "<ImgAnimation AnimationImage=\"anim.png\" Frames=\"4\"/>")
      + parameter ("menu", "SlideMenu", "Width=\"200\" Height=\"300\"", "<SlideMenu/>")
      + parameter ("tbl", "TableList", "Width=\"100\" Height=\"50\"", "<TableList/>")
      + parameter ("fld", "TextField", "Width=\"100\" Height=\"50\"", "<TextField/>")
      + parameter ("ck", "CustomKnob", "Width=\"100\" Height=\"50\"", "<CustomKnob/>")
      // An HTML view; then a misspelt type, a type in lower case, no type at all.
      + parameter ("html", "HtmlView", "Width=\"100\" Height=\"50\"", "<HtmlView/>")
      + parameter ("unknown", "Spinner", "Width=\"100\" Height=\"50\"", "<Spinner/>")
      + parameter ("lower", "textbutton", "Width=\"100\" Height=\"50\"", "<TextButton/>")
      + parameter ("none", "", "Width=\"100\" Height=\"50\"", {}));

    // Building happens in the constructor; the widget lists are filled by the time it returns.
    BuiltLayout layout (text);
    const auto& w = layout.ui.getWidgets();

    // Pairs each list with a name for SCOPED_TRACE, so a failing count reports which list was
    // wrong.
    struct Count { const char* list; int actual; int expected; };
    // CustomKnob lands in sliders, and RadioButton lands in textButtons beside TextButton. Labels
    // count four: the explicit Label plus one attached to each of sld, cmb and ck. No Parameter
    // carries a Shadow attribute, so no drop shadower is made.
    const Count counts[] = {
        { "groups", w.groups.size(), 1 },
        { "image knobs", w.imageKnobs.size(), 1 },
        { "image buttons", w.imageButtons.size(), 1 },
        { "single image buttons", w.singleImageButtons.size(), 1 },
        { "image sliders", w.imageSliders.size(), 1 },
        { "sliders (plain and custom knob)", w.sliders.size(), 2 },
        { "combo boxes", w.comboBoxes.size(), 1 },
        { "toggle buttons", w.toggleButtons.size(), 1 },
        { "text buttons (radio and text)", w.textButtons.size(), 2 },
        { "labels (one Label, attached to slider, combo box and knob)", w.labels.size(), 4 },
        { "pads", w.pads.size(), 1 },
        { "needle meters", w.needleMeters.size(), 1 },
        { "slide selectors", w.slideSelectors.size(), 1 },
        { "text editors", w.textEditors.size(), 1 },
        { "animations", w.animations.size(), 1 },
        { "slide menus", w.slideMenus.size(), 1 },
        { "tables", w.tables.size(), 1 },
        { "text fields", w.textFields.size(), 1 },
        { "HTML views", w.htmlViews.size(), 1 },
        { "drop shadowers", w.dropShadowers.size(), 0 },
    };

    for (auto& c : counts)
    {
        // Without the trace, twenty identical EXPECT_EQ failures would be indistinguishable.
        SCOPED_TRACE (c.list);
        EXPECT_EQ (c.actual, c.expected);
    }

    // Every widget built is a visible child of the panel, and nothing else is there.
    for (auto* id : { "unknown", "lower", "none" })
        EXPECT_EQ (findChildComponentById (&layout.panel(), id, &layout.panel(), 99), nullptr) << id;

    // Twenty-one of the 24 Parameters build a widget, all but unknown, lower and none. The three
    // attached labels are also panel children.
    EXPECT_EQ (layout.panel().getNumChildComponents(), 21 + 3);   // widgets and attached labels

    // The initial values of the build are never reported.
    velmora::test::pumpFor (50);
    // The 50 ms pump gives any asynchronous notification from setting initial values time to
    // arrive. None may be reported.
    EXPECT_TRUE (layout.reports.empty());
}

// Checks how ID, Label and the Pos/Width/Height attributes land on a widget, and how a Group
// differs.
TEST_F (PluginUIBuild, PlacesWidgetsWithIdNameAndBounds)
{
    // The two trailing numbers set the document size to 1440 by 800, large enough for the button
    // at x 580.
    BuiltLayout layout (document (
        parameter ("btn_Stop", "ImgButton", "Label=\"Stop\" PosX=\"580\" PosY=\"10\" Width=\"80\" Height=\"80\"",
                   "<ImgButton ButtonImage=\"Stop_80px_2F.png\" ButtonType=\"Latch\" Frames=\"2\"/>")
      + parameter ("grp", "Group", "Label=\"Box\" PosX=\"5\" PosY=\"6\" Width=\"70\" Height=\"80\" LabelColor=\"0xFF808080\"", {}),
        1440, 800));

    auto* button = layout.ui.getWidgets().imageButtons[0];
    // Stops the test here rather than dereferencing a null button in the checks below.
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getComponentID(), "btn_Stop");
    // The component ID comes from ID and the name from Label.
    EXPECT_EQ (button->getName(), "Stop");
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (580, 10, 80, 80));
    EXPECT_TRUE (button->isVisible());
    EXPECT_EQ (button->getParentComponent(), &layout.panel());

    auto* group = layout.ui.getWidgets().groups[0];
    // A Group is the exception: its ID becomes the name, its component ID stays empty and Label
    // becomes the group's text.
    EXPECT_TRUE (group->getComponentID().isEmpty());
    EXPECT_EQ (group->getName(), "grp");
    EXPECT_EQ (group->getText(), "Box");
    EXPECT_EQ (group->getBounds(), juce::Rectangle<int> (5, 6, 70, 80));
    EXPECT_EQ (group->findColour (juce::GroupComponent::textColourId), juce::Colour (0xFF808080));
    // A single LabelColor sets both colours: the text uses it as given, the outline uses it
    // darkened by 0.8.
    EXPECT_EQ (group->findColour (juce::GroupComponent::outlineColourId), juce::Colour (0xFF808080).darker (0.8f));
}

// A failure to load something a widget needs drops only that widget; the other Parameters in the
// document still build.
TEST_F (PluginUIBuild, MissingRequiredImagesSkipOnlyThatWidget)
{
    BuiltLayout layout (document (
        parameter ("a", "ImgButton", "Width=\"40\" Height=\"40\"", "<ImgButton ButtonImage=\"missing.png\" Frames=\"2\"/>")
      + parameter ("b", "ImgKnob", "Width=\"40\" Height=\"40\"", "<ImgKnob Frames=\"2\"/>")
      + parameter ("c", "PadXY", "Width=\"40\" Height=\"40\"", "<PadXY BackgroundImage=\"missing.png\" KnobImage=\"handle.png\"/>")
      + parameter ("d", "ImgSlider", "Width=\"20\" Height=\"120\"", "<ImgSlider SliderImage=\"thumb.png\" SliderBackground=\"missing.png\"/>")
      + parameter ("e", "Label", "Width=\"40\" Height=\"40\"", "<Label FontFace=\"missing.ttf\">x</Label>")));

    const auto& w = layout.ui.getWidgets();
    // ImgButton names an image file that is not available.
    EXPECT_EQ (w.imageButtons.size(), 0);
    // ImgKnob gives no KnobImage at all, which counts the same as a missing file.
    EXPECT_EQ (w.imageKnobs.size(), 0);
    EXPECT_EQ (w.pads.size(), 1);          // the background is optional
    // A missing SliderBackground is optional in the same way, since SliderImage still loads.
    EXPECT_EQ (w.imageSliders.size(), 1);
    EXPECT_EQ (w.labels.size(), 1);        // the default font stands in
}

// Unusable documents leave the component as it was. The width column shows whether the root's size
// was applied at all.
TEST_F (PluginUIBuild, UnusableDocumentsBuildNothing)
{
    // A width of 10 means the build left the size set below untouched. 300 means the Product root
    // was accepted and its Width applied.
    struct Case { const char* text; int width; int panels; };
    // Malformed text and a non-Product root leave the width at 10. "300px" still reads as 300.
    // Root and MainWindow names match in any case, but only an exact "Panel" element makes a
    // panel.
    const Case cases[] = {
        { "<Product Width=\"300\" Height=\"200\"><MainWindow><Panel></MainWindow></Product>", 10, 0 },   // malformed
        { "<Layout Width=\"300\" Height=\"200\"/>", 10, 0 },                                              // other root
        { "<Product Width=\"300px\" Height=\"200\"/>", 300, 0 },                                          // no MainWindow
        { "<product Width=\"300\" Height=\"200\"><MainWindow><panel/></MainWindow></product>", 300, 0 },   // lower-case Panel
        { "<product Width=\"300\" Height=\"200\"><mainwindow><Panel/></mainwindow></product>", 300, 1 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // The host gives the PluginUI a parent. Both start at 10 by 10 so that an applied document
        // width is visible.
        juce::Component host;
        host.setSize (10, 10);
        PluginUI ui;
        ui.setSize (10, 10);
        host.addAndMakeVisible (ui);
        ui.buildFromXml (c.text);
        EXPECT_EQ (ui.getWidth(), c.width);
        EXPECT_EQ (ui.getWidgets().panels.size(), c.panels);
        // The tab count follows the panel count, so a rejected panel leaves no empty tab.
        EXPECT_EQ (ui.getTabs().getNumTabs(), c.panels);
    }
}

TEST_F (PluginUIBuild, OnePanelShowsNoTabBarTwoPanelsShowBoth)
{
    // The fixture's default document has a single panel. With one panel the tab bar is hidden
    // (depth 0) and the panel starts at y 0.
    BuiltLayout one (document ({}));
    EXPECT_EQ (one.ui.getTabs().getTabBarDepth(), 0);
    EXPECT_EQ (one.panel().getName(), "panel_main");
    EXPECT_EQ (one.panel().getDescription(), "Panel: Main");
    EXPECT_EQ (one.panel().getBounds().getY(), 0);

    // Each Panel's Name becomes its tab name and its Color becomes its tab background colour.
    BuiltLayout two ("<Product Width=\"300\" Height=\"200\"><MainWindow>"
                     "<Panel ID=\"a\" Name=\"First\" Color=\"0xFF0000FF\"/><Panel ID=\"b\" Name=\"Second\" Color=\"0xFFFF0000\"/>"
                     "</MainWindow></Product>");
    // With two or more panels the tab bar is shown 30 pixels deep.
    EXPECT_EQ (two.ui.getTabs().getTabBarDepth(), 30);
    EXPECT_EQ (two.ui.getTabs().getTabNames(), juce::StringArray ("First", "Second"));
    EXPECT_EQ (two.ui.getTabs().getTabBackgroundColour (1), juce::Colour (0xFFFF0000));

    std::vector<int> tabs;
    // The callback receives the index of the newly selected tab; selecting tab 1 fires it exactly
    // once.
    two.ui.tabChangedCallback = [&] (int index) { tabs.push_back (index); };
    two.ui.getTabs().setCurrentTabIndex (1);
    EXPECT_EQ (tabs, std::vector<int> { 1 });

    // The panel on show is drawn in its tab colour below the tab bar.
    const auto image = two.snapshot();
    // The area starts at y 60, below the 30-pixel tab bar. It must show the red Color of the
    // second panel, which is now on show.
    EXPECT_TRUE (velmora::test::areaHasColour (image, { 20, 60, 100, 100 }, juce::Colour (0xFFFF0000)));
}

// A Panel Background image becomes the panel's first child, so it paints before, and therefore
// under, every widget.
TEST_F (PluginUIBuild, PanelBackgroundLiesBehindTheWidgets)
{
    BuiltLayout layout ("<Product Width=\"400\" Height=\"300\"><MainWindow><Panel ID=\"p\" Name=\"Main\" Color=\"0xFF000000\" "
                        "Background=\"background.png\">"
                        + parameter ("b", "TextButton", "PosX=\"100\" PosY=\"100\" Width=\"50\" Height=\"50\"", "<TextButton Color=\"0xFFFF0000\"/>")
                        + "</Panel></MainWindow></Product>");

    ASSERT_EQ (layout.ui.getWidgets().backgroundImages.size(), 1);
    // Child 0 paints first, so the button added later draws over the image.
    EXPECT_EQ (layout.panel().getChildComponent (0), layout.ui.getWidgets().backgroundImages[0]);

    const auto image = layout.snapshot();
    // The area is expected in 0xFF123456 rather than the panel's black Color, so the image covers
    // the panel fill there.
    EXPECT_TRUE (velmora::test::areaHasColour (image, { 10, 10, 50, 50 }, juce::Colour (0xFF123456)));
    // This area lies inside the button at 100..150. The 8 tolerance allows for look-and-feel
    // shading over its red.
    EXPECT_TRUE (velmora::test::areaHasColour (image, { 115, 115, 20, 20 }, juce::Colour (0xFFFF0000), 8));
}

// Labels get their text from the element body and their font and colour from attributes. Labels
// without an ID are given generated IDs.
TEST_F (PluginUIBuild, LabelsTakeTextFontColourAndUnnamedIds)
{
    // The first label has an empty ID and text padded with tabs and newlines.
    BuiltLayout layout (document (
        parameter ("", "Label", "PosX=\"0\" PosY=\"0\" Width=\"200\" Height=\"10\"", "<Label Color=\"0xFFFF0000\">\n\tfirst\t one\n</Label>")
      + parameter ("sld", "Slider", "PosX=\"0\" PosY=\"100\" Width=\"200\" Height=\"20\"", "<Slider/>")
      + parameter ("", "Label", "PosX=\"0\" PosY=\"30\" Width=\"200\" Height=\"30\"", "<Label Style=\"Bold Italic\" Justify=\"Centered\"/>")
      + parameter ("bold", "Label", "PosX=\"0\" PosY=\"60\" Width=\"200\" Height=\"30\"", "<Label Style=\"bold\" Color=\"FF0000\">x</Label>")
      + parameter ("big", "Label", "PosX=\"200\" PosY=\"150\" Width=\"200\" Height=\"100\"", "<Label Color=\"0xFF00FF00\">WWWW</Label>")));

    auto& labels = layout.ui.getWidgets().labels;
    ASSERT_EQ (labels.size(), 5);

    // A generated ID is "_unnamed_label_" plus the label's index in the labels list. Attached
    // labels take indexes too, so the third label gets 2, not 1.
    EXPECT_EQ (labels[0]->getComponentID(), "_unnamed_label_0");
    EXPECT_EQ (labels[0]->getName(), "_unnamed_label_0");
    // Leading and trailing whitespace is trimmed and inner runs become one space: "\n\tfirst\t
    // one\n" gives "first one".
    EXPECT_EQ (labels[0]->getText(), "first one");
    // The font height follows the bounds: a 10-high label gets 8 here, and the 30-high one below
    // gets 26.
    EXPECT_FLOAT_EQ (labels[0]->getFont().getHeight(), 8.0f);
    bool self = true, children = true;
    labels[0]->getInterceptsMouseClicks (self, children);
    // A plain label takes no mouse clicks for itself or its children, so clicks reach whatever
    // lies beneath it.
    EXPECT_FALSE (self || children);

    // Attached labels are not given generated IDs; their component ID stays empty.
    EXPECT_TRUE (labels[1]->getComponentID().isEmpty());    // the slider's attached label

    EXPECT_EQ (labels[2]->getComponentID(), "_unnamed_label_2");
    EXPECT_FLOAT_EQ (labels[2]->getFont().getHeight(), 26.0f);
    EXPECT_TRUE (labels[2]->getFont().isBold());
    EXPECT_TRUE (labels[2]->getFont().isItalic());
    // Style words and Justify are read from the element: "Bold Italic" sets both flags and
    // "Centered" gives centred.
    EXPECT_EQ (labels[2]->getJustificationType(), juce::Justification::centred);

    EXPECT_FALSE (labels[3]->getFont().isBold());            // styles are case-sensitive
    EXPECT_EQ (labels[3]->findColour (juce::Label::textColourId).getARGB(), 0x00FF0000u);   // six digits: transparent
    // With no Justify, the label keeps JUCE's default justification.
    EXPECT_EQ (labels[3]->getJustificationType(), juce::Label().getJustificationType());

    EXPECT_EQ (layout.ui.findLabelById ("big"), labels[4]);
    // An empty ID finds the first label whose component ID is empty. The unnamed labels now carry
    // generated IDs, so that is the slider's attached label.
    EXPECT_EQ (layout.ui.findLabelById (""), labels[1]);     // the first attached label
    // The lookup is case-sensitive.
    EXPECT_EQ (layout.ui.findLabelById ("Big"), nullptr);

    // The text is drawn in its colour.
    EXPECT_GT (velmora::test::countPixels (layout.snapshot(), { 200, 150, 200, 100 }, juce::Colour (0xFF00FF00), 10), 50);
}

// Mouse="true" turns a label into a reporting ClickableLabel; labels without it report nothing.
TEST_F (PluginUIBuild, ClickableLabelsReportAndPlainOnesDoNot)
{
    BuiltLayout layout (document (
        parameter ("lbl_Click", "Label", "PosX=\"0\" PosY=\"0\" Width=\"100\" Height=\"30\"", "<Label Mouse=\"true\">click</Label>")
      + parameter ("lbl_Plain", "Label", "PosX=\"0\" PosY=\"50\" Width=\"100\" Height=\"30\"", "<Label>plain</Label>")));

    // The two points fall inside lbl_Click (y 0..30) and lbl_Plain (y 50..80) respectively.
    velmora::test::click (layout.panel(), { 20, 10 });
    velmora::test::click (layout.panel(), { 20, 60 });

    ASSERT_EQ (layout.reports.size(), 1u);
    // Exactly one report comes from the clickable label, carrying value 0.0.
    EXPECT_EQ (layout.reports[0], BuiltLayout::Report ("TEST", "lbl_Click", 0.0));
    EXPECT_NE (dynamic_cast<PluginUI::ClickableLabel*> (layout.ui.getWidgets().labels[0]), nullptr);
}

// A horizontal slider cedes LabelWidth pixels on its left to the attached label; other layouts
// keep their full bounds.
TEST_F (PluginUIBuild, SliderLayoutLeavesTheLabelWidthForItsLabel)
{
    BuiltLayout layout (document (
        parameter ("sld_A", "Slider", "Label=\"Speed:\" PosX=\"10\" PosY=\"20\" Width=\"300\" Height=\"30\" Min=\"1\" Max=\"50\" Step=\"0\" Default=\"6\"",
                   "<Slider LabelWidth=\"100\"/>")
      + parameter ("sld_B", "Slider", "PosX=\"10\" PosY=\"100\" Width=\"300\" Height=\"30\" Min=\"0\" Max=\"10\" Step=\"0.5\"",
                   "<Slider ShowLabel=\"Top\"/>")
      + parameter ("sld_C", "Slider", "PosX=\"350\" PosY=\"50\" Width=\"30\" Height=\"200\" Max=\"1\"",
                   "<Slider Orientation=\"Vertical\"/>")
      + parameter ("sld_D", "Slider", "PosX=\"10\" PosY=\"200\" Width=\"100\" Height=\"30\" Max=\"5\" Step=\"1\"",
                   "<Slider Orientation=\"IncDec\"/>"), 500, 300));

    auto& sliders = layout.ui.getWidgets().sliders;
    auto& labels = layout.ui.getWidgets().labels;
    ASSERT_EQ (sliders.size(), 4);
    ASSERT_EQ (labels.size(), 4);

    // sld_A is given x 10 and width 300 with LabelWidth 100. The slider therefore starts at 110
    // with width 200, and its label must end by x 110.
    EXPECT_EQ (sliders[0]->getBounds(), juce::Rectangle<int> (110, 20, 200, 30));
    EXPECT_EQ (sliders[0]->getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (sliders[0]->getTextBoxPosition(), juce::Slider::TextBoxRight);
    // Step 0 shows 2 decimal places, while Step 0.5 on sld_B shows 1. Default 6 sets the initial
    // value.
    EXPECT_EQ (sliders[0]->getNumDecimalPlacesToDisplay(), 2);
    EXPECT_DOUBLE_EQ (sliders[0]->getValue(), 6.0);
    // The drag sensitivity is 300, the slider's Width in the document.
    EXPECT_EQ (sliders[0]->getMouseDragSensitivity(), 300);
    EXPECT_EQ (&sliders[0]->getLookAndFeel(), &layout.ui.getLayoutLookAndFeel());
    EXPECT_TRUE (labels[0]->isAttachedOnLeft());
    EXPECT_EQ (labels[0]->getText(), "Speed:");
    EXPECT_LE (labels[0]->getRight(), 110);

    EXPECT_EQ (sliders[1]->getNumDecimalPlacesToDisplay(), 1);
    // ShowLabel="Top" places the label above instead of on the left.
    EXPECT_FALSE (labels[1]->isAttachedOnLeft());

    EXPECT_EQ (sliders[2]->getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (sliders[2]->getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (sliders[2]->getBounds(), juce::Rectangle<int> (350, 50, 30, 200));
    // The vertical slider keeps all its bounds and shows no text box; its label is not on the
    // left.
    EXPECT_FALSE (labels[2]->isAttachedOnLeft());

    // Orientation "IncDec" selects the increment and decrement button style.
    EXPECT_EQ (sliders[3]->getSliderStyle(), juce::Slider::IncDecButtons);
}

// Checks how Editable is read, how items are filtered and selected, and how LabelPosition chooses
// the label side.
TEST_F (PluginUIBuild, ComboBoxesReadEditableItemsAndLabelPosition)
{
    struct Case { const char* editable; bool expected; };
    // Editable is a case-sensitive search for "true" in the text: "is true here" counts, while
    // "True" and "1" do not.
    const Case cases[] = { { "true", true }, { "True", false }, { "is true here", true }, { "", false }, { "1", false } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.editable);
        BuiltLayout layout (document (parameter ("cmb", "ComboBox", "Width=\"100\" Height=\"20\"",
                                                 "<ComboBox Editable=\"" + juce::String (c.editable) + "\"/>")));
        EXPECT_EQ (layout.ui.getWidgets().comboBoxes[0]->isTextEditable(), c.expected);
    }

    // The Item without an ID and the Item with empty Text are dropped, leaving two items. Default
    // 2 selects ID 2.
    BuiltLayout layout (document (
        parameter ("cmb_View", "ComboBox", "Label=\"\" PosX=\"10\" PosY=\"30\" Width=\"300\" Height=\"30\" Min=\"1\" Max=\"2\" Default=\"2\"",
                   "<ComboBox LabelPosition=\"Top\"><Item ID=\"1\" Text=\"Event Countdown\"/><Item Text=\"No id\"/>"
                   "<Item ID=\"2\" Text=\"Total Running Time\"/><Item ID=\"3\" Text=\"\"/></ComboBox>")
      + parameter ("cmb_Left", "ComboBox", "Label=\"Left\" PosX=\"100\" PosY=\"100\" Width=\"100\" Height=\"30\"", "<ComboBox LabelPosition=\"top\"/>")
      + parameter ("cmb_Default", "ComboBox", "Label=\"Above\" PosX=\"100\" PosY=\"200\" Width=\"100\" Height=\"30\"", "<ComboBox/>")));

    auto& boxes = layout.ui.getWidgets().comboBoxes;
    auto& labels = layout.ui.getWidgets().labels;
    ASSERT_EQ (boxes.size(), 3);
    EXPECT_EQ (boxes[0]->getNumItems(), 2);
    EXPECT_EQ (boxes[0]->getItemText (1), "Total Running Time");
    EXPECT_EQ (boxes[0]->getSelectedId(), 2);
    // Label="" gives an empty name and an empty attached label.
    EXPECT_TRUE (boxes[0]->getName() == "" && labels[0]->getText().isEmpty());
    EXPECT_FALSE (labels[0]->isAttachedOnLeft());
    EXPECT_TRUE (labels[1]->isAttachedOnLeft());
    // Only the lower-case "top" puts the label on the left. "Top" and an absent LabelPosition both
    // leave it off the left side.
    EXPECT_FALSE (labels[2]->isAttachedOnLeft());

    // A synchronous change is reported at once, with the selected item's ID as the value.
    boxes[0]->setSelectedId (1, juce::sendNotificationSync);
    ASSERT_EQ (layout.reports.size(), 1u);
    EXPECT_EQ (layout.reports[0], BuiltLayout::Report ("TEST", "cmb_View", 1.0));
}

// Edge sets which sides of a radio button join its neighbours. Colour attributes decide the text
// colours.
TEST_F (PluginUIBuild, RadioButtonEdgesAndColours)
{
    struct Case { const char* edge; int connected; };
    // A left-edge value such as "Left" or "leftmost" connects on the right, and "rightward"
    // connects on the left. An empty or other value connects on both sides.
    const Case cases[] = {
        { "Left", juce::Button::ConnectedOnRight },
        { "leftmost", juce::Button::ConnectedOnRight },
        { "rightward", juce::Button::ConnectedOnLeft },
        { "", juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight },
        { "Middle", juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.edge);
        BuiltLayout layout (document (parameter ("r", "RadioButton", "Width=\"80\" Height=\"20\" Default=\"1\"",
                                                 "<RadioButton GroupID=\"4\" Edge=\"" + juce::String (c.edge) + "\" OffColor=\"0xFFF0F0F0\" OnColor=\"0xFF101010\"/>")));
        auto* button = layout.ui.getWidgets().textButtons[0];
        EXPECT_EQ (button->getConnectedEdgeFlags(), c.connected);
        EXPECT_EQ (button->getRadioGroupId(), 4);
        EXPECT_TRUE (button->getClickingTogglesState());
        // Default="1" starts the button switched on, and clicking toggles it within group 4.
        EXPECT_TRUE (button->getToggleState());
        EXPECT_EQ (button->findColour (juce::TextButton::textColourOffId), juce::Colours::black);
        // With a light OffColor and a dark OnColor, the text is black when off and white when on.
        EXPECT_EQ (button->findColour (juce::TextButton::textColourOnId), juce::Colours::white);
    }
}

// Every kind of button must report once for a click and nothing for a Return key that follows.
TEST_F (PluginUIBuild, ReturnAfterAClickDoesNotClickAgain)
{
    BuiltLayout layout (document (
        parameter ("btn_Add", "TextButton", "PosX=\"10\" PosY=\"10\" Width=\"80\" Height=\"30\"", "<TextButton/>", "Label=\"ADD\"")
      + parameter ("btn_Stop", "ImgButton", "PosX=\"100\" PosY=\"10\" Width=\"40\" Height=\"40\"",
                   "<ImgButton ButtonImage=\"Stop_80px_2F.png\" Frames=\"2\" ButtonType=\"Latch\"/>")
      + parameter ("btn_Once", "ImgButton", "PosX=\"150\" PosY=\"10\" Width=\"40\" Height=\"40\"",
                   "<ImgButton ButtonImage=\"Stop_80px_2F.png\" Frames=\"2\"/>")
      + parameter ("logo", "SingleImgButton", "PosX=\"200\" PosY=\"10\" Width=\"30\" Height=\"10\"", "<SingleImgButton ButtonImage=\"logo.png\"/>")
      + parameter ("tgl", "ToggleButton", "PosX=\"10\" PosY=\"60\" Width=\"100\" Height=\"20\"", {})
      + parameter ("rad", "RadioButton", "PosX=\"120\" PosY=\"60\" Width=\"100\" Height=\"20\"", "<RadioButton/>")));

    for (auto* id : { "btn_Add", "btn_Stop", "btn_Once", "logo", "tgl", "rad" })
    {
        SCOPED_TRACE (id);
        auto* button = layout.find<juce::Component> (id);
        ASSERT_NE (button, nullptr);

        // A click reports; a Return after it reports nothing more (it used to click again).
        layout.reports.clear();
        // Waiting past the double-click time stops each iteration's click being read together with
        // the previous one as a double-click.
        velmora::test::waitPastDoubleClickTime();
        velmora::test::click (*button, button->getLocalBounds().getCentre());
        // A click may produce more than one report, so the count after the click is the baseline,
        // not 1.
        const auto afterClick = layout.reports.size();
        EXPECT_GE (afterClick, 1u);
        // The Return goes to whichever component holds keyboard focus after the click.
        velmora::test::pressKey (juce::KeyPress (juce::KeyPress::returnKey));
        velmora::test::pumpFor (50);   // time for a report, which must not come
        EXPECT_EQ (layout.reports.size(), afterClick);
    }
}

// Color fills a text button's body; without it the body is transparent. A Shadow attribute adds a
// drop shadower.
TEST_F (PluginUIBuild, TextButtonBodyTakesItsColourOrStaysTransparent)
{
    BuiltLayout layout (document (
        parameter ("btn_A", "TextButton", "PosX=\"10\" PosY=\"10\" Width=\"100\" Height=\"40\"", "<TextButton Color=\"0xFF0000FF\"/>")
      + parameter ("btn_B", "TextButton", "PosX=\"10\" PosY=\"100\" Width=\"100\" Height=\"40\"", "<TextButton/>")
      + parameter ("btn_C", "TextButton", "PosX=\"10\" PosY=\"200\" Width=\"100\" Height=\"40\"", "<TextButton Color=\"0xFF00FF00\"/>",
                   "Shadow=\"0x80000000, 6, 2, 2\"")));

    const auto image = layout.snapshot();
    // The look-and-feel shifts the saturation a little (more with keyboard focus).
    EXPECT_GT (velmora::test::countPixels (image, { 20, 15, 80, 30 }, juce::Colour (0xFF0000FF), 30), 1000);
    // btn_B has no Color, so its area shows 0xFF202020, the colour behind the button.
    EXPECT_TRUE (velmora::test::areaHasColour (image, { 20, 105, 80, 30 }, juce::Colour (0xFF202020), 12));
    // Only btn_C carries Shadow, so exactly one drop shadower exists.
    EXPECT_EQ (layout.ui.getWidgets().dropShadowers.size(), 1);
}

// A SlideMenu is sized to the whole layout, starts hidden, and builds entries from its Item
// children.
TEST_F (PluginUIBuild, SlideMenuCoversTheLayoutWithItsItems)
{
    // The "-" item becomes a separator and "-Recent files" a label with the dash removed. The
    // lower-case <item> is skipped, leaving four entries.
    BuiltLayout layout (document (
        parameter ("menu_MainMenu", "SlideMenu", "Label=\"Velmora Main Menu\" PosX=\"40\" PosY=\"40\" Width=\"300\" Height=\"800\"",
                   "<SlideMenu ItemHeight=\"21\" ItemSpacing=\"0\" AnimationTime=\"100\" Color=\"0xFF666A77\">"
                   "<Item ID=\"\" Text=\"-\"/><Item ID=\"1\" Text=\"New Project\" Shortcut=\"CTRL-N\"/>"
                   "<Item ID=\"\" Text=\"-Recent files\"/><Item ID=\"65535\" Text=\"Quit\"/><item ID=\"9\" Text=\"skipped\"/></SlideMenu>"),
        1440, 800));

    ASSERT_EQ (layout.ui.getWidgets().slideMenus.size(), 1);
    auto* menu = layout.ui.getWidgets().slideMenus[0];
    EXPECT_EQ (menu->getComponentID(), "menu_MainMenu");
    EXPECT_EQ (menu->getName(), "Velmora Main Menu");
    // The menu covers the full 1440 by 800 layout. Its shown bounds keep the given 300 by 800
    // size, placed at 0,0 rather than at PosX/PosY.
    EXPECT_EQ (menu->getBounds(), juce::Rectangle<int> (0, 0, 1440, 800));
    EXPECT_FALSE (menu->isVisible());
    EXPECT_EQ (menu->getShownBounds(), juce::Rectangle<int> (0, 0, 300, 800));
    EXPECT_EQ (menu->getItemHeight(), 21);
    EXPECT_EQ (menu->getAnimationTime(), 100);
    EXPECT_EQ (menu->getMenuColour(), juce::Colour (0xFF666A77));
    // The menu's Label serves as both its component name and its panel title.
    EXPECT_EQ (menu->getPanel().title, "Velmora Main Menu");

    ASSERT_EQ (menu->getNumEntries(), 4);
    EXPECT_NE (dynamic_cast<OrvSlideMenu::MenuSeparator*> (menu->getEntry (0)), nullptr);
    EXPECT_EQ (menu->getEntry (1)->getComponentID(), "1");
    EXPECT_EQ (dynamic_cast<OrvSlideMenu::MenuLabel*> (menu->getEntry (1))->getShortcut(), "CTRL-N");
    EXPECT_EQ (menu->getEntry (2)->getText(), "Recent files");
    EXPECT_EQ (menu->getEntry (3)->getComponentID(), "65535");

    // Found from the tab "Main" by the path search.
    auto* mainTab = findTabContentByName (layout.ui.getTabs(), "Main");
    EXPECT_EQ (mainTab, &layout.panel());
    EXPECT_EQ (findChildComponentById (&layout.ui, "menu_MainMenu", mainTab, 0), menu);
}

// Text editors are always multi-line. ReadOnly and Color change their input and background.
TEST_F (PluginUIBuild, TextEditorsAreMultiLineAndMayBeReadOnly)
{
    BuiltLayout layout (document (
        parameter ("txe_A", "TextEditor", "Width=\"100\" Height=\"50\"", "<TextEditor Color=\"0xFF101010\"/>")
      + parameter ("txe_B", "TextEditor", "PosY=\"60\" Width=\"100\" Height=\"50\"", "<TextEditor ReadOnly=\"1\"/>")));

    auto& editors = layout.ui.getWidgets().textEditors;
    ASSERT_EQ (editors.size(), 2);
    EXPECT_EQ (editors[0]->getName(), "txe_A");
    EXPECT_TRUE (editors[0]->isMultiLine());
    // An editable editor starts a new line on Return.
    EXPECT_TRUE (editors[0]->getReturnKeyStartsNewLine());
    EXPECT_FALSE (editors[0]->isReadOnly());
    EXPECT_EQ (editors[0]->getPasswordCharacter(), 0);
    EXPECT_EQ (editors[0]->findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xFF101010));
    EXPECT_TRUE (editors[1]->isReadOnly());
    EXPECT_FALSE (editors[1]->getReturnKeyStartsNewLine());
    // ReadOnly="1" makes the editor read-only and stops Return from starting new lines. With no
    // Color, the background is fully transparent.
    EXPECT_EQ (editors[1]->findColour (juce::TextEditor::backgroundColourId).getARGB(), 0u);
}

// A Panel without a Name still gets a tab, so later tabs stay matched to their panels.
TEST_F (PluginUIBuild, ANamelessPanelKeepsTheTabsInStep)
{
    BuiltLayout layout ("<Product Width=\"300\" Height=\"200\"><MainWindow>"
                        "<Panel ID=\"a\"/><Panel ID=\"b\" Name=\"Second\"/></MainWindow></Product>");

    EXPECT_EQ (layout.ui.getTabs().getNumTabs(), 2);
    // The tab "Second" must lead to panel 1, which only holds if the nameless panel took tab 0.
    EXPECT_EQ (findTabContentByName (layout.ui.getTabs(), "Second"), &layout.panel (1));
}
