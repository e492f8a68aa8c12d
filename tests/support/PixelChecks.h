#pragma once

#include <juce_graphics/juce_graphics.h>

namespace velmora::test
{
    /** True when the colours differ by at most the tolerance in each of red, green, blue and
        alpha (a decoded or scaled picture is a few steps off the colour it was made of).
    */
    bool isNear (juce::Colour actual, juce::Colour expected, int tolerance = 16);

    /** The number of pixels of the area that have the colour (within tolerance per channel,
        alpha included). Parts of the area outside the image do not count.
    */
    int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 2);

    /** True when the area lies inside the image and every pixel of it has the colour. */
    bool areaHasColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 2);

    /** Where the "Error!" dialog's red panel (ShippedLayoutAreas::errorPanelColour) shows in a
        picture of the main window, empty when it does not: the longest band of rows red over a
        long stretch, and in it the columns red over most of the band. The red digits of the
        clocks have edges of that colour too, in bands of their own.
    */
    juce::Rectangle<int> findErrorPanel (const juce::Image& image);
}
