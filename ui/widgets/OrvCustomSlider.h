#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A horizontal slider drawn as a rounded bar with a rounded thumb. In mobile style a drag that
    starts vertically is left to an enclosing drag-to-scroll viewport and one that starts
    horizontally moves the slider for the rest of the drag. Message thread only.
*/
class OrvCustomSlider : public juce::Slider
{
public:
    /** A linear horizontal slider of width × height without text box, snapping or mouse wheel. */
    OrvCustomSlider (int width, int height, bool mobileStyle);
    ~OrvCustomSlider() override;

    /** The thumb and outline colour; the bar is a quarter of it. Repaints. */
    void setSliderColour (juce::Colour newColour);

    /** Left edge of the thumb for the current value: 2 at the minimum, bar width - thumb width - 2
        at the maximum; 2 for a range without length.
    */
    float getThumbX() const;
    int getThumbWidth() const noexcept { return thumbWidth; }

    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    enum DragDirection { undecided = 0, vertical = 1, horizontal = 2 };

    const int dragThreshold = 2;
    const bool mobileStyle;
    juce::Colour colour { 0xFFA0A0A0 };
    const int barWidth;
    const int thumbWidth;
    int dragDirection = undecided;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvCustomSlider)
};
