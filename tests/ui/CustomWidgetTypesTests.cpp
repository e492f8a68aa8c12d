/*
 * Tests the layout builder's widget types from layout documents. It checks that every type builds
 * and shows, how custom sliders, knobs, rocker switches, combo boxes, keyboards and VU meters
 * draw, move and report, and that random attribute values build every type without a crash. Each
 * test writes Parameter elements with the helpers below and wraps them with document. It then
 * builds them in a BuiltLayout and checks widget state, pixels of snapshots and the recorded
 * parameter reports. The fixture adds the widget images before each test, so the image attributes
 * name files that exist.
 */
#include <gtest/gtest.h>

#include "tests/ui/BuiltLayout.h"

#include <random>

using namespace LayoutFixtures;
using velmora::test::areaHasColour;
using velmora::test::runUntil;

namespace
{
    class CustomWidgetTypes : public GuiTest
    {
    protected:
        void SetUp() override
        {
            GuiTest::SetUp();
            // Images are added after the GUI base is set up, before any layout that names them is
            // built.
            addWidgetImages();
        }
    };

    juce::String parameter (const juce::String& id, const juce::String& type, const juce::String& common,
                            const juce::String& child)
    {
        // common carries the attributes shared by all types; child is the type's own element, and
        // it may be empty.
        return "<Parameter ID=\"" + id + "\" Type=\"" + type + "\" " + common + ">" + child + "</Parameter>";
    }

    juce::MemoryBlock bytesOf (const juce::MidiMessage& m)
    {
        // The raw bytes of a MIDI message, so that tests compare exact status, note and velocity.
        return { m.getRawData(), (size_t) m.getRawDataSize() };
    }

    juce::MemoryBlock bytes (std::initializer_list<int> values)
    {
        juce::MemoryBlock block;

        for (auto v : values)
        {
            // Each value is cast to a byte, so 0x90 stays 144, and values above 255 keep only
            // their low eight bits.
            const auto b = (juce::uint8) v;
            block.append (&b, 1);
        }

        return block;
    }

    juce::String dump (const juce::MemoryBlock& block)
    {
        // Compared as hex strings so that a failure prints the bytes readably.
        return juce::String::toHexString (block.getData(), (int) block.getSize());
    }

    // Every type of the builder but the HTML view (built by another widget's change) once.
    juce::String allTypes()
    {
        // Every widget gets Max 1 and a label, so the ones that show labels have one.
        const auto at = [] (int x, int y, int w, int h)
        {
            return "PosX=\"" + juce::String (x) + "\" PosY=\"" + juce::String (y) + "\" Width=\"" + juce::String (w)
                 + "\" Height=\"" + juce::String (h) + "\" Max=\"1\" Label=\"L\"";
        };

        // The group spans the whole 900 by 600 document; the others are placed apart inside it.
        return parameter ("grp", "Group", at (0, 0, 900, 600), {})
             + parameter ("iknob", "ImgKnob", at (10, 20, 20, 20), "<ImgKnob KnobImage=\"knob-64.png\" Frames=\"64\"/>")
             + parameter ("ibtn", "ImgButton", at (40, 20, 40, 40), "<ImgButton ButtonImage=\"btn2.png\" ButtonType=\"Latch\" Frames=\"2\"/>")
             + parameter ("sibtn", "SingleImgButton", at (90, 20, 30, 10), "<SingleImgButton ButtonImage=\"logo.png\"/>")
             + parameter ("islider", "ImgSlider", at (130, 20, 20, 120), "<ImgSlider SliderImage=\"thumb.png\"/>")
             + parameter ("sld", "Slider", at (160, 20, 200, 20), "<Slider/>")
             + parameter ("csld", "CustomSlider", at (400, 20, 200, 30), "<CustomSlider Color=\"0xFFFF8000\"/>")
             + parameter ("cknob", "CustomKnob", at (620, 20, 60, 60), "<CustomKnob InnerLabel=\"Gain\"/>")
             + parameter ("cmb", "ComboBox", at (160, 60, 100, 20), "<ComboBox><Item ID=\"1\" Text=\"One\"/></ComboBox>")
             + parameter ("ccmb", "CustomComboBox", at (300, 100, 150, 30),
                          "<CustomComboBox><Item ID=\"1\" Text=\"One\"/><Item ID=\"2\" Text=\"Two\"/></CustomComboBox>")
             + parameter ("tgl", "ToggleButton", at (10, 160, 100, 20), {})
             + parameter ("rad", "RadioButton", at (120, 160, 80, 20), "<RadioButton/>")
             + parameter ("txb", "TextButton", at (210, 160, 80, 20), "<TextButton Color=\"0xFF303030\"/>")
             + parameter ("lbl", "Label", at (300, 160, 80, 20), "<Label Color=\"0xFFFFFFFF\">Hi</Label>")
             + parameter ("pad", "PadXY", at (10, 200, 100, 100), "<PadXY KnobImage=\"handle.png\" ParameterID_X=\"px\" ParameterID_Y=\"py\"/>")
             + parameter ("ndl", "NeedleVuMeter", at (120, 200, 40, 20), "<NeedleVuMeter NeedleImage=\"needle.png\" Frames=\"30\"/>")
             + parameter ("kbd", "Keyboard", at (10, 320, 300, 100),
                          "<Keyboard StartNote=\"36\" EndNote=\"96\" Channel=\"1\" WhiteColor=\"0xFFFFFFFF\" VisibleNotes=\"15\"/>")
             + parameter ("tbl", "TableList", at (330, 320, 200, 100), "<TableList><Column Title=\"A\" Width=\"50\"/></TableList>")
             + parameter ("sel", "ImgSlideSelector", at (540, 320, 100, 80), "<ImgSlideSelector SlideImage=\"strip5.png\" Frames=\"5\"/>")
             + parameter ("fld", "TextField", at (10, 440, 200, 24), "<TextField LabelWidth=\"50\"/>")
             + parameter ("txe", "TextEditor", at (220, 440, 200, 50), "<TextEditor Color=\"0xFF202020\"/>")
             + parameter ("vu", "vuMeter", at (700, 100, 20, 200), "<vuMeter Color=\"0xFF000000\" Green=\"7\" Yellow=\"2\" Red=\"1\" LinearScale=\"1\"/>")
             + parameter ("ani", "ImgAnimation", at (740, 100, 30, 30), "<ImgAnimation AnimationImage=\"anim.png\" Frames=\"4\"/>")
             + parameter ("rock", "RockerSwitch", at (620, 440, 120, 30), "<RockerSwitch/>")
             + parameter ("menu", "SlideMenu", at (0, 0, 200, 300), "<SlideMenu><Item ID=\"1\" Text=\"A\"/></SlideMenu>");
    }
}

