/*
 * Draws one image stretched to the component's bounds at the opacity fixed at construction. It
 * calls onClick on a mouse release whose pointer did not travel since the press.
 */
#include "ui/widgets/SingleFrameImgButton.h"

#include "ui/widgets/PointerTravel.h"

#include <cmath>

SingleFrameImgButton::SingleFrameImgButton (const juce::Image& buttonImage, float buttonOpacity)
    // An opacity from a layout may be anything; the framework draws only 0 to 1.
    : image (buttonImage), opacity (std::isnan (buttonOpacity) ? 1.0f : juce::jlimit (0.0f, 1.0f, buttonOpacity))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

SingleFrameImgButton::~SingleFrameImgButton() = default;

void SingleFrameImgButton::mouseUp (const juce::MouseEvent& event)
{
    // Only pointer travel cancels the click, not how long the press was held, so a slow, still
    // click still counts.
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
