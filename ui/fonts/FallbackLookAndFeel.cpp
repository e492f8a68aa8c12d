/*
 * Gives labels the framework's default look but a font, via FontFallback::forText, that can draw
 * the label's text.
 */
#include "ui/fonts/FallbackLookAndFeel.h"

#include "ui/fonts/FontFallback.h"

FallbackLookAndFeel::FallbackLookAndFeel() = default;

FallbackLookAndFeel::~FallbackLookAndFeel() = default;

juce::Font FallbackLookAndFeel::getLabelFont (juce::Label& label)
{
    return FontFallback::forText (juce::LookAndFeel_V4::getLabelFont (label), label.getText());
}
