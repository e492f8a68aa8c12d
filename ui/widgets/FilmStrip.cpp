/*
 * Cuts one image into equal frames and draws a chosen one: the constructor fixes the frame size
 * once, getFrameArea clamps an index to a source rectangle, and both drawFrame overloads end in
 * one scaled drawImage.
 */
#include "ui/widgets/FilmStrip.h"

FilmStrip::FilmStrip (const juce::Image& stripImage, int numFrames, Direction stripDirection)
    : image (stripImage), direction (stripDirection), frames (juce::jmax (1, numFrames))
{
    const bool vertical = direction == Direction::vertical;
    // Integer division drops leftover pixels: a strip 130 wide with 4 frames gives frames 32 wide,
    // and its last 2 columns are never drawn.
    frameWidth = vertical ? image.getWidth() : image.getWidth() / frames;
    frameHeight = vertical ? image.getHeight() / frames : image.getHeight();
}

juce::Rectangle<int> FilmStrip::getFrameArea (int index) const
{
    const auto k = juce::jlimit (0, frames - 1, index);

    if (direction == Direction::vertical)
        return { 0, k * frameHeight, frameWidth, frameHeight };

    return { k * frameWidth, 0, frameWidth, frameHeight };
}

void FilmStrip::drawFrame (juce::Graphics& g, int index, int x, int y) const
{
    drawFrame (g, index, { x, y, frameWidth, frameHeight });
}

void FilmStrip::drawFrame (juce::Graphics& g, int index, juce::Rectangle<int> target) const
{
    if (! image.isValid() || frameWidth <= 0 || frameHeight <= 0)
        return;

    const auto source = getFrameArea (index);
    g.drawImage (image, target.getX(), target.getY(), target.getWidth(), target.getHeight(),
                 source.getX(), source.getY(), source.getWidth(), source.getHeight());
}
