#pragma once

#include <juce_graphics/juce_graphics.h>

namespace velmora::test
{
    /** The number of pixels of the area that have the colour (within tolerance per channel,
        alpha included). Parts of the area outside the image do not count.
    */
    int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 2);

    /** True when the area lies inside the image and every pixel of it has the colour. */
    bool areaHasColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 2);
}
