/*
 * Tests the image-strip widgets: first the FilmStrip frame arithmetic on its own, then knobs,
 * sliders, buttons, an XY pad, a needle meter and an animation. Each widget is built from
 * generated strips whose frames have distinct solid colours. Most checks snapshot the component
 * and compare one pixel with the expected frame's colour, so the mapping from value to frame is
 * checked through what is drawn. Mouse tests run inside a desktop window and pump the message loop
 * between gestures.
 */
#include <gtest/gtest.h>

#include "tests/support/DesktopInput.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/BuiltLayout.h"
#include "tests/ui/LayoutFixtures.h"
#include "ui/widgets/ImgAnimation.h"
#include "ui/widgets/ImgRotaryKnob.h"
#include "ui/widgets/ImgToggleButton.h"
#include "ui/widgets/ImgVerticalSlider.h"
#include "ui/widgets/NeedleVuMeter.h"
#include "ui/widgets/OrvPadXY.h"
#include "ui/widgets/SingleFrameImgButton.h"

using LayoutFixtures::makeSolid;
using LayoutFixtures::makeStrip;
using LayoutFixtures::stripColour;

namespace
{
    // With solid-colour frames, the centre pixel of a fresh snapshot shows which frame was drawn.
    juce::Colour centre (juce::Component& c)
    {
        return velmora::test::snapshot (c).getPixelAt (c.getWidth() / 2, c.getHeight() / 2);
    }

    class ImageWidgets : public GuiTest {};
}

TEST (FilmStrip, FramesAreAtLeastOneAndSplitTheImage)
{
    // A frame count of zero is raised to one, so the whole 10-pixel strip is one frame.
    const FilmStrip none (makeStrip (1, 10, 10), 0);
    EXPECT_EQ (none.getNumFrames(), 1);
    EXPECT_EQ (none.getFrameHeight(), 10);

    const FilmStrip vertical (makeStrip (4, 30, 20), 4);
    // Frame 2 of 20-pixel frames starts at y = 2 * 20 = 40.
    EXPECT_EQ (vertical.getFrameArea (2), juce::Rectangle<int> (0, 40, 30, 20));
    // Index 9 is clamped to frame 3, at y = 3 * 20 = 60.
    EXPECT_EQ (vertical.getFrameArea (9), juce::Rectangle<int> (0, 60, 30, 20));   // kept within the strip

    const FilmStrip horizontal (makeStrip (5, 100, 80, true), 5, FilmStrip::Direction::horizontal);
    EXPECT_EQ (horizontal.getFrameWidth(), 100);
    // Horizontal frames step along x: 3 * 100 = 300.
    EXPECT_EQ (horizontal.getFrameArea (3), juce::Rectangle<int> (300, 0, 100, 80));
}

TEST (FilmStrip, FrameForProportionTruncatesAndClamps)
{
    struct Case { double proportion; int frames; int expected; };
    // The frame is the proportion times (frames - 1), truncated: 0.5 * 63 = 31.5 gives 31, 0.6 * 4
    // = 2.4 gives 2, and 0.99 * 1 gives 0. Proportions outside 0 to 1 are clamped, and one frame,
    // zero frames or NaN give 0.
    const Case cases[] = {
        { 0.5, 64, 31 }, { 1.0, 64, 63 }, { 0.0, 64, 0 }, { -0.5, 4, 0 }, { 1.5, 4, 3 },
        { 0.6, 5, 2 }, { 0.99, 2, 0 }, { 0.7, 1, 0 }, { 0.7, 0, 0 },
        { std::numeric_limits<double>::quiet_NaN(), 10, 0 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.proportion) + " of " + juce::String (c.frames));
        EXPECT_EQ (FilmStrip::frameForProportion (c.proportion, c.frames), c.expected);
    }
}