//==============================================================================
TEST_F (CustomWidgetTypes, EveryTypeBuildsAVisibleWidget)
{
    // Built in a 900 by 600 document, the size the widgets were placed in.
    BuiltLayout layout (document (allTypes(), 900, 600));
    const auto& w = layout.ui.getWidgets();

    struct Count { const char* list; int actual; int expected; };
    // Each list of the builder must hold as many widgets as the document has of its kind. The
    // custom slider and the custom knob go into sliders, and the rocker switch into toggleButtons.
    const Count counts[] = {
        { "groups", w.groups.size(), 1 },             { "image knobs", w.imageKnobs.size(), 1 },
        { "image buttons", w.imageButtons.size(), 1 }, { "single image buttons", w.singleImageButtons.size(), 1 },
        { "image sliders", w.imageSliders.size(), 1 }, { "sliders (plain, custom, knob)", w.sliders.size(), 3 },
        { "combo boxes", w.comboBoxes.size(), 1 },     { "custom combo boxes", w.customComboBoxes.size(), 1 },
        { "toggle buttons (toggle, rocker)", w.toggleButtons.size(), 2 },
        { "text buttons", w.textButtons.size(), 2 },   { "pads", w.pads.size(), 1 },
        { "needle meters", w.needleMeters.size(), 1 }, { "keyboards", w.keyboards.size(), 1 },
        { "tables", w.tables.size(), 1 },             { "slide selectors", w.slideSelectors.size(), 1 },
        { "text fields", w.textFields.size(), 1 },     { "text editors", w.textEditors.size(), 1 },
        { "VU meters", w.vuMeters.size(), 1 },         { "animations", w.animations.size(), 1 },
        { "slide menus", w.slideMenus.size(), 1 },
    };

    for (auto& c : counts)
    {
        SCOPED_TRACE (c.list);
        EXPECT_EQ (c.actual, c.expected);
    }

    for (auto* id : { "csld", "cknob", "ccmb", "kbd", "vu", "rock" })
    {
        // The custom types are looked up by component id below the panel and must each be visible.
        auto* widget = findChildComponentById (&layout.panel(), id, &layout.panel(), 99);
        ASSERT_NE (widget, nullptr) << id;
        EXPECT_TRUE (widget->isVisible()) << id;
    }

    // The custom slider keeps the size it was made with and only moves to its place.
    EXPECT_EQ (w.sliders[1]->getBounds(), juce::Rectangle<int> (400, 20, 200, 30));
    // 300 pixels wide with 15 visible notes gives keys of 300 / 15 = 20 pixels.
    EXPECT_EQ (w.keyboards[0]->getKeyWidth(), 20.0f);
    EXPECT_EQ (w.keyboards[0]->getScrollButtonWidth(), 10);

    // Saved as an image for inspection; the pump that follows lets delayed steps run before the
    // reports are checked.
    velmora::test::saveSnapshot (layout.host, "all-widget-types");
    velmora::test::pumpFor (50);
    // Neither building nor the first paints report a parameter.
    EXPECT_TRUE (layout.reports.empty());
}

TEST_F (CustomWidgetTypes, CustomSliderThumbFollowsTheRangeAndNeverDividesByZero)
{
    struct Case { const char* range; double value; float thumbX; };
    // The track runs from x 2 to 172 for a 200-wide slider with a 26-wide thumb: 2 + fraction ×
    // 170. So 15 in 10 to 20 is half, 87. Min equal to Max must give 2 and not divide by zero.
    const Case cases[] = {
        { "Min=\"0\" Max=\"1\"", 0.0, 2.0f },
        { "Min=\"0\" Max=\"1\"", 1.0, 172.0f },
        { "Min=\"10\" Max=\"20\"", 15.0, 87.0f },
        { "Min=\"10\" Max=\"20\"", 10.0, 2.0f },
        { "Min=\"5\" Max=\"5\"", 5.0, 2.0f },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.range);
        BuiltLayout layout (document (parameter ("s", "CustomSlider", "Width=\"200\" Height=\"30\" " + juce::String (c.range),
                                                 "<CustomSlider Color=\"0xFFFF8000\"/>")));
        // The first slider of the list is the custom one; the cast checks its type.
        auto* slider = dynamic_cast<OrvCustomSlider*> (layout.ui.getWidgets().sliders[0]);
        ASSERT_NE (slider, nullptr);
        EXPECT_EQ (slider->getThumbWidth(), 26);
        layout.ui.setParameterValue ("s", c.value);
        EXPECT_FLOAT_EQ (slider->getThumbX(), c.thumbX);

        // Thumb in the colour, bar a quarter of it.
        const auto image = velmora::test::snapshot (*slider);
        // A 16 by 14 area inside the thumb must be the slider's colour.
        const auto x = (int) c.thumbX;
        EXPECT_TRUE (areaHasColour (image, { x + 4, 8, 16, 14 }, juce::Colour (0xFFFF8000)));
        // The bar is checked on the side away from the thumb. 0x3F and 0x20 are about a quarter of
        // 0xFF and 0x80.
        const auto barX = x < 100 ? 190 : 8;
        EXPECT_TRUE (areaHasColour (image, { barX, 12, 2, 6 }, juce::Colour (0xFF3F2000)));
    }
}

