#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/widgets/FilmStrip.h"

/** A needle meter: a background with one frame of a needle strip over it. Message thread only. */
class NeedleVuMeter : public juce::Component
{
public:
    NeedleVuMeter (const juce::Image& background, const juce::Image& needleStrip, int frames);
    ~NeedleVuMeter() override;

    /** Level 0..1: shows frame (frames - 1) × level, computed in single precision and truncated. */
    void setLevel (float level);

    int getCurrentFrame() const noexcept { return currentFrame; }
    const FilmStrip& getStrip() const noexcept { return strip; }

    void paint (juce::Graphics& g) override;

private:
    juce::Image backgroundImage;
    FilmStrip strip;
    int currentFrame = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NeedleVuMeter)
};
