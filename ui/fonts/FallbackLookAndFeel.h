#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The framework's look, except that a label is drawn (and edited) in a font that has the glyphs
    of its text: a face that is not installed resolves to the default sans face, and a text its
    face cannot draw (a Japanese cue name in the default face) goes to an installed face that
    can (FontFallback::forText). Message thread, like every look-and-feel.
*/
class FallbackLookAndFeel : public juce::LookAndFeel_V4
{
public:
    FallbackLookAndFeel();
    ~FallbackLookAndFeel() override;

    juce::Font getLabelFont (juce::Label& label) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FallbackLookAndFeel)
};