TEST_F (CustomWidgetTypes, CustomSliderDragsReportAndMobileStyleLeavesVerticalDrags)
{
    const auto make = [] (bool mobile)
    {
        return document (parameter ("s", "CustomSlider", "Width=\"200\" Height=\"30\" Max=\"1\"",
                                    "<CustomSlider MobileStyle=\"" + juce::String (mobile ? "1" : "0") + "\"/>"));
    };

    {
        BuiltLayout layout (make (false));
        auto& slider = *layout.ui.getWidgets().sliders[0];
        velmora::test::drag (slider, { 15, 15 }, { 100, 15 });
        ASSERT_FALSE (layout.reports.empty());
        // A drag to x 100 of 200 reports the slider's id with a value past 0.3.
        EXPECT_EQ (std::get<0> (layout.reports.back()), "TEST");
        EXPECT_EQ (std::get<1> (layout.reports.back()), "s");
        EXPECT_GT (std::get<2> (layout.reports.back()), 0.3);

        layout.reports.clear();
        // Setting the value from outside moves the slider but reports nothing.
        layout.ui.setParameterValue ("s", 0.25);
        EXPECT_DOUBLE_EQ (slider.getValue(), 0.25);
        EXPECT_TRUE (layout.reports.empty());
    }

    BuiltLayout layout (make (true));
    auto& slider = *layout.ui.getWidgets().sliders[0];

    // First 3 down and 1 across, then far across: never moves.
    velmora::test::mouseDown (slider, { 15, 15 });
    velmora::test::mouseDragTo (slider, { 16, 18 });
    velmora::test::mouseDragTo (slider, { 150, 18 });
    velmora::test::mouseUp (slider, { 150, 18 });
    EXPECT_EQ (slider.getValue(), 0.0);
    EXPECT_TRUE (layout.reports.empty());

    // First 3 across and 1 down: moves for the rest of the drag, vertical moves included.
    velmora::test::mouseDown (slider, { 15, 15 });
    velmora::test::mouseDragTo (slider, { 18, 16 });
    velmora::test::mouseDragTo (slider, { 150, 25 });
    velmora::test::mouseUp (slider, { 150, 25 });
    EXPECT_GT (slider.getValue(), 0.3);
    EXPECT_FALSE (layout.reports.empty());
}

