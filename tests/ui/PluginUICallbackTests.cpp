/*
 * Checks how a built layout reports user changes through its parameter callback, each report being
 * a code, a parameter ID and a value, and that values set by code move widgets without any report.
 * Each test builds a BuiltLayout from an XML document, drives its panel with synthetic clicks,
 * drags or direct calls, and compares the collected reports with an expected list. Pauses of 450
 * ms between clicks keep two clicks on one spot from counting as a double click. Further tests
 * cover MIDI messages from the keyboard handlers and component lookup across tab panels.
 */
#include <gtest/gtest.h>

#include "tests/ui/BuiltLayout.h"

#include <cmath>
#include <limits>

using namespace LayoutFixtures;
using Report = BuiltLayout::Report;

namespace
{
    // Fixture for every test here; it adds the widget images after the base setup, before any test
    // body builds a layout that names them.
    class PluginUICallbacks : public GuiTest
    {
    protected:
        void SetUp() override
        {
            GuiTest::SetUp();
            addWidgetImages();
        }
    };

    // Builds the XML for an 80 by 80 image button at column x and row 10, with range 0 to 1 in
    // steps of 1. At x = 10 it covers 10 to 90, so a click at 50 hits it. The type is inserted
    // verbatim, which lets a test pass a wrongly cased type.
    juce::String imageButton (const juce::String& id, const juce::String& type, int x)
    {
        return "<Parameter ID=\"" + id + "\" Type=\"ImgButton\" PosX=\"" + juce::String (x) + "\" PosY=\"10\" Width=\"80\" Height=\"80\""
               " Min=\"0\" Max=\"1\" Step=\"1\"><ImgButton ButtonImage=\"Play_80px_2F.png\" ButtonType=\"" + type + "\" Frames=\"2\"/></Parameter>";
    }
}

TEST_F (PluginUICallbacks, LatchingImageButtonReportsOnThenOff)
{
    // The second button sits at x = 110 and covers 110 to 190, so the click at 150 reaches it and
    // not the first.
    BuiltLayout layout (document (imageButton ("btn_Play", "Latch", 10) + imageButton ("btn_Momentary", "latch", 110)));

    // The first click latches the button on and reports 1; the second click on the same spot turns
    // it off and reports 0.
    velmora::test::click (layout.panel(), { 50, 50 });
    velmora::test::pumpFor (450);   // not a double click
    velmora::test::click (layout.panel(), { 50, 50 });
    velmora::test::pumpFor (450);
    // A momentary button gives one report of 0 for the click, not an on and off pair.
    velmora::test::click (layout.panel(), { 150, 50 });

    const std::vector<Report> expected {
        { "TEST", "btn_Play", 1.0 },
        { "TEST", "btn_Play", 0.0 },
        { "TEST", "btn_Momentary", 0.0 },   // "latch" in lower case is not "Latch": momentary
    };
    EXPECT_EQ (layout.reports, expected);
}

