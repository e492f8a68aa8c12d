/*
 * A vertical slider drawn from a background and a thumb image: setThumbImage derives the travel
 * from the current height, and getThumbY maps the value into that travel for paint.
 */
#include "ui/widgets/ImgVerticalSlider.h"

ImgVerticalSlider::ImgVerticalSlider()
{
    setSliderStyle (juce::Slider::LinearVertical);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setRange (0.0, 1.0);
    setSliderSnapsToMousePosition (false);
}

ImgVerticalSlider::~ImgVerticalSlider() = default;

void ImgVerticalSlider::setThumbImage (const juce::Image& image)
{
    if (image.isValid())
    {
        thumbImage = image;
        // Uses the height at the time of the call, so the slider must be sized before its thumb is
        // set; a later resize leaves the travel as it was.
        travel = getHeight() - image.getHeight();

        if (travel > 0)
            setMouseDragSensitivity (travel);
    }

    repaint();
}

void ImgVerticalSlider::setBackgroundImage (const juce::Image& image)
{
    if (image.isValid())
        backgroundImage = image;

    repaint();
}

int ImgVerticalSlider::getThumbY() const
{
    const auto span = getMaximum() - getMinimum();
    const auto proportion = span > 0.0 ? (getValue() - getMinimum()) / span : 0.0;
    // With a travel of 100 and a proportion of 0.25 this gives 75: the minimum puts the thumb at
    // the bottom (y = travel) and the maximum at the top (0).
    return (int) (travel - travel * proportion);
}

void ImgVerticalSlider::mouseEnter (const juce::MouseEvent&)
{
    toFront (true);
}

void ImgVerticalSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    if (isDoubleClickReturnEnabled())
        setValue (getDoubleClickReturnValue(), juce::sendNotificationAsync);
}

void ImgVerticalSlider::paint (juce::Graphics& g)
{
    if (backgroundImage.isValid())
        g.drawImageAt (backgroundImage, 0, 0);

    if (thumbImage.isValid())
        g.drawImageAt (thumbImage, 0, getThumbY());
}

juce::String ImgVerticalSlider::getTextFromValue (double)
{
    return getTextValueSuffix();
}