TEST_F (CustomWidgetTypes, CustomKnobDrawsItsColoursAndReportsDrags)
{
    BuiltLayout layout (document (
        parameter ("plain", "CustomKnob", "PosX=\"0\" PosY=\"20\" Width=\"60\" Height=\"60\" Max=\"1\"", "<CustomKnob/>")
      + parameter ("tinted", "CustomKnob", "PosX=\"100\" PosY=\"20\" Width=\"60\" Height=\"60\" Max=\"1\" Label=\"Gain\" LabelPosition=\"Left\"",
                   "<CustomKnob BackgroundColor=\"0xFF0000C0\" NotchColor=\"0xFF00FF00\" ShowTextBox=\"1\"/>")));

    auto* plain = dynamic_cast<OrvCustomKnob*> (layout.ui.getWidgets().sliders[0]);
    auto* tinted = dynamic_cast<OrvCustomKnob*> (layout.ui.getWidgets().sliders[1]);
    ASSERT_NE (plain, nullptr);
    ASSERT_NE (tinted, nullptr);

    // Disc 0xFF404040 around the centre; at the minimum the pointer sits lower left, at the
    // maximum lower right (radius 26 around (30, 30)).
    auto image = velmora::test::snapshot (*plain);
    EXPECT_TRUE (areaHasColour (image, { 26, 26, 8, 8 }, juce::Colour (0xFF404040)));
    // tip gives the point 24 pixels from the centre at an angle measured clockwise from the top.
    // 1.2π is lower left, and 2.8π, that is 0.8π, is lower right.
    const auto tip = [] (double angle) { return juce::Point<int> (30 + (int) std::lround (std::sin (angle) * 24.0),
                                                                  30 - (int) std::lround (std::cos (angle) * 24.0)); };
    const auto pi = juce::MathConstants<double>::pi;
    // At the minimum the pointer's colour is at the lower-left tip and not at the lower-right one.
    EXPECT_EQ (image.getPixelAt (tip (1.2 * pi).x, tip (1.2 * pi).y), juce::Colour (0xFFABAB2A));
    EXPECT_NE (image.getPixelAt (tip (2.8 * pi).x, tip (2.8 * pi).y), juce::Colour (0xFFABAB2A));

    // Setting the maximum moves the pointer to the lower right without a report.
    layout.ui.setParameterValue ("plain", 1.0);
    image = velmora::test::snapshot (*plain);
    EXPECT_EQ (image.getPixelAt (tip (2.8 * pi).x, tip (2.8 * pi).y), juce::Colour (0xFFABAB2A));
    EXPECT_TRUE (layout.reports.empty());

    // The layout's colours, a text box below and the label on the left.
    image = velmora::test::snapshot (*tinted);
    // ShowTextBox puts a text box below, as wide as the knob.
    EXPECT_EQ (tinted->getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_EQ (tinted->getTextBoxWidth(), 60);
    // The layout's background and notch colours must both appear, the notch in at least a few
    // pixels.
    EXPECT_TRUE (velmora::test::countPixels (image, tinted->getLocalBounds(), juce::Colour (0xFF0000C0)) > 100);
    EXPECT_TRUE (velmora::test::countPixels (image, tinted->getLocalBounds(), juce::Colour (0xFF00FF00)) > 3);

    // A vertical drag across the knob must report the knob's id.
    velmora::test::drag (*plain, { 30, 10 }, { 30, 60 });
    ASSERT_FALSE (layout.reports.empty());
    EXPECT_EQ (std::get<1> (layout.reports.back()), "plain");
}

TEST_F (CustomWidgetTypes, RockerSwitchFlipsOnReleaseButNotOnRightClick)
{
    BuiltLayout layout (document (parameter ("r", "RockerSwitch", "PosX=\"10\" PosY=\"30\" Width=\"120\" Height=\"40\" Label=\"Power\"",
                                             "<RockerSwitch OnLabel=\"An\" OffLabel=\"Aus\"/>")));
    // The rocker is built into the toggleButtons list; the cast checks its type.
    auto* rocker = dynamic_cast<OrvRockerSwitch*> (layout.ui.getWidgets().toggleButtons[0]);
    ASSERT_NE (rocker, nullptr);
    EXPECT_EQ (rocker->getOffLabel(), "Aus");
    EXPECT_EQ (rocker->getOnLabel(), "An");
    EXPECT_FLOAT_EQ (rocker->getCaptionHeight(), 15.0f);

    const juce::Colour lit (0xFFA0A0A0);
    auto image = velmora::test::snapshot (*rocker);
    // Off, only the left part of the 120-wide switch is lit; the middle and right parts show none
    // of the lit colour.
    EXPECT_GT (velmora::test::countPixels (image, { 1, 1, 38, 38 }, lit), 600);
    EXPECT_EQ (velmora::test::countPixels (image, { 42, 2, 36, 36 }, lit), 0);
    EXPECT_EQ (velmora::test::countPixels (image, { 82, 0, 38, 40 }, lit), 0);

    velmora::test::click (*rocker, { 20, 20 });
    EXPECT_TRUE (rocker->getToggleState());
    // A right click leaves the state as it is.
    velmora::test::click (*rocker, { 20, 20 }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (rocker->getToggleState());

    image = velmora::test::snapshot (*rocker);
    // On, the lit part moves to the middle.
    EXPECT_GT (velmora::test::countPixels (image, { 42, 1, 36, 38 }, lit), 600);

    // Released outside: flips all the same.
    velmora::test::waitPastDoubleClickTime();
    velmora::test::mouseDown (*rocker, { 20, 20 });
    // Released far outside the switch, the press still flips it.
    velmora::test::mouseUp (*rocker, { 200, 20 });
    EXPECT_FALSE (rocker->getToggleState());

    using R = BuiltLayout::Report;
    // One report per flip, 1 then 0; the right click reported nothing.
    EXPECT_EQ (layout.reports, (std::vector<R> { R ("TEST", "r", 1.0), R ("TEST", "r", 0.0) }));

    // 0.5 sets it on, and setting from outside adds no report.
    layout.ui.setParameterValue ("r", 0.5);
    EXPECT_TRUE (rocker->getToggleState());
    EXPECT_EQ (layout.reports.size(), 2u);
}

TEST_F (CustomWidgetTypes, CustomComboBoxOpensPicksAndReports)
{
    // Default 2 selects the item with ID 2. The separator with ID 0 sits at index 1, which puts
    // "Two" at index 2.
    BuiltLayout layout (document (parameter ("c", "CustomComboBox", "PosX=\"20\" PosY=\"20\" Width=\"150\" Height=\"30\" Default=\"2\"",
                                             "<CustomComboBox AnimationTime=\"50\" TextColor=\"0xFFFFFFFF\">"
                                             "<Item ID=\"1\" Text=\"One\"/><Item ID=\"0\" Text=\"-\"/>"
                                             "<Item ID=\"2\" Text=\"Two\"/><Item ID=\"3\" Text=\"Three\"/></CustomComboBox>"),
                                  400, 300));
    auto* box = layout.ui.getWidgets().customComboBoxes[0];
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getText(), "Two");
    EXPECT_EQ (box->getSelectedItemIndex(), 2);
    // An empty Label adds no label component, so the panel holds only the box.
    EXPECT_EQ (layout.panel().getNumChildComponents(), 1);    // no label for an empty Label

    velmora::test::click (*box, { 40, 15 });
    // Checks wait until the list is open and the slide animation has ended, so bounds are final.
    ASSERT_TRUE (runUntil ([box] { return box->isListOpen() && ! juce::Desktop::getInstance().getAnimator().isAnimating(); }));
    auto& viewport = box->getViewport();
    EXPECT_EQ (viewport.getParentComponent(), &layout.panel());
    EXPECT_FALSE (box->wasOpenedAbove());
    // The list opens under the box, at 20 + 30 = 50, and is 4 items × 30 = 120 high.
    EXPECT_EQ (viewport.getBounds(), juce::Rectangle<int> (20, 50, 150, 120));
    // Item 3 sits at 3 × 30 = 90.
    EXPECT_EQ (box->getItem (3)->getBounds(), juce::Rectangle<int> (20, 90, 130, 30));
    EXPECT_EQ (box->getListContainer().markerPosition, 70);
    EXPECT_EQ (box->getItem (0)->getFont().getHeight(), 20.0f);

    // The separator cannot be picked; the list stays open.
    velmora::test::click (*box->getItem (1), { 30, 15 });
    velmora::test::pumpFor (100);
    EXPECT_TRUE (box->isListOpen());
    EXPECT_TRUE (layout.reports.empty());

    velmora::test::waitPastDoubleClickTime();
    velmora::test::click (*box->getItem (3), { 30, 15 });
    // Picking closes the list and takes its viewport off the panel.
    ASSERT_TRUE (runUntil ([box] { return ! box->isListOpen(); }));
    EXPECT_EQ (viewport.getParentComponent(), nullptr);
    EXPECT_EQ (box->getText(), "Three");

    using R = BuiltLayout::Report;
    EXPECT_EQ (layout.reports, (std::vector<R> { R ("TEST", "c", 3.0) }));

    // An id that no item has keeps the text and marks nothing; nothing is reported.
    layout.ui.setParameterValue ("c", 7.0);
    EXPECT_EQ (box->getText(), "Three");
    EXPECT_EQ (box->getSelectedItemIndex(), -1);
    layout.ui.setParameterValue ("c", 1.0);
    EXPECT_EQ (box->getText(), "One");
    EXPECT_EQ (layout.reports.size(), 1u);

    // A click outside the list but inside the parent closes it.
    velmora::test::waitPastDoubleClickTime();
    velmora::test::click (*box, { 40, 15 });
    ASSERT_TRUE (runUntil ([box] { return box->isListOpen(); }));
    // A click in the panel outside the list closes it without a report.
    velmora::test::click (layout.panel(), { 350, 280 });
    ASSERT_TRUE (runUntil ([box] { return ! box->isListOpen(); }));
    EXPECT_EQ (layout.reports.size(), 1u);
}

TEST_F (CustomWidgetTypes, CustomComboBoxNearTheBottomOpensUpwardsUnlessForcedBelow)
{
    for (bool forced : { false, true })
    {
        SCOPED_TRACE (forced);
        // The box's bottom is at 230 in a 300-high panel. Above it, the list opens at 200 − 120 =
        // 80; forced below, it gets only the room left down to the panel's bottom.
        BuiltLayout layout (document (parameter ("c", "CustomComboBox", "PosX=\"20\" PosY=\"200\" Width=\"150\" Height=\"30\"",
                                                 "<CustomComboBox AnimationTime=\"10\" ForceOpenBelow=\"" + juce::String ((int) forced) + "\">"
                                                 "<Item ID=\"1\" Text=\"A\"/><Item ID=\"2\" Text=\"B\"/><Item ID=\"3\" Text=\"C\"/>"
                                                 "<Item ID=\"4\" Text=\"D\"/></CustomComboBox>"),
                                      400, 300));
        auto* box = layout.ui.getWidgets().customComboBoxes[0];
        box->showPopup();
        ASSERT_TRUE (runUntil ([box] { return box->isListOpen() && ! juce::Desktop::getInstance().getAnimator().isAnimating(); }));
        EXPECT_EQ (box->wasOpenedAbove(), ! forced);
        const auto roomBelow = layout.panel().getHeight() - 230;
        EXPECT_EQ (box->getViewport().getBounds(), forced ? juce::Rectangle<int> (20, 230, 150, roomBelow)
                                                          : juce::Rectangle<int> (20, 80, 150, 120));
    }
}

TEST_F (CustomWidgetTypes, CustomComboBoxWithHugeRowsOpensWithinDrawableSizes)
{
    // Row heights and widths near the largest int, alone and together.
    for (auto metrics : { "ItemHeight=\"2000000000\"", "ItemWidth=\"2000000000\"",
                          "ItemHeight=\"2147483647\" ItemWidth=\"2147483647\"" })
    {
        SCOPED_TRACE (metrics);
        BuiltLayout layout (document (parameter ("c", "CustomComboBox", "PosX=\"20\" PosY=\"20\" Width=\"150\" Height=\"30\" Default=\"2\"",
                                                 juce::String ("<CustomComboBox AnimationTime=\"10\" ") + metrics + ">"
                                                 "<Item ID=\"1\" Text=\"One\"/><Item ID=\"2\" Text=\"Two\"/>"
                                                 "<Item ID=\"3\" Text=\"-\"/></CustomComboBox>"),
                                      400, 300));
        auto* box = layout.ui.getWidgets().customComboBoxes[0];
        ASSERT_NE (box, nullptr);

        velmora::test::click (*box, { 40, 15 });
        ASSERT_TRUE (runUntil ([box] { return box->isListOpen() && ! juce::Desktop::getInstance().getAnimator().isAnimating(); }));

        // Painted open, the rows and the list stay within what the framework can draw.
        velmora::test::snapshot (layout.host);
        auto& list = box->getListContainer();
        list.createComponentSnapshot (list.getLocalBounds().withSizeKeepingCentre (juce::jmin (list.getWidth(), 1000),
                                                                                   juce::jmin (list.getHeight(), 1000)));

        for (int i = 0; i < box->getNumItems(); ++i)
        {
            // No row may be larger than 8192 pixels or end beyond 0x3fffffff.
            EXPECT_LE (box->getItem (i)->getHeight(), 8192);
            EXPECT_LE (box->getItem (i)->getWidth(), 8192);
            EXPECT_LE (box->getItem (i)->getBottom(), 0x3fffffff);
        }

        EXPECT_LE (list.getHeight(), 0x3fffffff);
        EXPECT_LE (box->getViewport().getWidth(), 8192);
        EXPECT_LE (box->getViewport().getHeight(), layout.panel().getHeight());
    }
}

TEST_F (CustomWidgetTypes, CustomComboBoxDestroyedWhileOpeningOrOpenIsSafe)
{
    // The box is destroyed with its list still sliding (0) or already open (1).
    for (int waitForOpen : { 0, 1 })
    {
        SCOPED_TRACE (waitForOpen);
        juce::Component* panel = nullptr;

        {
            auto layout = std::make_unique<BuiltLayout> (document (parameter ("c", "CustomComboBox", "Width=\"150\" Height=\"30\"",
                                                                              "<CustomComboBox AnimationTime=\"80\"><Item ID=\"1\" Text=\"A\"/></CustomComboBox>")));
            auto* box = layout->ui.getWidgets().customComboBoxes[0];
            velmora::test::click (*box, { 40, 15 });

            if (waitForOpen == 1)
            {
                // Braces are needed because ASSERT_TRUE expands to more than one statement.
                ASSERT_TRUE (runUntil ([box] { return box->isListOpen(); }));
            }

            panel = &layout->panel();
            juce::ignoreUnused (panel);
        }

        // The delayed steps of the slide run after the box is gone.
        velmora::test::pumpFor (250);
    }
}

TEST_F (CustomWidgetTypes, KeyboardSendsExactNoteBytesAndIgnoresRightClicks)
{
    struct Case { const char* channelText; int status; };
    // The Channel text picks the status byte. 1 gives 0x90, and 10 gives 0x99. 0 and text that is
    // no number give channel 1, and 20 gives the last channel, 0x9F.
    const Case cases[] = { { "1", 0x90 }, { "0", 0x90 }, { "10", 0x99 }, { "20", 0x9F }, { "x", 0x90 } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.channelText);
        BuiltLayout layout (document (parameter ("k", "Keyboard", "Width=\"300\" Height=\"100\"",
                                                 "<Keyboard StartNote=\"36\" EndNote=\"96\" Scroll=\"1\" Channel=\"" + juce::String (c.channelText)
                                                 + "\" WhiteColor=\"0xFFF0F0F0\"/>")));
        std::vector<juce::MemoryBlock> sent;
        layout.ui.midiMessageCallback = [&sent] (const juce::MidiMessage& m) { sent.push_back (bytesOf (m)); };
        auto* keyboard = layout.ui.getWidgets().keyboards[0];
        ASSERT_NE (keyboard, nullptr);
        // With Scroll on and notes 36 to 96, the keyboard shows 60 as its lowest key.
        EXPECT_EQ (keyboard->getLowestVisibleKey(), 60);

        // −2 means the right-click handler was not called.
        int rightClicked = -2;
        keyboard->onRightClick = [&rightClicked] (int note) { rightClicked = note; };

        // y 70 of a 100-high keyboard is 0.7 of the key's length.
        const auto middleC = juce::Point<int> ((int) keyboard->getRectangleForKey (60).getCentreX(), 70);
        velmora::test::click (*keyboard, middleC, juce::ModifierKeys::rightButtonModifier);
        velmora::test::pumpFor (30);
        EXPECT_TRUE (sent.empty());
        // A right click sends no MIDI but hands its note to onRightClick.
        EXPECT_EQ (rightClicked, 60);

        // Middle C at 0.7 of the key's length: velocity 0.7 × 127 = 88.9, truncated to 88.
        velmora::test::waitPastDoubleClickTime();
        velmora::test::click (*keyboard, middleC);
        ASSERT_EQ (sent.size(), 2u);
        EXPECT_EQ (dump (sent[0]), dump (bytes ({ c.status, 60, 88 })));
        // The note-off status is the note-on status less 0x10, with the same note and velocity.
        EXPECT_EQ (dump (sent[1]), dump (bytes ({ c.status - 0x10, 60, 88 })));
        // After the release no note remains on in any channel.
        EXPECT_FALSE (layout.ui.getKeyboardState().isNoteOnForChannels (0xFFFF, 60));
    }
}