TEST_F (PluginUICallbacks, ValuesSetByCodeAreNeverReported)
{
    // The 400 by 300 document places each widget kind at its own spot; two parameters deliberately
    // share the ID "txt" to show that a value reaches every widget with that ID.
    const auto text = document (
        imageButton ("btn_Play", "Latch", 0)
      + "<Parameter ID=\"tgl\" Type=\"ToggleButton\" PosX=\"100\" Width=\"80\" Height=\"20\"/>"
        "<Parameter ID=\"txt\" Type=\"TextButton\" PosX=\"100\" PosY=\"30\" Width=\"80\" Height=\"20\"><TextButton/></Parameter>"
        "<Parameter ID=\"txt\" Type=\"RadioButton\" PosX=\"100\" PosY=\"60\" Width=\"80\" Height=\"20\"><RadioButton/></Parameter>"
        "<Parameter ID=\"knob\" Type=\"ImgKnob\" PosX=\"200\" Width=\"20\" Height=\"20\" Max=\"1\"><ImgKnob KnobImage=\"knob-64.png\" Frames=\"64\"/></Parameter>"
        "<Parameter ID=\"isl\" Type=\"ImgSlider\" PosX=\"230\" Width=\"20\" Height=\"120\" Max=\"10\"><ImgSlider SliderImage=\"thumb.png\"/></Parameter>"
        "<Parameter ID=\"sld_PrompterTextSpeed\" Type=\"Slider\" PosY=\"150\" Width=\"300\" Height=\"20\" Min=\"0\" Max=\"1\"><Slider/></Parameter>"
        "<Parameter ID=\"cmb\" Type=\"ComboBox\" PosY=\"200\" Width=\"100\" Height=\"20\"><ComboBox><Item ID=\"1\" Text=\"a\"/><Item ID=\"2\" Text=\"b\"/></ComboBox></Parameter>"
        "<Parameter ID=\"ndl\" Type=\"NeedleVuMeter\" PosX=\"300\" Width=\"40\" Height=\"20\"><NeedleVuMeter NeedleImage=\"needle.png\" Frames=\"30\"/></Parameter>"
        "<Parameter ID=\"ani\" Type=\"ImgAnimation\" PosX=\"300\" PosY=\"50\" Width=\"30\" Height=\"30\"><ImgAnimation AnimationImage=\"anim.png\" Frames=\"4\"/></Parameter>"
        "<Parameter ID=\"sel\" Type=\"ImgSlideSelector\" PosX=\"200\" PosY=\"200\" Width=\"100\" Height=\"80\"><ImgSlideSelector SlideImage=\"strip5.png\" Frames=\"5\"/></Parameter>",
        400, 300);

    BuiltLayout layout (text);
    auto& w = layout.ui.getWidgets();

    struct ToggleCase { double value; bool on; };
    // The cases show that 0.5 and 2 turn a button on, while 0, -1 and NaN turn it off, so
    // out-of-range values still give a defined state.
    const ToggleCase toggles[] = { { 0.5, true }, { 0.0, false }, { 1.0, true }, { -1.0, false },
                                   { 2.0, true }, { std::numeric_limits<double>::quiet_NaN(), false } };

    for (auto& c : toggles)
    {
        SCOPED_TRACE (c.value);

        // The same value goes to the image button, the toggle button and both "txt" widgets before
        // any state is checked.
        for (auto* id : { "btn_Play", "tgl", "txt" })
            layout.ui.setParameterValue (id, c.value);

        EXPECT_EQ (w.imageButtons[0]->getToggleState(), c.on);
        EXPECT_EQ (w.toggleButtons[0]->getToggleState(), c.on);
        EXPECT_EQ (w.textButtons[0]->getToggleState(), c.on);   // both widgets with the ID "txt"
        EXPECT_EQ (w.textButtons[1]->getToggleState(), c.on);
    }

    layout.ui.setParameterValue ("knob", 0.5);
    layout.ui.setParameterValue ("isl", 25.0);                  // limited to the range
    layout.ui.setParameterValue ("sld_PrompterTextSpeed", 0.3);
    // The combo box gets 2.9 and must select ID 2, so the value is cut down rather than rounded
    // up.
    layout.ui.setParameterValue ("cmb", 2.9);
    // A full value of 1.0 on a 30-frame needle gives the last frame, 29 = 1.0 times (30 - 1).
    layout.ui.setParameterValue ("ndl", 1.0);
    // On a 4-frame animation, 0.7 times 3 frames gives 2.1, shown as frame 2.
    layout.ui.setParameterValue ("ani", 0.7);
    // On a 5-frame selector, 0.6 times 4 gives 2.4, so index 2; the view must then slide to x =
    // 200, which is two frame widths of 100.
    layout.ui.setParameterValue ("sel", 0.6);
    // An unknown ID must be ignored without effect.
    layout.ui.setParameterValue ("nobody", 1.0);
    layout.ui.setParameterValue ("Tgl", 1.0);                   // IDs are case-sensitive

    EXPECT_DOUBLE_EQ (w.imageKnobs[0]->getValue(), 0.5);
    EXPECT_DOUBLE_EQ (w.imageSliders[0]->getValue(), 10.0);
    EXPECT_DOUBLE_EQ (w.sliders[0]->getValue(), 0.3);
    EXPECT_EQ (w.comboBoxes[0]->getSelectedId(), 2);
    EXPECT_EQ (w.needleMeters[0]->getCurrentFrame(), 29);
    EXPECT_EQ (w.animations[0]->getCurrentFrame(), 2);
    // The toggle keeps the off state from the last loop case, NaN, because "Tgl" matched nothing.
    EXPECT_FALSE (w.toggleButtons[0]->getToggleState());

    // The selector slides to frame 2 after 200 ms and reports nothing.
    auto* selector = w.slideSelectors[0];
    EXPECT_EQ (selector->getCurrentIndex(), 2);
    // Waits up to 3000 ms for the slide to finish at the position of index 2 before it checks that
    // no report was made.
    ASSERT_TRUE (velmora::test::runUntil ([&] { return selector->getViewPositionX() == 200 && ! selector->isSliding(); }, 3000));

    // Extra pumping gives any late report from the finished slide a chance to arrive before the
    // emptiness check.
    velmora::test::pumpFor (100);
    EXPECT_TRUE (layout.reports.empty());
}