TEST_F (ImageWidgets, KnobShowsTheFrameOfItsValue)
{
    ImgRotaryKnob knob (makeStrip (64, 20, 20), 64);
    knob.setSize (20, 20);

    struct Case { double value; int frame; };
    const Case cases[] = { { 0.0, 0 }, { 0.5, 31 }, { 1.0, 63 } };

    for (auto& c : cases)
    {
        // Each value is set silently, so the drawn frame must follow the value itself and not a
        // notification.
        knob.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (centre (knob), stripColour (c.frame)) << c.value;
        EXPECT_EQ (knob.getCurrentFrame(), c.frame);
    }

    // The knob shows no number for a value, only its suffix once one is set.
    EXPECT_TRUE (knob.getTextFromValue (0.5).isEmpty());
    knob.setTextValueSuffix (" dB");
    EXPECT_EQ (knob.getTextFromValue (0.5), " dB");

    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (knob.getMouseDragSensitivity(), 128);
}

TEST_F (ImageWidgets, DisabledKnobIsDrawnFaint)
{
    juce::Component parent;
    parent.setSize (20, 20);
    ImgRotaryKnob knob (makeStrip (2, 20, 20), 2);
    knob.setSize (20, 20);
    parent.addAndMakeVisible (knob);
    parent.setEnabled (false);

    const auto pixel = velmora::test::snapshot (knob).getPixelAt (10, 10);
    // Under a disabled parent the knob paints at about a fifth of full alpha, 0.2 * 255 = 51.
    EXPECT_NEAR (pixel.getAlpha(), 51, 3);
}

TEST_F (ImageWidgets, KnobWithAnEmptyRangeShowsTheFirstFrameAndStaysThere)
{
    // A layout's empty range (Min equal to Max) reaches the framework as a range it can hold.
    LayoutFixtures::addImage ("knob-64.png", makeStrip (64, 20, 20));
    BuiltLayout layout (LayoutFixtures::document (
        "<Parameter ID=\"knob\" Type=\"ImgKnob\" Width=\"64\" Height=\"64\" Min=\"3\" Max=\"3\" Default=\"7\">"
        "<ImgKnob KnobImage=\"knob-64.png\" Frames=\"64\"/></Parameter>"));
    auto* knob = layout.find<ImgRotaryKnob> ("knob");
    ASSERT_NE (knob, nullptr);
    // Default 7 lies outside the empty 3-to-3 range, so the value stays 3, frame 0 is shown and
    // the knob takes no mouse clicks.
    EXPECT_EQ (knob->getValue(), 3.0);
    EXPECT_EQ (knob->getCurrentFrame(), 0);
    bool clicks = true, childClicks = true;
    knob->getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
}

TEST_F (ImageWidgets, SliderThumbTravelsFromBottomToTop)
{
    ImgVerticalSlider slider;
    slider.setSize (20, 120);
    slider.setThumbImage (makeSolid (20, 20, juce::Colour (0xFFFF0000)));
    slider.setBackgroundImage (makeSolid (20, 120, juce::Colour (0xFF0000FF)));
    slider.setRange (0.0, 10.0);

    // Travel is the 120-pixel height less the 20-pixel thumb, 100, and the same number is used as
    // the drag sensitivity.
    EXPECT_EQ (slider.getTravel(), 100);
    EXPECT_EQ (slider.getMouseDragSensitivity(), 100);

    struct Case { double value; int thumbTop; };
    // The thumb top is travel * (1 - value / 10): a value of 5 gives 50, and 0 gives 100 at the
    // bottom.
    const Case cases[] = { { 0.0, 100 }, { 5.0, 50 }, { 10.0, 0 } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        slider.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (slider.getThumbY(), c.thumbTop);

        const auto image = velmora::test::snapshot (slider);
        EXPECT_TRUE (velmora::test::areaHasColour (image, { 0, c.thumbTop, 20, 20 }, juce::Colour (0xFFFF0000)));
        // Picks a 20-pixel area the thumb cannot cover: the top when the thumb sits low, the
        // bottom when it sits at 0.
        const auto outside = c.thumbTop >= 20 ? juce::Rectangle<int> (0, 0, 20, 20) : juce::Rectangle<int> (0, 100, 20, 20);
        EXPECT_TRUE (velmora::test::areaHasColour (image, outside, juce::Colour (0xFF0000FF)));
    }

    slider.setValue (5.0, juce::dontSendNotification);
    slider.setThumbImage ({});   // an invalid image changes nothing
    EXPECT_EQ (slider.getTravel(), 100);
}

