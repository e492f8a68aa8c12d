/*
 * A slider drawn from a film strip; paint derives the frame from the value's place in the current
 * range, so a later setRange still spans every frame.
 */
#include "ui/widgets/ImgRotaryKnob.h"

ImgRotaryKnob::ImgRotaryKnob (const juce::Image& image, int frames)
    : strip (image, frames)
{
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setRange (0.0, 1.0);
    setMouseDragSensitivity (128);
    setSliderSnapsToMousePosition (false);
}

ImgRotaryKnob::~ImgRotaryKnob() = default;

void ImgRotaryKnob::paint (juce::Graphics& g)
{
    if (! isEnabled())
        g.setOpacity (0.2f);

    const auto span = getMaximum() - getMinimum();
    // An empty range, maximum equal to minimum, shows frame 0 instead of dividing by zero.
    const auto proportion = span > 0.0 ? (getValue() - getMinimum()) / span : 0.0;
    currentFrame = FilmStrip::frameForProportion (proportion, strip.getNumFrames());
    strip.drawFrame (g, currentFrame, 0, 0);
}

juce::String ImgRotaryKnob::getTextFromValue (double)
{
    return getTextValueSuffix();
}
