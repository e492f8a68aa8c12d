#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A vertical slider drawn from two images: a background and a thumb that travels from the
    bottom (minimum) to the top (maximum). Message thread only.
*/
class ImgVerticalSlider : public juce::Slider
{
public:
    /** Linear vertical, no text box, range 0..1, not snapping to the mouse. */
    ImgVerticalSlider();
    ~ImgVerticalSlider() override;

    /** With a valid image: the thumb; the travel becomes height - thumb height and is the drag
        distance for the full range. Repaints in any case.
    */
    void setThumbImage (const juce::Image& image);

    /** With a valid image: the background. Repaints in any case. */
    void setBackgroundImage (const juce::Image& image);

    int getTravel() const noexcept { return travel; }

    /** The thumb's top edge for the current value. */
    int getThumbY() const;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    juce::String getTextFromValue (double value) override;

private:
    juce::Image thumbImage;
    juce::Image backgroundImage;
    int travel = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgVerticalSlider)
};
