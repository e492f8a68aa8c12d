/*
 * Draws a horizontal slider as a bar with a thumb whose position is derived from the value. In
 * mobile style the first drag movement past 2 pixels decides the gesture. A vertical one is
 * ignored for its whole length, while a horizontal one sets the viewport-ignore flag and moves the
 * slider. mouseUp clears the flag and the decision for the next drag.
 */
#include "ui/widgets/OrvCustomSlider.h"

#include <cmath>

OrvCustomSlider::OrvCustomSlider (int width, int height, bool isMobileStyle)
    : juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox),
      mobileStyle (isMobileStyle),
      barWidth (width),
      thumbWidth (height - 4)
{
    // The thumb is 4 pixels less than the height, which leaves a 2-pixel margin above and below.
    setSize (juce::jmax (0, width), juce::jmax (0, height));
    setSliderSnapsToMousePosition (false);
    setScrollWheelEnabled (false);
}

OrvCustomSlider::~OrvCustomSlider() = default;

void OrvCustomSlider::setSliderColour (juce::Colour newColour)
{
    colour = newColour;
    repaint();
}

float OrvCustomSlider::getThumbX() const
{
    // The thumb travels over the range from its minimum, so a range that does not start at 0
    // still fills the bar; a range without length keeps the thumb at the start.
    const auto length = getMaximum() - getMinimum();
    // With a range of 10 to 20 and a value of 15 the proportion is 0.5. A 200-pixel bar with a
    // 26-pixel thumb then gives (200 - 26 - 4) × 0.5 + 2 = 87.
    const auto proportion = length > 0.0 ? (float) ((getValue() - getMinimum()) / length) : 0.0f;
    const auto safe = std::isfinite (proportion) ? juce::jlimit (0.0f, 1.0f, proportion) : 0.0f;
    return (float) (barWidth - thumbWidth - 4) * safe + 2.0f;
}

void OrvCustomSlider::mouseDrag (const juce::MouseEvent& e)
{
    // Vertical travel is tested first, so a move past 2 pixels both ways counts as vertical.
    if (mobileStyle && dragDirection == undecided)
    {
        const auto dy = (int) std::lround (e.position.y - e.mouseDownPosition.y);
        const auto dx = (int) std::lround (e.position.x - e.mouseDownPosition.x);

        if (std::abs (dy) > dragThreshold)
        {
            dragDirection = vertical;
            return;
        }

        if (std::abs (dx) <= dragThreshold)
            return;

        dragDirection = horizontal;
        // The enclosing viewport is told to stop drag-scrolling, so the rest of the drag moves
        // only the slider.
        setViewportIgnoreDragFlag (true);
    }

    if (mobileStyle && dragDirection == vertical)
        return;

    // A disabled slider ignores drags, but its releases still reach the base class.
    if (isEnabled())
        juce::Slider::mouseDrag (e);
}

void OrvCustomSlider::mouseUp (const juce::MouseEvent& e)
{
    if (mobileStyle)
    {
        // The flag and decision are reset on every release, so each drag decides afresh.
        setViewportIgnoreDragFlag (false);
        dragDirection = undecided;
    }

    juce::Slider::mouseUp (e);
}

void OrvCustomSlider::paint (juce::Graphics& g)
{
    // Each channel is divided by 4 in integers: the default grey's 0xA0 (160) becomes 40, alpha
    // kept.
    const auto quarter = [] (juce::uint8 v) { return (juce::uint8) (v / 2 / 2); };
    const auto barColour = juce::Colour (quarter (colour.getRed()), quarter (colour.getGreen()),
                                         quarter (colour.getBlue()), colour.getAlpha());
    const auto height = (float) getHeight();
    const juce::Rectangle<float> bar (0.0f, 0.0f, (float) barWidth, height);

    g.setColour (barColour);
    g.fillRoundedRectangle (bar, 5.0f);

    g.setColour (colour);

    // No thumb is drawn for a thumb width of 0 or less or for a height of 4 or less.
    if (thumbWidth > 0 && height > 4.0f)
        g.fillRoundedRectangle (getThumbX(), 2.0f, (float) thumbWidth, height - 4.0f, 5.0f);

    // The outline is drawn last, over the thumb.
    g.drawRoundedRectangle (bar, 5.0f, 1.0f);
}
