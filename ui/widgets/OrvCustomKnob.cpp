/*
 * Draws a rotary knob through its own look-and-feel: a shadowed disc, the inner label, a ring and
 * a pointer rotated by the slider position. The knob installs that look-and-feel in its
 * constructor and removes it in the destructor. Its label and colours live in the look-and-feel,
 * so the setters change them there and repaint.
 */
#include "ui/widgets/OrvCustomKnob.h"

#include "ui/fonts/FontFallback.h"

#include <cmath>

OrvCustomKnob::MyKnobLF::MyKnobLF() = default;
OrvCustomKnob::MyKnobLF::~MyKnobLF() = default;

juce::Colour OrvCustomKnob::MyKnobLF::colourOrBlack (int colourId) const
{
    return isColourSpecified (colourId) ? findColour (colourId) : juce::Colour (0xFF000000);
}

void OrvCustomKnob::MyKnobLF::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                float sliderPosProportional, float rotaryStartAngle,
                                                float rotaryEndAngle, juce::Slider&)
{
    // The radius is half the smaller side less 4: a 100 × 80 area gives 36. A side of 8 or less
    // gives no radius and nothing is drawn.
    const auto radius = (float) (juce::jmin (height / 2, width / 2) - 4);
    const auto centreX = (float) x + (float) width * 0.5f;
    const auto centreY = (float) y + (float) height * 0.5f;

    if (radius <= 0.0f)
        return;

    const juce::Rectangle<float> disc (centreX - radius, centreY - radius, radius * 2.0f, radius * 2.0f);

    juce::Path discPath;
    discPath.addEllipse (disc);
    // The shadow is offset by 2 pixels right and down and drawn first, so the disc covers all but
    // its edge.
    juce::DropShadow (juce::Colour (0x80000000), 10, { 2, 2 }).drawForPath (g, discPath);

    g.setColour (colourOrBlack (juce::Slider::backgroundColourId));
    g.fillEllipse (disc);

    g.setColour (colourOrBlack (juce::Slider::textBoxTextColourId));
    g.setFont (FontFallback::forText (juce::Font (12.0f), innerLabel));
    g.drawText (innerLabel, juce::Rectangle<int> ((int) disc.getX(), (int) disc.getY(),
                                                  (int) disc.getWidth(), (int) disc.getHeight()),
                juce::Justification::centred, true);

    g.setColour (colourOrBlack (juce::Slider::textBoxOutlineColourId));
    g.drawEllipse (disc, 1.0f);

    // A position that is not finite counts as 0, which leaves the pointer at the start angle.
    const auto proportion = std::isfinite (sliderPosProportional) ? sliderPosProportional : 0.0f;
    const auto angle = rotaryStartAngle + proportion * (rotaryEndAngle - rotaryStartAngle);

    juce::Path pointer;
    // The pointer is a 3-pixel bar from the rim inward over 30% of the radius, made upright about
    // the origin, then rotated and moved to the centre.
    pointer.addRectangle (-1.5f, -radius, 3.0f, radius * 0.3f);
    pointer.applyTransform (juce::AffineTransform::rotation (angle).translated (centreX, centreY));
    g.setColour (colourOrBlack (juce::Slider::thumbColourId));
    g.fillPath (pointer);
}

//==============================================================================
OrvCustomKnob::OrvCustomKnob (const juce::String& knobName)
    : juce::Slider (knobName)
{
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setMouseDragSensitivity (256);

    // These colours go into the knob's own look-and-feel, which drawRotarySlider reads back
    // through colourOrBlack.
    knobLookAndFeel.setColour (juce::Slider::backgroundColourId, juce::Colour (0xFF404040));
    knobLookAndFeel.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xFF606060));
    knobLookAndFeel.setColour (juce::Slider::thumbColourId, juce::Colour (0xFFABAB2A));
    setLookAndFeel (&knobLookAndFeel);
}

OrvCustomKnob::~OrvCustomKnob()
{
    // The look-and-feel member is destroyed before the Slider base, so the slider must stop using
    // it first.
    setLookAndFeel (nullptr);
}

void OrvCustomKnob::setInnerLabel (const juce::String& text)
{
    // The label lives in the look-and-feel, which is where drawRotarySlider reads it.
    knobLookAndFeel.innerLabel = text;
    repaint();
}

void OrvCustomKnob::setKnobColour (int colourId, juce::Colour colour)
{
    knobLookAndFeel.setColour (colourId, colour);
    repaint();
}
