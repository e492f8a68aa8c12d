/*
 * Maps a pointer to two values and back: moveHandleTo centres the handle image on the pointer,
 * clamps it between each margin and limitX/limitY, and derives the values from that clamped pixel
 * position with valueFor; setValues goes the other way through handleFor. Press, drag and release
 * all pass through moveHandleTo, so each one reports.
 */
#include "ui/widgets/OrvPadXY.h"

namespace
{
    // A pad with no room to move reads the start of the range instead of dividing by zero.
    float valueFor (int handle, int margin, int limit, float rangeMin, float rangeMax)
    {
        const auto room = limit - margin;

        if (room <= 0)
            return rangeMin;

        // Margin 10, limit 110, handle 60: 50 × 1 / 100 + 0 = 0.5.
        return (float) (handle - margin) * (rangeMax - rangeMin) / (float) room + rangeMin;
    }

    // Inverse of valueFor, truncated: value 0.5 with margin 10 and limit 110 gives 60.
    int handleFor (float value, int margin, int limit, float rangeMin, float rangeMax)
    {
        const auto span = rangeMax - rangeMin;

        if (span <= 0.0f)
            return margin;

        return (int) ((float) (limit - margin) * (value - rangeMin) / span + (float) margin);
    }
}

OrvPadXY::OrvPadXY (const juce::Image& background, const juce::Image& handle, int newMarginX, int newMarginY)
    : backgroundImage (background), handleImage (handle), marginX (newMarginX), marginY (newMarginY)
{
    if (handleImage.isValid())
        handleBounds = { 0, 0, handleImage.getWidth(), handleImage.getHeight() };

    // With no size yet, value 0 still lands on the margins: (limit − margin) × 0 + margin.
    setValues (0.0f, 0.0f);
}

OrvPadXY::~OrvPadXY() = default;

int OrvPadXY::limitX() const
{
    // Width 200, margin 10, handle 20 wide: 200 − 20 − 10 = 170, the largest left edge allowed.
    return getWidth() - 2 * marginX - handleBounds.getWidth() / 2;
}

int OrvPadXY::limitY() const
{
    return getHeight() - 2 * marginY - handleBounds.getHeight() / 2;
}

void OrvPadXY::setValues (float x, float y)
{
    valueX = x;
    valueY = y;
    handleX = handleFor (x, marginX, limitX(), rangeMin, rangeMax);
    handleY = handleFor (y, marginY, limitY(), rangeMin, rangeMax);
    repaint();
}

void OrvPadXY::moveHandleTo (juce::Point<int> mouse)
{
    const auto maxX = limitX();
    const auto maxY = limitY();

    handleX = mouse.x - handleBounds.getWidth() / 2;
    handleY = mouse.y - handleBounds.getHeight() / 2;

    if (handleX < marginX)      handleX = marginX;
    else if (handleX > maxX)    handleX = maxX;

    if (handleY < marginY)      handleY = marginY;
    else if (handleY > maxY)    handleY = maxY;

    repaint();

    valueX = valueFor (handleX, marginX, maxX, rangeMin, rangeMax);
    valueY = valueFor (handleY, marginY, maxY, rangeMin, rangeMax);

    if (onValueChanged != nullptr)
        onValueChanged (valueX, valueY);
}

void OrvPadXY::mouseDown (const juce::MouseEvent& event)
{
    moveHandleTo (event.getPosition());

    if (onMouse != nullptr)
        onMouse (event);
}

void OrvPadXY::mouseDrag (const juce::MouseEvent& event)
{
    moveHandleTo (event.getPosition());
}

void OrvPadXY::mouseUp (const juce::MouseEvent& event)
{
    // A release moves and reports like a press, then hands the release to onMouse.
    mouseDown (event);
}

void OrvPadXY::paint (juce::Graphics& g)
{
    if (backgroundImage.isValid())
        g.drawImageAt (backgroundImage, 0, 0);

    if (handleImage.isValid())
        g.drawImageAt (handleImage, handleX, handleY);
}
