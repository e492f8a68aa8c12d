#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A rotary knob drawn as a shaded disc with a ring, a pointer and an optional text inside.
    Message thread only.
*/
class OrvCustomKnob : public juce::Slider
{
public:
    /** Rotary, dragged horizontally and vertically, no text box, 256 pixels for the full range;
        disc 0xFF404040, ring 0xFF606060, pointer 0xFFABAB2A.
    */
    explicit OrvCustomKnob (const juce::String& knobName);
    ~OrvCustomKnob() override;

    /** The text drawn inside the disc. */
    void setInnerLabel (const juce::String& text);

    /** A colour of the knob's own look-and-feel: Slider::backgroundColourId (disc),
        Slider::textBoxOutlineColourId (ring), Slider::thumbColourId (pointer).
    */
    void setKnobColour (int colourId, juce::Colour colour);

    class MyKnobLF : public juce::LookAndFeel_V4
    {
    public:
        MyKnobLF();
        ~MyKnobLF() override;

        void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

        juce::String innerLabel;

    private:
        /** The colour the look-and-feel holds, or opaque black. */
        juce::Colour colourOrBlack (int colourId) const;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyKnobLF)
    };

private:
    MyKnobLF knobLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvCustomKnob)
};
