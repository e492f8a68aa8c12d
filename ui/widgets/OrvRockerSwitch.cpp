/*
 * Draws a toggle button as an outlined bar switchWidth wide with the current caption on its lit
 * half, and flips the state itself on mouse release.
 */
#include "ui/widgets/OrvRockerSwitch.h"

#include "ui/fonts/FontFallback.h"

OrvRockerSwitch::OrvRockerSwitch (const juce::String& buttonName)
    : juce::ToggleButton (buttonName)
{
}

OrvRockerSwitch::~OrvRockerSwitch() = default;

void OrvRockerSwitch::setLabels (const juce::String& offText, const juce::String& onText)
{
    offLabel = offText;
    onLabel = onText;
    repaint();
}

float OrvRockerSwitch::getCaptionHeight() const
{
    // Height 12 gives 9; from height 20 upwards the cap of 15 holds.
    return juce::jmin ((float) getHeight() * 0.75f, 15.0f);
}

void OrvRockerSwitch::mouseUp (const juce::MouseEvent& e)
{
    // The framework's release handling is left out on purpose: the switch flips on release
    // wherever the pointer is.
    if (e.mods.isRightButtonDown())
        return;

    // Sync notification: listeners have run before mouseUp returns.
    setToggleState (! getToggleState(), juce::sendNotificationSync);
}

void OrvRockerSwitch::paintButton (juce::Graphics& g, bool, bool)
{
    const auto height = getHeight();
    const juce::Colour lit (0xFFA0A0A0);

    // A disabled switch is drawn at half opacity.
    const auto alpha = isEnabled() ? 1.0f : 0.5f;

    const auto& caption = getToggleState() ? onLabel : offLabel;
    // The face is chosen to cover the caption's characters; jmax keeps the size from going
    // negative.
    g.setFont (FontFallback::forText (juce::Font (juce::jmax (0.0f, getCaptionHeight())), caption));
    g.setColour (lit.withMultipliedAlpha (alpha));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) switchWidth, (float) height), 1.0f);

    // With switchWidth 80, on lights x 40..80 and off lights x 0..40.
    const auto half = getToggleState() ? juce::Rectangle<int> (switchWidth / 2, 0, switchWidth / 2, height)
                                       : juce::Rectangle<int> (0, 0, switchWidth / 2, height);
    g.setColour (lit.withMultipliedAlpha (alpha));
    g.fillRect (half);
    g.setColour (juce::Colour (0xFF000000).withMultipliedAlpha (alpha));
    // Black caption on the lit half, shortened with an ellipsis if it does not fit.
    g.drawText (caption, half, juce::Justification::centred, true);
}