TEST_F (CustomWidgetTypes, KeyboardOverlaysAndOddAttributes)
{
    BuiltLayout layout (document (
        parameter ("k", "Keyboard", "Width=\"300\" Height=\"100\"", "<Keyboard StartNote=\"36\" EndNote=\"96\" Scroll=\"1\" WhiteColor=\"0xFFFFFFFF\"/>")
      + parameter ("odd", "Keyboard", "PosY=\"150\" Width=\"0\" Height=\"50\"",
                   "<Keyboard StartNote=\"200\" EndNote=\"-5\" Channel=\"-3\" VisibleNotes=\"0\" Scroll=\"1\"/>")));
    auto* keyboard = layout.ui.getWidgets().keyboards[0];
    auto* odd = layout.ui.getWidgets().keyboards[1];

    // Out-of-range values are pulled into range: channel −3 gives 1, and notes 200 and −5 give 127
    // for both ends. Width 0 still gives keys a positive width.
    EXPECT_EQ (odd->getMidiChannel(), 1);
    EXPECT_EQ (odd->getRangeStart(), 127);
    EXPECT_EQ (odd->getRangeEnd(), 127);
    EXPECT_GT (odd->getKeyWidth(), 0.0f);
    // Painting the odd keyboard must not fail.
    velmora::test::snapshot (*odd);

    // A default-coloured overlay on E and a red one on the black key C#.
    const auto e = keyboard->getRectangleForKey (64);
    const auto cSharp = keyboard->getRectangleForKey (61);
    // An overlay with an empty colour uses the default colour; the second is given red explicitly.
    keyboard->setOverlays ({ { 64, e.withTrimmedTop (e.getHeight() - 20.0f), {} },
                             { 61, cSharp.withTrimmedTop (cSharp.getHeight() - 10.0f), juce::Colour (0xFF0000FF) } });
    const auto image = velmora::test::snapshot (*keyboard);
    // The default overlay is white darkened by 0.4 at 0.75 alpha, laid over a white key.
    const auto expectedWhite = juce::Colours::white.overlaidWith (juce::Colours::white.darker (0.4f).withAlpha (0.75f));
    // The area is taken 2 pixels inside the overlay's top and reduced by 3, away from key edges.
    const auto eArea = e.withTrimmedTop (e.getHeight() - 18.0f).reduced (3.0f).toNearestInt();
    EXPECT_TRUE (areaHasColour (image, eArea, expectedWhite)) << image.getPixelAt (eArea.getCentreX(), eArea.getCentreY()).toDisplayString (true)
                                                              << " " << eArea.toString();
    EXPECT_TRUE (areaHasColour (image, cSharp.withTrimmedTop (cSharp.getHeight() - 8.0f).reduced (2.0f).toNearestInt(),
                                juce::Colour (0xFF0000FF)));

    EXPECT_EQ (MidiKeyboardWithOverlays::bubbleVelocity (50.0f, 101.0f), 63);
    EXPECT_EQ (MidiKeyboardWithOverlays::bubbleVelocity (5.0f, 1.0f), -1);
}