TEST_F (ImageWidgets, SliderDoubleClickReturnsToItsValueEvenWhenDisabled)
{
    ImgVerticalSlider slider;
    slider.setSize (20, 120);
    slider.setDoubleClickReturnValue (true, 0.25);
    slider.setValue (0.9);
    slider.setEnabled (false);

    int changes = 0;
    slider.onValueChange = [&] { ++changes; };
    // A hand-built event with click count 2, passed straight to the handler.
    slider.mouseDoubleClick (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                               0.0f, &slider, &slider, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 2, false));
    // The value resets at once, even though the slider is disabled.
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.25);
    EXPECT_TRUE (velmora::test::runUntil ([&] { return changes == 1; }, 1000));   // notified asynchronously
}

TEST_F (ImageWidgets, ToggleButtonFramesAtRestAndWhilePressed)
{
    struct Case { const char* name; int frames; bool latching, reversed; int rest; int pressed; int afterClick; };
    // Momentary buttons show frame 1 while held (frame 0 when reversed) and go back on release.
    // Latching buttons step to their next state on release and use a pressed frame only when a
    // third frame exists.
    const Case cases[] = {
        { "momentary",               2, false, false, 0, 1, 0 },
        { "momentary reversed",      2, false, true,  1, 0, 1 },
        { "latching 2 frames",       2, true,  false, 0, 0, 1 },    // no pressed frame
        { "latching 3 frames",       3, true,  false, 0, 1, 2 },
        { "latching reversed",       2, true,  true,  1, 1, 0 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ImgToggleButton button (makeStrip (c.frames, 40, 40), c.frames, c.latching, c.reversed);
        // The bounds are one 40 by 40 frame, not the whole strip.
        EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (0, 0, 40, 40));   // one frame
        velmora::test::DesktopWindow window (button);

        EXPECT_EQ (centre (button), stripColour (c.rest));
        EXPECT_EQ (centre (button), stripColour (c.rest));   // however often it is repainted

        velmora::test::mouseDown (button, { 20, 20 });
        EXPECT_EQ (centre (button), stripColour (c.pressed));

        velmora::test::mouseUp (button, { 20, 20 });
        EXPECT_EQ (centre (button), stripColour (c.afterClick));
        velmora::test::pumpFor (450);
    }
}

TEST_F (ImageWidgets, MomentaryButtonsAlwaysHaveTwoFrames)
{
    ImgToggleButton momentary (makeStrip (5, 40, 40), 5, false, false);
    EXPECT_EQ (momentary.getStrip().getNumFrames(), 2);
    // Five 40-pixel frames read as two make each frame 200 / 2 = 100 pixels tall, and that sets
    // the bounds.
    EXPECT_EQ (momentary.getBounds(), juce::Rectangle<int> (0, 0, 40, 100));

    ImgToggleButton latching (makeStrip (5, 40, 40), 5, true, false);
    EXPECT_EQ (latching.getStrip().getNumFrames(), 5);
}

