#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/widgets/FilmStrip.h"

/** One frame of a film strip chosen by a value 0..1; black when it has no strip.
    Message thread only.
*/
class ImgAnimation : public juce::Component
{
public:
    ImgAnimation (const juce::Image& strip, int frames);
    ~ImgAnimation() override;

    /** Frame (frames - 1) × v truncated, kept within the strip; repaints when there are at
        least two frames.
    */
    void setValue (float v);

    float getValue() const noexcept { return value; }
    int getCurrentFrame() const noexcept { return currentFrame; }

    void paint (juce::Graphics& g) override;

private:
    FilmStrip strip;
    float value = 0.0f;
    int currentFrame = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgAnimation)
};
