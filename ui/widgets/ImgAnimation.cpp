/*
 * Shows the film-strip frame picked by a value; setValue works out the frame and paint only draws
 * it.
 */
#include "ui/widgets/ImgAnimation.h"

ImgAnimation::ImgAnimation (const juce::Image& image, int frames)
    : strip (image, frames)
{
}

ImgAnimation::~ImgAnimation() = default;

void ImgAnimation::setValue (float v)
{
    value = v;
    currentFrame = FilmStrip::frameForProportion (v, strip.getNumFrames());

    // A single-frame strip always shows frame 0, so no repaint is needed.
    if (strip.getNumFrames() >= 2)
        repaint();
}

void ImgAnimation::paint (juce::Graphics& g)
{
    if (strip.isValid())
        strip.drawFrame (g, currentFrame, 0, 0);
    else
        g.fillAll (juce::Colour (0xFF000000));
}
