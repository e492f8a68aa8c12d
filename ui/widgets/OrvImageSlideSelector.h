#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Shows one frame of a horizontal film strip through a viewport. The user drags the strip;
    200 ms after the view stops outside a drag it slides (200 ms) to the frame in view. Frame
    changes made by the user are reported; frames set by program code are not. Message thread
    only.
*/
class OrvImageSlideSelector : public juce::Viewport,
                              public juce::Timer
{
public:
    /** With a valid image: sized to one frame, no scroll bars, dragging scrolls for every kind
        of input. The frame count is kept at least 1.
    */
    OrvImageSlideSelector (const juce::Image& strip, int frames);
    ~OrvImageSlideSelector() override;

    /** Told of every frame change that the user made (dragging, or the glide after it). */
    std::function<void (int index)> onIndexChanged;

    /** Shows arrowheads at the edges that have more frames beyond them. */
    void setArrowsVisible (juce::Colour colour);

    /** Moves to a frame without reporting it: the slide starts after 200 ms. */
    void setIndexFromOutside (int index);

    int getCurrentIndex() const noexcept { return currentIndex; }
    int getNumFrames() const noexcept { return frames; }
    int getFrameWidth() const noexcept { return frameWidth; }
    int getFrameHeight() const noexcept { return frameHeight; }
    int getTargetX() const noexcept { return targetX; }

    /** True while the strip slides towards its target. */
    bool isSliding();

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paintOverChildren (juce::Graphics& g) override;
    void visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea) override;

    /** The slide to the frame in view (200 ms after the view stopped). */
    void timerCallback() override;

private:
    int targetX = 0;
    int currentIndex = 0;
    int frames = 1;
    int frameWidth = 0;
    int frameHeight = 0;
    bool userMoved = true;
    bool showArrows = false;
    juce::Colour arrowColour { 0xFFFFFFFF };
    juce::ImageComponent strip;
    juce::ComponentAnimator animator;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvImageSlideSelector)
};