TEST_F (ImageWidgets, MomentaryButtonReportsAReleaseOutsideItsBounds)
{
    juce::Component host;
    host.setSize (200, 100);
    ImgToggleButton button (makeStrip (2, 40, 40), 2, false, false);
    host.addAndMakeVisible (button);
    velmora::test::DesktopWindow window (host);

    int clicks = 0, ups = 0, listened = 0, rightClicks = 0;
    button.onClick = [&] { ++clicks; };
    button.onMouseUp = [&] (const juce::MouseEvent&) { ++ups; };
    button.onRightClick = [&] (const juce::MouseEvent&) { ++rightClicks; };

    struct Listener : juce::Button::Listener
    {
        int& count;
        explicit Listener (int& c) : count (c) {}
        void buttonClicked (juce::Button*) override { ++count; }
    } listener (listened);
    button.addListener (&listener);

    velmora::test::mouseDown (host, { 20, 20 });
    velmora::test::mouseDragTo (host, { 150, 80 });
    // The release at (150, 80) lies outside the 40-pixel button that was pressed at (20, 20), yet
    // it still counts.
    velmora::test::mouseUp (host, { 150, 80 });

    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (ups, 1);
    EXPECT_EQ (listened, 0);     // a momentary button reports through onClick only

    velmora::test::pumpFor (450);
    // A right click goes only to onRightClick, leaving the other counts as they were.
    velmora::test::click (host, { 20, 20 }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (rightClicks, 1);
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (ups, 1);
    // The listener is declared after the button and so destroyed first; removing it keeps the
    // button from holding a pointer to it.
    button.removeListener (&listener);
}

TEST_F (ImageWidgets, SingleImageButtonClicksWithoutDragAtItsOpacity)
{
    juce::Component host;
    host.setSize (100, 100);
    host.setOpaque (false);
    SingleFrameImgButton button (makeSolid (10, 10, juce::Colour (0xFF00FF00)), 0.5f);
    button.setBounds (0, 0, 60, 30);
    host.addAndMakeVisible (button);
    velmora::test::DesktopWindow window (host);

    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    velmora::test::click (host, { 30, 15 });
    velmora::test::pumpFor (450);
    velmora::test::drag (host, { 30, 15 }, { 50, 25 });
    velmora::test::pumpFor (450);
    velmora::test::click (host, { 30, 15 }, juce::ModifierKeys::rightButtonModifier);
    // Of the left click, the drag and the right click, only the drag is not counted, which makes
    // 2.
    EXPECT_EQ (clicks, 2);

    // A slow click, held still, is a click too.
    velmora::test::pumpFor (450);
    velmora::test::mouseDown (host, { 30, 15 });
    velmora::test::pumpFor (450);
    velmora::test::mouseUp (host, { 30, 15 });
    EXPECT_EQ (clicks, 3);
    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    // Scaled to its whole bounds at half opacity.
    const auto pixel = velmora::test::snapshot (button).getPixelAt (55, 25);
    EXPECT_NEAR (pixel.getAlpha(), 128, 3);
    EXPECT_EQ (pixel.getGreen(), 255);
}

TEST_F (ImageWidgets, PadKeepsItsHandleWithinTheMarginsAndReports)
{
    OrvPadXY pad ({}, makeSolid (20, 20, juce::Colour (0xFF0000FF)), 0, 0);
    pad.setSize (200, 200);
    velmora::test::DesktopWindow window (pad);

    std::vector<std::pair<float, float>> values;
    int mouseCalls = 0;
    pad.onValueChanged = [&] (float x, float y) { values.emplace_back (x, y); };
    pad.onMouse = [&] (const juce::MouseEvent&) { ++mouseCalls; };

    velmora::test::mouseDown (pad, { 100, 100 });
    ASSERT_EQ (values.size(), 1u);
    // Here the handle's x spans 0 to 190. A press at 100 puts it at 100 - 10 = 90 and reports 90 /
    // 190 on both axes.
    EXPECT_NEAR (values[0].first, 90.0f / 190.0f, 1e-6f);
    EXPECT_NEAR (values[0].second, 90.0f / 190.0f, 1e-6f);
    EXPECT_EQ (pad.getHandlePosition(), juce::Point<int> (90, 90));

    velmora::test::mouseDragTo (pad, { 500, -40 });
    // The drag to (500, -40) is clamped to the edges, at (190, 0).
    EXPECT_EQ (pad.getHandlePosition(), juce::Point<int> (190, 0));
    EXPECT_FLOAT_EQ (values.back().first, 1.0f);
    EXPECT_FLOAT_EQ (values.back().second, 0.0f);

    velmora::test::mouseUp (pad, { 500, -40 });
    // Press, drag and release each report a value, but onMouse is called only for the press and
    // the release.
    EXPECT_EQ (values.size(), 3u);
    EXPECT_EQ (mouseCalls, 2);   // press and release, not the drag

    // The 20-pixel handle is drawn from its clamped position, so the columns 190 to 199 are blue.
    EXPECT_TRUE (velmora::test::areaHasColour (velmora::test::snapshot (pad), { 190, 0, 10, 20 }, juce::Colour (0xFF0000FF)));

    pad.setValues (0.5f, 0.25f);
    EXPECT_EQ (values.size(), 3u);
    // setValues moves the handle without reporting: 0.5 * 190 = 95, and 0.25 * 190 = 47.5, which
    // is drawn at 47.
    EXPECT_EQ (pad.getHandlePosition(), juce::Point<int> (95, 47));
}

TEST_F (ImageWidgets, PadMarginsAndAPadWithoutRoom)
{
    OrvPadXY pad ({}, makeSolid (20, 20, juce::Colour (0xFF0000FF)), 10, 5);
    pad.setSize (200, 100);
    velmora::test::DesktopWindow window (pad);

    velmora::test::mouseDown (pad, { 0, 0 });
    // The 10 and 5 margins are the handle's lowest position, so a press at the corner gives value
    // 0.
    EXPECT_EQ (pad.getHandlePosition(), juce::Point<int> (10, 5));
    EXPECT_FLOAT_EQ (pad.getValueX(), 0.0f);
    velmora::test::mouseUp (pad, { 0, 0 });

    // No room to move: the values stay finite.
    OrvPadXY tiny ({}, makeSolid (20, 20, juce::Colour (0xFF0000FF)), 0, 0);
    tiny.setSize (10, 10);
    // The second window sits at (300, 40), so the two pads are not under the same mouse point.
    velmora::test::DesktopWindow tinyWindow (tiny, { 300, 40 });
    velmora::test::mouseDown (tiny, { 5, 5 });
    EXPECT_TRUE (std::isfinite (tiny.getValueX()));
    EXPECT_TRUE (std::isfinite (tiny.getValueY()));
    velmora::test::mouseUp (tiny, { 5, 5 });
}

TEST_F (ImageWidgets, NeedleMeterShowsTheFrameOfItsLevel)
{
    NeedleVuMeter meter (makeSolid (40, 40, juce::Colour (0xFF101010)), makeStrip (30, 40, 20), 30);
    meter.setSize (40, 40);

    struct Case { float level; int frame; };
    // The frame is the level times 29, truncated and clamped: 0.5 gives 14.5, so 14; 2.0 clamps to
    // 29 and -1.0 to 0.
    const Case cases[] = { { 0.0f, 0 }, { 1.0f, 29 }, { 0.5f, 14 }, { 2.0f, 29 }, { -1.0f, 0 } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        meter.setLevel (c.level);
        EXPECT_EQ (meter.getCurrentFrame(), c.frame);
        const auto image = velmora::test::snapshot (meter);
        // The 20-pixel needle frame covers the top half, so (20, 10) shows the frame.
        EXPECT_EQ (image.getPixelAt (20, 10), stripColour (c.frame));
        EXPECT_EQ (image.getPixelAt (20, 30), juce::Colour (0xFF101010));   // background below the needle
    }
}

TEST_F (ImageWidgets, AnimationClampsItsFrameAndIsBlackWithoutAStrip)
{
    ImgAnimation animation (makeStrip (4, 30, 30), 4);
    animation.setSize (30, 30);

    struct Case { float value; int frame; };
    // The stored value keeps out-of-range input, but the frame is clamped: 0.4 * 3 = 1.2 gives 1,
    // 0.7 * 3 = 2.1 gives 2, and 7.0 gives 3.
    const Case cases[] = { { -0.5f, 0 }, { 0.4f, 1 }, { 0.7f, 2 }, { 1.0f, 3 }, { 7.0f, 3 } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        animation.setValue (c.value);
        EXPECT_FLOAT_EQ (animation.getValue(), c.value);
        EXPECT_EQ (centre (animation), stripColour (c.frame));
    }

    // With no image and zero frames, the animation still paints, filling itself with opaque black.
    ImgAnimation empty ({}, 0);
    empty.setSize (10, 10);
    empty.setValue (0.5f);
    EXPECT_EQ (centre (empty), juce::Colour (0xFF000000));
}