TEST_F (CustomWidgetTypes, PluginUiNoteMessagesTruncateTheVelocity)
{
    // A PluginUI with no layout built still sends note messages.
    PluginUI ui;
    std::vector<juce::MemoryBlock> sent;
    ui.midiMessageCallback = [&sent] (const juce::MidiMessage& m) { sent.push_back (bytesOf (m)); };

    // Velocities are truncated, not rounded: 1.0 gives 127, and 0.999 × 127 = 126.87 gives 126. A
    // note-off on channel 3 has status 0x82.
    ui.handleNoteOn (nullptr, 1, 60, 1.0f);
    ui.handleNoteOn (nullptr, 16, 127, 0.5f);    // 63.5: 63, where rounding would give 64
    ui.handleNoteOff (nullptr, 3, 0, 0.999f);

    ASSERT_EQ (sent.size(), 3u);
    EXPECT_EQ (dump (sent[0]), dump (bytes ({ 0x90, 60, 127 })));
    EXPECT_EQ (dump (sent[1]), dump (bytes ({ 0x9F, 127, 63 })));
    EXPECT_EQ (dump (sent[2]), dump (bytes ({ 0x82, 0, 126 })));
}

//==============================================================================
TEST_F (CustomWidgetTypes, VuMeterLevelsOnBothScales)
{
    // Three meters: a dB range of −60 to 0, a linear one, and one with no range given.
    BuiltLayout layout (document (
        parameter ("db", "vuMeter", "Width=\"20\" Height=\"200\"", "<vuMeter Green=\"7\" Yellow=\"2\" Red=\"1\" dbMin=\"-60\" dbMax=\"0\"/>")
      + parameter ("lin", "vuMeter", "Width=\"20\" Height=\"200\"", "<vuMeter Green=\"7\" LinearScale=\"true\"/>")
      + parameter ("norange", "vuMeter", "Width=\"20\" Height=\"200\"", "<vuMeter Green=\"7\"/>")));
    auto& meters = layout.ui.getWidgets().vuMeters;

    struct Case { const char* id; double value; float level; };
    // On the dB meter 0.1 is −20 dB, (−20 + 60) / 60 = 2/3, and 0.031623 is −30 dB, half. 0.001
    // and below give 0, and values above 1 stay at 1. The linear meter takes the value, with
    // negatives and NaN giving 0. The meter without a range follows the value here too.
    const Case cases[] = {
        { "db", 0.001, 0.0f }, { "db", 0.0001, 0.0f }, { "db", 0.0, 0.0f }, { "db", 0.1, 2.0f / 3.0f },
        { "db", 0.031623, 0.5f }, { "db", 1.0, 1.0f }, { "db", 5.0, 1.0f },
        { "lin", 0.35, 0.35f }, { "lin", -1.0, 0.0f }, { "lin", std::nan (""), 0.0f },
        { "norange", 0.25, 0.25f }, { "norange", 0.0, 0.0f },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + juce::String (c.value));
        layout.ui.setParameterValue (c.id, c.value);

        // Only the meter with the case's id is checked.
        for (auto* meter : meters)
        {
            if (meter->getComponentID() == c.id)
            {
                EXPECT_NEAR (meter->getLevel(), c.level, 1.0e-4f);
            }
        }
    }

    // Meters never report parameters.
    EXPECT_TRUE (layout.reports.empty());
}