TEST_F (PluginUICallbacks, DraggingASliderReportsEveryValueChange)
{
    // Slider range 1 to 50 in whole steps with default 6; the default seeds the comparison of the
    // first report.
    BuiltLayout layout (document (
        "<Parameter ID=\"sld_PrompterTextSpeed\" Type=\"Slider\" PosX=\"0\" PosY=\"10\" Width=\"300\" Height=\"30\" "
        "Min=\"1\" Max=\"50\" Step=\"1\" Default=\"6\"><Slider/></Parameter>", 400, 100));

    auto* slider = layout.ui.getWidgets().sliders[0];
    // The drag runs only inside the slider's bounds minus their rightmost 40 pixels.
    const auto track = slider->getBounds().withTrimmedRight (40);

    // The drag moves from 30 to 200 pixels into that area in 10 steps, so several distinct values
    // can be reported.
    velmora::test::drag (layout.panel(), { track.getX() + 30, 25 }, { track.getX() + 200, 25 }, 10);

    ASSERT_FALSE (layout.reports.empty());
    double previous = 6.0;

    for (auto& [code, id, value] : layout.reports)
    {
        EXPECT_EQ (code, "TEST");
        EXPECT_EQ (id, "sld_PrompterTextSpeed");
        // No two reports in a row carry the same value, and the first differs from the default 6.
        EXPECT_NE (value, previous);   // once per change
        previous = value;
    }

    // The last report must match the value the slider ended on.
    EXPECT_DOUBLE_EQ (std::get<2> (layout.reports.back()), slider->getValue());
}

TEST_F (PluginUICallbacks, PadReportsBothAxesUnderTheirIds)
{
    // One pad widget reports under two separate parameter IDs, one per axis, and not under its own
    // ID "pad".
    BuiltLayout layout (document (
        "<Parameter ID=\"pad\" Type=\"PadXY\" PosX=\"0\" PosY=\"0\" Width=\"200\" Height=\"200\">"
        "<PadXY KnobImage=\"handle.png\" ParameterID_X=\"sld_X\" ParameterID_Y=\"sld_Y\"/></Parameter>"));

    auto* pad = layout.ui.getWidgets().pads[0];
    // Before any input, the pad's X value starts at the middle.
    EXPECT_FLOAT_EQ (pad->getValueX(), 0.5f);

    // A press alone, without movement or release, already yields both axis reports.
    velmora::test::mouseDown (layout.panel(), { 100, 100 });

    ASSERT_EQ (layout.reports.size(), 2u);
    EXPECT_EQ (std::get<1> (layout.reports[0]), "sld_X");
    // Pressing at the pad's centre gives 90/190, about 0.47, not 0.5, so the pad's mapping of the
    // point is not a plain fraction of its 200-pixel width.
    EXPECT_NEAR (std::get<2> (layout.reports[0]), 90.0 / 190.0, 1e-6);
    EXPECT_EQ (std::get<1> (layout.reports[1]), "sld_Y");
    velmora::test::mouseUp (layout.panel(), { 100, 100 });
}

