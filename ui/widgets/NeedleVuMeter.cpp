/*
 * Paints a background image when one is valid, then the needle strip frame chosen by the last
 * setLevel call, both at the top-left corner.
 */
#include "ui/widgets/NeedleVuMeter.h"

NeedleVuMeter::NeedleVuMeter (const juce::Image& background, const juce::Image& needleStrip, int frames)
    : backgroundImage (background), strip (needleStrip, frames)
{
}

NeedleVuMeter::~NeedleVuMeter() = default;

void NeedleVuMeter::setLevel (float level)
{
    // FilmStrip::frameForProportion turns the level into a frame index for the strip's frame
    // count; the repaint shows it.
    currentFrame = FilmStrip::frameForProportion (level, strip.getNumFrames());
    repaint();
}

void NeedleVuMeter::paint (juce::Graphics& g)
{
    if (backgroundImage.isValid())
        g.drawImageAt (backgroundImage, 0, 0);

    strip.drawFrame (g, currentFrame, 0, 0);
}