TEST_F (CustomWidgetTypes, VuMeterSegmentsMatchTheirLevel)
{
    BuiltLayout layout (document (
        parameter ("up", "vuMeter", "Width=\"20\" Height=\"200\"",
                   "<vuMeter Color=\"0xFF000000\" Green=\"7\" Yellow=\"2\" Red=\"1\" LinearScale=\"1\"/>")
      + parameter ("down", "vuMeter", "PosX=\"40\" Width=\"20\" Height=\"200\"",
                   "<vuMeter Color=\"0xFF000000\" Green=\"7\" Yellow=\"2\" Red=\"1\" LinearScale=\"1\" Reversed=\"1\"/>")
      + parameter ("bare", "vuMeter", "PosX=\"80\" Width=\"20\" Height=\"200\"", "<vuMeter Color=\"0xFF102030\" LinearScale=\"1\"/>")));
    auto* up = layout.ui.getWidgets().vuMeters[0];
    auto* down = layout.ui.getWidgets().vuMeters[1];
    auto* bare = layout.ui.getWidgets().vuMeters[2];

    // Green, yellow and red segment colours. 1.1 brightness on pure red still equals pure red, as
    // checked below.
    const auto green = juce::Colour (0xFF008000).withBrightness (0.7f);
    const auto yellow = juce::Colour (0xFFFFFF00).withBrightness (0.8f);
    const auto red = juce::Colour (0xFFFF0000).withBrightness (1.1f);
    // 7 green, 2 yellow and 1 red make 10 segments.
    ASSERT_EQ (up->getSegmentColours().size(), 10u);
    EXPECT_EQ (up->getSegmentColours()[6], green);
    EXPECT_EQ (up->getSegmentColours()[7], yellow);
    EXPECT_EQ (up->getSegmentColours()[9], juce::Colour (0xFFFF0000));
    EXPECT_EQ (red, juce::Colour (0xFFFF0000));

    // Segment i of 20 pixels: inside area away from separators and outline.
    const auto inside = [] (int topY) { return juce::Rectangle<int> (2, topY + 2, 16, 16); };

    // 0.35 × 10 = 3.5: three full green segments from the bottom, the fourth at half brightness
    // and the other six in the background colour.
    layout.ui.setParameterValue ("up", 0.35);
    auto image = velmora::test::snapshot (*up);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (areaHasColour (image, inside (200 - (i + 1) * 20), green)) << i;
    EXPECT_TRUE (areaHasColour (image, inside (120), juce::Colour::fromRGB (0, (juce::uint8) (green.getGreen() / 2), 0), 2));
    for (int i = 4; i < 10; ++i)
        EXPECT_TRUE (areaHasColour (image, inside (200 - (i + 1) * 20), juce::Colour (0xFF000000))) << i;

    // At 1.0 the top segment is red and the third from the top is yellow.
    layout.ui.setParameterValue ("up", 1.0);
    image = velmora::test::snapshot (*up);
    EXPECT_TRUE (areaHasColour (image, inside (0), juce::Colour (0xFFFF0000)));
    EXPECT_TRUE (areaHasColour (image, inside (40), yellow));

    // Reversed, the meter fills from the top, so 0.1 lights only the top segment.
    layout.ui.setParameterValue ("down", 0.1);
    image = velmora::test::snapshot (*down);
    EXPECT_TRUE (areaHasColour (image, inside (0), green));
    EXPECT_TRUE (areaHasColour (image, inside (20), juce::Colour (0xFF000000)));

    layout.ui.setParameterValue ("bare", 0.9);
    image = velmora::test::snapshot (*bare);
    // Without segment counts the whole inside is the meter's colour, outlined in that colour
    // brightened by 0.4.
    EXPECT_TRUE (areaHasColour (image, { 2, 2, 16, 196 }, juce::Colour (0xFF102030)));
    EXPECT_TRUE (areaHasColour (image, { 0, 100, 1, 1 }, juce::Colour (0xFF102030).brighter (0.4f)));
}

TEST_F (CustomWidgetTypes, VuMeterHoldsItsPeakForTheHoldTimeInPaints)
{
    BuiltLayout layout (document (parameter ("m", "vuMeter", "Width=\"20\" Height=\"200\"",
                                             "<vuMeter Color=\"0xFF000000\" Green=\"10\" LinearScale=\"1\" HoldPeak=\"1\" HoldTime=\"3\"/>")));
    auto* meter = layout.ui.getWidgets().vuMeters[0];
    // HoldTime 3 is counted as 75 paints.
    EXPECT_EQ (meter->getHoldTime(), 75);
    const auto green = juce::Colour (0xFF008000).withBrightness (0.7f);
    const juce::Rectangle<int> peakSegment (2, 22, 16, 16);    // 0.8 of 10 segments: candidate 8 at y 20

    layout.ui.setParameterValue ("m", 0.8);
    EXPECT_TRUE (areaHasColour (velmora::test::snapshot (*meter), peakSegment, green));
    // The value drops; the peak segment must stay lit for each of the next 75 paints.
    layout.ui.setParameterValue ("m", 0.2);

    for (int paint = 1; paint <= 75; ++paint)
        ASSERT_TRUE (areaHasColour (velmora::test::snapshot (*meter), peakSegment, green)) << paint;

    // The paint after those takes 0.2 as the new peak.
    EXPECT_TRUE (areaHasColour (velmora::test::snapshot (*meter), peakSegment, juce::Colour (0xFF000000)));
}