TEST_F (PluginUICallbacks, SlideSelectorReportsFrameOverLastFrame)
{
    BuiltLayout layout (document (
        "<Parameter ID=\"sel\" Type=\"ImgSlideSelector\" PosX=\"0\" PosY=\"0\" Width=\"100\" Height=\"80\">"
        "<ImgSlideSelector SlideImage=\"strip5.png\" Frames=\"5\"/></Parameter>"));

    auto* selector = layout.ui.getWidgets().slideSelectors[0];

    // Each step drags and then moves the view to frame * 100, the frame width, for frames 1 to 4
    // of the 5-frame strip.
    for (int frame = 1; frame < 5; ++frame)
    {
        // What a drag does: the user moves the view.
        selector->mouseDrag (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                               selector, selector, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, true));
        selector->setViewPosition (frame * 100, 0);
    }

    std::vector<double> values;

    for (auto& report : layout.reports)
        values.push_back (std::get<2> (report));

    // Each reported value is the frame over the last frame, 4: 1/4 = 0.25 up to 4/4 = 1.0.
    EXPECT_EQ (values, (std::vector<double> { 0.25, 0.5, 0.75, 1.0 }));
}

TEST_F (PluginUICallbacks, UnsetCallbackDropsEvents)
{
    BuiltLayout layout (document (imageButton ("btn_Play", "Latch", 10)));
    // With no callback the layout has nowhere to report, yet the click must still work and toggle
    // the button.
    layout.ui.parameterCallback = nullptr;

    velmora::test::click (layout.panel(), { 50, 50 });
    EXPECT_TRUE (layout.ui.getWidgets().imageButtons[0]->getToggleState());
}

TEST_F (PluginUICallbacks, KeyboardNotesBecomeMidiMessages)
{
    PluginUI ui;
    std::vector<juce::MidiMessage> messages;
    ui.midiMessageCallback = [&] (const juce::MidiMessage& m) { messages.push_back (m); };

    // Note on and off on channel 1, and note on on channel 16, with velocities 1.0, 0.5 and 0.999.
    ui.handleNoteOn (&ui.getKeyboardState(), 1, 60, 1.0f);
    ui.handleNoteOff (&ui.getKeyboardState(), 1, 60, 0.5f);
    ui.handleNoteOn (&ui.getKeyboardState(), 16, 61, 0.999f);

    ASSERT_EQ (messages.size(), 3u);
    // Standard MIDI status bytes carry the channel in the low nibble, so channel 16 gives 0x9F.
    // Velocity is scaled by 127 and cut down: 0.5 gives 63.5, reported as 63, and 0.999 gives
    // about 126.87, reported as 126.
    const juce::uint8 expected[3][3] = { { 0x90, 60, 127 }, { 0x80, 60, 63 }, { 0x9F, 61, 126 } };

    for (int i = 0; i < 3; ++i)
    {
        ASSERT_EQ (messages[(size_t) i].getRawDataSize(), 3);

        for (int b = 0; b < 3; ++b)
            EXPECT_EQ (messages[(size_t) i].getRawData()[b], expected[i][b]) << i << "," << b;
    }
}

