#include "ui/widgets/SingleFrameImgButton.h"

#include "ui/widgets/PointerTravel.h"

SingleFrameImgButton::SingleFrameImgButton (const juce::Image& buttonImage, float buttonOpacity)
    : image (buttonImage), opacity (buttonOpacity)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

SingleFrameImgButton::~SingleFrameImgButton() = default;

void SingleFrameImgButton::mouseUp (const juce::MouseEvent& event)
{
    if (! PointerTravel::movedSincePress (event) && onClick != nullptr)
        onClick();
}

void SingleFrameImgButton::paint (juce::Graphics& g)
{
    if (! image.isValid())
        return;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (opacity);
    g.drawImage (image, getLocalBounds().toFloat());
}
