/*
 * Pixel checks on captured pictures of the main window: per-channel colour comparison, counting,
 * whole-area checks, and findErrorPanel. findErrorPanel finds the red error panel from profiles.
 * It counts near-red pixels in each row and takes the longest run of rows with at least 150.
 * Within those rows only, it counts per column and takes the longest run of columns red in at
 * least half of them.
 */
#include "tests/support/PixelChecks.h"

#include "tests/support/ShippedLayoutAreas.h"

#include <cstdlib>
#include <vector>

namespace velmora::test
{

namespace
{
    /** The longest run of neighbouring indices whose count reaches the least. */
    juce::Range<int> longestRun (const std::vector<int>& counts, int least)
    {
        juce::Range<int> longest, current;

        for (int i = 0; i < (int) counts.size(); ++i)
        {
            // A count below least ends the current run. With counts {200, 10, 200, 200} and least
            // 150 the runs are [0,1) and [2,4), and [2,4) is returned; the strict comparison keeps
            // the first of two equal runs.
            current = counts[(size_t) i] >= least ? (current.isEmpty() ? juce::Range<int> (i, i + 1) : current.withEnd (i + 1))
                                                  : juce::Range<int>();

            if (current.getLength() > longest.getLength())
                longest = current;
        }

        return longest;
    }
}

bool isNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    return std::abs ((int) actual.getRed() - (int) expected.getRed()) <= tolerance
        && std::abs ((int) actual.getGreen() - (int) expected.getGreen()) <= tolerance
        && std::abs ((int) actual.getBlue() - (int) expected.getBlue()) <= tolerance
        && std::abs ((int) actual.getAlpha() - (int) expected.getAlpha()) <= tolerance;
}

int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int count = 0;
    const auto clipped = area.getIntersection (image.getBounds());

    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            if (isNear (image.getPixelAt (x, y), colour, tolerance))
                ++count;

    return count;
}

bool areaHasColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    // image.getBounds().contains rejects an area that reaches past any image edge.
    return ! area.isEmpty() && image.getBounds().contains (area)
        && countPixels (image, area, colour, tolerance) == area.getWidth() * area.getHeight();
}

juce::Rectangle<int> findErrorPanel (const juce::Image& image)
{
    if (! image.isValid())
        return {};

    const auto red = ShippedLayoutAreas::errorPanelColour;
    // A wide tolerance lets scaled or compressed captures still match the panel colour.
    const int tolerance = 24;
    std::vector<int> rows ((size_t) image.getHeight());

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            rows[(size_t) y] += isNear (image.getPixelAt (x, y), red, tolerance) ? 1 : 0;

    const auto down = longestRun (rows, 150);

    // A band under 100 rows is taken as no panel, which sets aside the shorter red bands of the
    // clock digits.
    if (down.getLength() < 100)
        return {};

    std::vector<int> columns ((size_t) image.getWidth());

    for (int y = down.getStart(); y < down.getEnd(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            columns[(size_t) x] += isNear (image.getPixelAt (x, y), red, tolerance) ? 1 : 0;

    // Columns must be red in at least half the band: in a 120-row band, 60 rows.
    const auto across = longestRun (columns, down.getLength() / 2);
    return { across.getStart(), down.getStart(), across.getLength(), down.getLength() };
}

} // namespace velmora::test