TEST_F (PluginUICallbacks, PathSearchSeesOnlyThePanelOnShow)
{
    // Two panels become two tabs, "First" and "Second", each holding one label.
    BuiltLayout layout ("<Product Width=\"300\" Height=\"200\"><MainWindow>"
                        "<Panel ID=\"a\" Name=\"First\"><Parameter ID=\"lbl_A\" Type=\"Label\" Width=\"50\" Height=\"20\"><Label/></Parameter></Panel>"
                        "<Panel ID=\"b\" Name=\"Second\"><Parameter ID=\"lbl_B\" Type=\"Label\" Width=\"50\" Height=\"20\"><Label/></Parameter></Panel>"
                        "</MainWindow></Product>");

    auto* root = &layout.ui;
    // With no panel given, the search sees only the panel shown at start, so lbl_A is found and
    // lbl_B is not.
    EXPECT_NE (findChildComponentById (root, "lbl_A", nullptr, 0), nullptr);
    EXPECT_EQ (findChildComponentById (root, "lbl_B", nullptr, 0), nullptr);

    auto* second = findTabContentByName (layout.ui.getTabs(), "Second");
    ASSERT_NE (second, nullptr);
    // Passing the second tab's content as the panel makes lbl_B findable, and the result is the
    // same component the label lookup returns.
    EXPECT_EQ (findChildComponentById (root, "lbl_B", second, 0), layout.ui.findLabelById ("lbl_B"));
    // Tab names are matched with case, and an unknown name gives null.
    EXPECT_EQ (findTabContentByName (layout.ui.getTabs(), "second"), nullptr);
    EXPECT_EQ (findTabContentByName (layout.ui.getTabs(), "Third"), nullptr);

    // The label lookup searches every panel.
    EXPECT_NE (layout.ui.findLabelById ("lbl_B"), nullptr);
}

TEST_F (PluginUICallbacks, ButtonsReportTheirToggleStateWhenClicked)
{
    addImage ("logo.png", makeSolid (30, 10, juce::Colour (0xFF00FF00)));

    BuiltLayout layout (document (
        "<Parameter ID=\"toggle_A\" Type=\"ToggleButton\" Label=\"A\" PosX=\"0\" PosY=\"0\" Width=\"100\" Height=\"30\"/>"
        "<Parameter ID=\"btn_Text\" Type=\"TextButton\" Label=\"T\" PosX=\"0\" PosY=\"40\" Width=\"100\" Height=\"30\"><TextButton/></Parameter>"
        "<Parameter ID=\"radio_1\" Type=\"RadioButton\" Label=\"1\" PosX=\"0\" PosY=\"80\" Width=\"100\" Height=\"30\"><RadioButton GroupID=\"7\"/></Parameter>"
        "<Parameter ID=\"radio_2\" Type=\"RadioButton\" Label=\"2\" PosX=\"100\" PosY=\"80\" Width=\"100\" Height=\"30\"><RadioButton GroupID=\"7\"/></Parameter>"
        "<Parameter ID=\"btn_Logo\" Type=\"SingleImgButton\" PosX=\"0\" PosY=\"120\" Width=\"60\" Height=\"20\"><SingleImgButton ButtonImage=\"logo.png\"/></Parameter>"
        "<Parameter ID=\"btn_Dead\" Type=\"SingleImgButton\" PosX=\"0\" PosY=\"150\" Width=\"60\" Height=\"20\"><SingleImgButton ButtonImage=\"logo.png\" Mouse=\"false\"/></Parameter>"));

    // Each click point targets one widget in turn: the toggle twice, then the text button, both
    // radio buttons, the active image button and the one with Mouse="false".
    const juce::Point<int> clicks[] = { { 50, 15 }, { 50, 15 }, { 50, 55 }, { 50, 95 }, { 150, 95 }, { 30, 130 }, { 30, 160 } };

    for (auto& at : clicks)
    {
        velmora::test::click (layout.panel(), at);
        velmora::test::pumpFor (450);
    }

    // The disabled image button at row 150 adds no report, so the list ends with btn_Logo.
    const std::vector<Report> expected {
        { "TEST", "toggle_A", 1.0 },
        { "TEST", "toggle_A", 0.0 },
        { "TEST", "btn_Text", 0.0 },    // a plain push button stays off
        { "TEST", "radio_1", 1.0 },
        { "TEST", "radio_1", 0.0 },     // the group turns the first one off
        { "TEST", "radio_2", 1.0 },
        { "TEST", "btn_Logo", 0.0 },
    };
    EXPECT_EQ (layout.reports, expected);
}
