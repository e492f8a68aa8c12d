/*
 * A viewport showing one frame of a horizontal image strip at a time. The strip can be dragged or
 * flicked, and the strip snaps to the nearest frame once the view has been still for 200 ms.
 * visibleAreaChanged keeps the current index and restarts the snap timer, and timerCallback slides
 * the strip to that frame. Only moves the user began are reported through onIndexChanged.
 */
#include "ui/widgets/OrvImageSlideSelector.h"

#include "ui/widgets/PointerTravel.h"

#include <cmath>

OrvImageSlideSelector::OrvImageSlideSelector (const juce::Image& image, int numFrames)
    : juce::Viewport (juce::String()), frames (juce::jmax (1, numFrames))
{
    if (! image.isValid())
        return;

    // Frames are the image width divided in integers: a 1000-pixel image of 3 frames gives
    // 333-pixel frames. An invalid image leaves the selector empty and unsized.
    frameWidth = image.getWidth() / frames;
    frameHeight = image.getHeight();
    setSize (frameWidth, frameHeight);

    strip.setImage (image);
    strip.setBounds (0, 0, image.getWidth(), image.getHeight());
    setViewedComponent (&strip, false);
    setScrollBarsShown (false, false, true, true);
    setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    // Presses and drags on the strip, a child, also reach this selector's handlers.
    addMouseListener (this, true);
}

OrvImageSlideSelector::~OrvImageSlideSelector()
{
    // Letting go of the strip moves the view; nobody may hear of that any more.
    onIndexChanged = nullptr;
    stopTimer();
    animator.cancelAllAnimations (false);
    removeMouseListener (this);
    setViewedComponent (nullptr, false);
}

void OrvImageSlideSelector::setArrowsVisible (juce::Colour colour)
{
    showArrows = true;
    arrowColour = colour;
    repaint();
}

void OrvImageSlideSelector::setIndexFromOutside (int index)
{
    // Setting the current index again does nothing.
    if (index == currentIndex)
        return;

    currentIndex = index;
    targetX = index * getWidth();
    // Clearing the mark keeps this program-set slide from being reported.
    userMoved = false;
    startTimer (200);
}

bool OrvImageSlideSelector::isSliding()
{
    return animator.isAnimating (&strip);
}

void OrvImageSlideSelector::visibleAreaChanged (const juce::Rectangle<int>&)
{
    if (getWidth() <= 0)
        return;

    // The index is the nearest frame: with 100-pixel frames, a view at 149 gives 1 and at 151
    // gives 2.
    const auto index = (int) std::lround ((double) getViewPositionX() / (double) getWidth());

    if (index != currentIndex)
    {
        currentIndex = index;

        // The view keeps gliding after a flick: those frames are the user's too, so the mark
        // stays until program code sets a frame, and the frame the strip ends on is reported.
        if (userMoved && onIndexChanged != nullptr)
        {
            auto report = onIndexChanged;   // the handler may replace it
            report (index);
        }
    }

    // Each view change restarts the timer unless a drag is still under way, so the snap waits
    // until the view rests.
    stopTimer();

    if (! isCurrentlyScrollingOnDrag())
        startTimer (200);
}

void OrvImageSlideSelector::mouseDown (const juce::MouseEvent&)
{
    // A press stops any snap slide so the pointer takes over the strip.
    animator.cancelAllAnimations (false);
}

void OrvImageSlideSelector::mouseDrag (const juce::MouseEvent&)
{
    userMoved = true;
}

void OrvImageSlideSelector::mouseUp (const juce::MouseEvent& event)
{
    // A release that PointerTravel::movedSincePress finds without travel leaves everything as it
    // was.
    if (! PointerTravel::movedSincePress (event))
        return;

    userMoved = true;
    startTimer (200);
}

void OrvImageSlideSelector::timerCallback()
{
    stopTimer();

    // While the animator is still sliding the strip, no new slide starts.
    if (animator.isAnimating())
        return;

    targetX = getWidth() * currentIndex;
    // The strip's left edge goes to minus index × frame width over 200 ms, which shows that frame.
    animator.animateComponent (&strip, strip.getBounds().withPosition (-targetX, 0), 1.0f, 200, false, 0.0, 0.0);
}

void OrvImageSlideSelector::paintOverChildren (juce::Graphics& g)
{
    if (! showArrows)
        return;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto arrowWidth = 0.25f * h;
    g.setColour (arrowColour);

    // A right arrow shows unless the last frame is showing, and a left one unless the first is;
    // each has a head of a quarter of the height, 10 pixels long.
    if (currentIndex < frames - 1)
    {
        juce::Path arrow;
        arrow.addArrow ({ w - 10.0f, h / 2.0f, w, h / 2.0f }, 0.0f, arrowWidth, 10.0f);
        g.fillPath (arrow);
    }

    if (currentIndex > 0)
    {
        juce::Path arrow;
        arrow.addArrow ({ 10.0f, h / 2.0f, 0.0f, h / 2.0f }, 0.0f, arrowWidth, 10.0f);
        g.fillPath (arrow);
    }
}
