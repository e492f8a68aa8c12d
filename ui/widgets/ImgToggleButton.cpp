/*
 * A toggle button drawn from a film strip: the mouse handlers set currentFrame and the pressed
 * flag, frameToShow chooses between them and the toggle state, and paint mirrors the result when
 * reversed.
 */
#include "ui/widgets/ImgToggleButton.h"

ImgToggleButton::ImgToggleButton (const juce::Image& image, int frames, bool isLatching, bool isReversed)
    : latching (isLatching),
      reversed (isReversed),
      strip (image, isLatching ? frames : 2)
{
    setSize (strip.getFrameWidth(), strip.getFrameHeight());
}

ImgToggleButton::~ImgToggleButton() = default;

int ImgToggleButton::frameToShow() const
{
    // A latching button that is not held shows frame 0 when off and the last frame when on; with
    // three frames that is 0 or 2.
    if (latching && ! pressed)
        return (strip.getNumFrames() - 1) * (getToggleState() ? 1 : 0);

    return currentFrame;
}

int ImgToggleButton::getDrawnFrame() const
{
    const auto f = frameToShow();
    return reversed ? strip.getNumFrames() - 1 - f : f;
}

void ImgToggleButton::mouseDown (const juce::MouseEvent& event)
{
    // A right press leaves the frame and the pressed flag untouched; its release goes to
    // onRightClick alone.
    if (event.mods.isRightButtonDown())
        return;

    pressed = true;

    // A two-frame latching strip has no pressed frame, because its frame 1 is the on frame.
    if (! latching || strip.getNumFrames() > 2)
    {
        currentFrame = 1;
        repaint();
    }
}

void ImgToggleButton::mouseUp (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
    {
        if (onRightClick != nullptr)
            onRightClick (event);

        return;
    }

    pressed = false;
    juce::Component::SafePointer<ImgToggleButton> safeThis (this);   // a handler may delete us

    if (! latching)
    {
        // A momentary button shows its off frame again before onClick runs.
        currentFrame = 0;

        if (onClick != nullptr)
            onClick();
    }
    else
    {
        // The flip tells the listeners: this is how a layout hears a latching button.
        setToggleState (! getToggleState(), juce::sendNotification);

        if (safeThis != nullptr)
            currentFrame = (strip.getNumFrames() - 1) * (getToggleState() ? 1 : 0);
    }

    if (safeThis != nullptr && onMouseUp != nullptr)
        onMouseUp (event);

    if (safeThis != nullptr)
        repaint();
}

void ImgToggleButton::paint (juce::Graphics& g)
{
    currentFrame = frameToShow();
    strip.drawFrame (g, getDrawnFrame(), getLocalBounds());
}
