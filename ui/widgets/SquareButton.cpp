/*
 * A flat rounded button painted from its own state. mouseUp decides what counts as a click,
 * toggles state in mode 0 and reports through onMouseClick; paintButton picks the colours and
 * caption from that state. state is an int of its own that changes only in mouseUp.
 */
#include "ui/widgets/SquareButton.h"

#include "ui/widgets/PointerTravel.h"

SquareButton::SquareButton (const juce::String& name, int newMode)
    : juce::Button (name), onText (name), offText (name)
{
    setButtonText (name);
    setMode (newMode);
}

SquareButton::~SquareButton() = default;

void SquareButton::setMode (int newMode)
{
    mode = newMode;

    if (mode == 1)
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void SquareButton::setCellButtonText (const juce::String& newOffText, const juce::String& onTextOrEmpty)
{
    offText = newOffText;
    // An empty on-caption falls back to the off-caption, so toggling shows the same text.
    onText = onTextOrEmpty.isNotEmpty() ? onTextOrEmpty : newOffText;
    repaint();
}

void SquareButton::setIcon (const juce::Image& newIcon)
{
    icon = newIcon;
    repaint();
}

void SquareButton::mouseUp (const juce::MouseEvent& event)
{
    // The framework's own release handling (which would fire onClick) is deliberately not called.
    if (! isEnabled() || PointerTravel::movedSincePress (event))
        return;

    // Mode 1 leaves state at 0, so a push button always paints as off.
    if (mode == 0)
        state = state == 0 ? 1 : 0;

    if (onMouseClick != nullptr)
        onMouseClick (event);

    // Repaints itself, since the framework's release handling is not called here.
    repaint();
}

void SquareButton::paintButton (juce::Graphics& g, bool, bool)
{
    const bool on = state != 0;
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (juce::Colour (on ? 0xFFFFFAFAu : 0xFF404244u));
    g.fillRoundedRectangle (bounds, 2.0f);

    if (icon.isValid())
    {
        // The icon is fitted into a square as wide as the shorter side, at the top-left corner; a
        // 40 × 20 button gets a 20 × 20 icon at x 0.
        const auto side = (float) juce::jmin (getWidth(), getHeight());
        g.drawImage (icon, juce::Rectangle<float> (0.0f, 0.0f, side, side), juce::RectanglePlacement::centred);
    }

    if (! isEnabled())
        g.setColour (juce::Colour (0xFF808080));
    else
        g.setColour (juce::Colour (on ? 0xFF000000u : 0xFFFFFFFFu));

    // Text height is 60 % of the button height, capped at 14: a 20 px button gets 12, and a 30 px
    // button gets 14.
    g.setFont (juce::jmin (0.6f * (float) getHeight(), 14.0f));
    g.drawFittedText (on ? onText : offText, getLocalBounds(), juce::Justification::centred, 1);
}
