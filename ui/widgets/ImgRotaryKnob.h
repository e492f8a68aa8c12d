#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/widgets/FilmStrip.h"

/** A rotary knob drawn from a film strip: the frame follows the value's place in the range.
    Driven by horizontal and vertical drags; shows no number. Message thread only.
*/
class ImgRotaryKnob : public juce::Slider
{
public:
    /** Range 0..1, no text box, 128 pixels of drag for the full range. */
    ImgRotaryKnob (const juce::Image& strip, int frames);
    ~ImgRotaryKnob() override;

    /** The frame the knob showed at its last paint. */
    int getCurrentFrame() const noexcept { return currentFrame; }
    const FilmStrip& getStrip() const noexcept { return strip; }

    void paint (juce::Graphics& g) override;

    /** Only the text-value suffix: the value is never shown as a number. */
    juce::String getTextFromValue (double value) override;

private:
    FilmStrip strip;
    int currentFrame = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgRotaryKnob)
};