//==============================================================================
TEST_F (CustomWidgetTypes, RandomAttributeValuesBuildEveryTypeWithoutACrash)
{
    // The attributes that the random documents may give each type.
    const std::map<juce::String, juce::StringArray> attributes = {
        { "CustomSlider", { "Color", "LabelPosition", "MobileStyle" } },
        { "CustomKnob", { "BackgroundColor", "OutlineColor", "NotchColor", "LabelPosition", "ShowTextBox", "InnerLabel" } },
        { "CustomComboBox", { "LabelPosition", "BackgroundColor", "LabelBackgroundColor", "TextColor", "OutlineColor", "AnimationTime",
                              "DrawArrow", "FontFace", "ItemWidth", "ItemHeight", "ForceOpenBelow", "MenuMode" } },
        { "Keyboard", { "StartNote", "EndNote", "Channel", "Scroll", "WhiteColor", "VisibleNotes" } },
        { "vuMeter", { "Color", "Green", "Yellow", "Red", "dbMin", "dbMax", "LinearScale", "Reversed", "HoldPeak", "HoldTime" } },
        { "RockerSwitch", { "OnLabel", "OffLabel", "LabelPosition" } },
        { "ImgKnob", { "KnobImage", "Frames", "Disabled" } },
        { "ImgSlider", { "SliderImage", "SliderBackground" } },
        { "ImgButton", { "ButtonImage", "ButtonType", "Frames", "Action" } },
        { "SingleImgButton", { "ButtonImage", "Opacity", "Mouse" } },
        { "PadXY", { "BackgroundImage", "KnobImage", "MarginX", "MarginY", "ParameterID_X", "ParameterID_Y" } },
        { "NeedleVuMeter", { "BackgroundImage", "NeedleImage", "Frames" } },
        { "ImgSlideSelector", { "SlideImage", "Frames", "ShowArrows", "ArrowColor", "Mouse" } },
        { "ImgAnimation", { "AnimationImage", "Frames" } },
        { "Group", {} }, { "ToggleButton", {} },
        { "Slider", { "Orientation", "ShowLabel", "LabelWidth" } },
        { "ComboBox", { "LabelPosition", "Editable" } },
        { "RadioButton", { "GroupID", "Edge", "OffColor", "OnColor" } },
        { "TextButton", { "Color" } },
        { "Label", { "Color", "Style", "Justify", "Mouse" } },
        { "TableList", { "HeaderHeight", "RowHeight", "AllowSelection", "MobileStyle", "BackgroundColor", "ReadOnly" } },
        { "TextField", { "LabelWidth" } },
        { "TextEditor", { "Color", "ReadOnly" } },
        { "SlideMenu", { "Color", "ItemHeight", "ItemSpacing", "AnimationTime" } },
    };

    // Empty, extreme, overflowing, non-numeric and malformed values, plus names of images that
    // exist, so that image attributes sometimes load.
    const juce::StringArray oddValues { "", "-1", "-2147483648", "0", "1", "2", "7", "2147483647", "99999999999", "1e308",
                                        "NaN", "nan", "-inf", "abc", "0x", "0xFFFFFFFF", " 12px", "true", "-", "knob-64.png",
                                        "strip5.png", "anim.png", "needle.png" };
    // Font bytes that are no font are the loader's to refuse; here a face names no resource.
    const juce::StringArray fontValues { "", "-", "NaN", "Verdana.ttf", "0x" };
    const juce::StringArray sizes { "0", "-20", "1", "3", "40", "300" };
    const juce::StringArray values { "0", "1", "-1", "0.5", "NaN", "1e308", "abc", "" };

    // A fixed seed builds the same documents on every run, so a crash can be repeated.
    std::mt19937 random (20261214);
    // Picks by modulo, which is close enough to uniform for lists this short.
    const auto pick = [&random] (const juce::StringArray& from) { return from[(int) (random() % (unsigned) from.size())]; };

    for (int round = 0; round < 12; ++round)
    {
        juce::String parameters;
        int n = 0;

        for (auto& [type, names] : attributes)
        {
            juce::String child = "<" + type;

            // Each attribute is written with a chance of 3 in 4.
            for (auto& name : names)
                if (random() % 4 != 0)
                    child << " " << name << "=\"" << pick (name == "FontFace" ? fontValues : oddValues) << "\"";

            child << ">";

            // Zero to two Item children, with odd ids and texts as well.
            for (int i = 0; i < (int) (random() % 3); ++i)
                child << "<Item ID=\"" << pick (oddValues) << "\" Text=\"" << pick (oddValues) << "\"/>";

            child << "</" << type << ">";

            const auto common = "Label=\"" + pick ({ "", "L", "-" }) + "\" PosX=\"" + pick (sizes) + "\" PosY=\"" + pick (sizes)
                              + "\" Width=\"" + pick (sizes) + "\" Height=\"" + pick (sizes) + "\" Min=\"0\" Max=\"1\" Step=\""
                              + pick ({ "0", "0.1" }) + "\" Default=\"" + pick (values) + "\" Shadow=\"" + pick ({ "", "0x80000000,4,2,2" }) + "\"";
            // Ids w0, w1 and so on follow the map's order, sorted by type name.
            parameters << parameter ("w" + juce::String (n++), type, common, child);
        }

        SCOPED_TRACE (round);
        BuiltLayout layout (document (parameters, 500, 400));

        // Each widget then gets a mid value, a negative one, a huge one, NaN and one above Max.
        for (int i = 0; i < n; ++i)
            for (auto value : { 0.5, -1.0, 1.0e300, std::nan (""), 7.0 })
                layout.ui.setParameterValue ("w" + juce::String (i), value);

        // Every list opened and painted at its full size, whatever its slide's time.
        for (auto* box : layout.ui.getWidgets().customComboBoxes)
            box->showPopup();

        // Cancelling with true moves every sliding list to its final bounds at once, so the lists
        // are painted at full size.
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true);
        velmora::test::snapshot (layout.host);

        for (auto* box : layout.ui.getWidgets().customComboBoxes)
        {
            auto& list = box->getListContainer();
            // Only a centred piece of at most 1000 by 1000 is drawn, so a huge list does not need
            // a huge image.
            list.createComponentSnapshot (list.getLocalBounds().withSizeKeepingCentre (juce::jmin (list.getWidth(), 1000),
                                                                                       juce::jmin (list.getHeight(), 1000)));
        }

        // Delayed steps run before the layout is destroyed at the end of the round.
        velmora::test::pumpFor (20);
    }
}
