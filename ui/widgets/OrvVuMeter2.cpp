/*
 * Turns each value into a level from 0 to 1, either linear or as a position within a dB range, and
 * paints it as a stack of segment colours lit from the bottom or from the top. setSegments fills
 * the colour list that paint reads, and setValue stores the level and repaints. paint also
 * advances the peak hold, so the hold lasts a number of paints rather than a span of time.
 */
#include "ui/widgets/OrvVuMeter2.h"

#include <cmath>

OrvVuMeter2::OrvVuMeter2()
{
    // Ten segments in all: indices 0 to 6 are green, 7 and 8 yellow, and 9 red.
    setSegments (7, 2, 1);
}

OrvVuMeter2::~OrvVuMeter2() = default;

void OrvVuMeter2::setSegments (int green, int yellow, int red)
{
    segmentColours.clear();

    const auto append = [this] (int count, juce::Colour base, float brightness)
    {
        const auto colour = base.withBrightness (brightness);

        for (int i = 0; i < juce::jmin (count, maxSegmentsPerColour); ++i)
            segmentColours.push_back (colour);
    };

    append (green, juce::Colour (0xFF008000), 0.7f);
    append (yellow, juce::Colour (0xFFFFFF00), 0.8f);
    append (red, juce::Colour (0xFFFF0000), 1.1f);
}

void OrvVuMeter2::setHoldTime (int n)
{
    // For example, n = 3 gives 75 paints, n = 20 is capped at 10 and gives 250, and n = 0 falls
    // back to 25.
    holdTime = n >= 1 ? 25 * juce::jmin (n, 10) : 25;
}

void OrvVuMeter2::setValue (double value)
{
    auto v = std::isnan (value) ? 0.0f : (float) juce::jlimit (0.0, 1.0, value);

    // Without a usable dB range the decibel formula divides by zero; such a meter is linear.
    if (! linearScale && dbMaximum > dbMinimum)
    {
        // A value of 0.1 is -20 dB, which on the default -60 to 0 range becomes (-20 + 60) / 60 ≈
        // 0.67. A value of 0 gives log10 of 0, which is minus infinity; jmax lifts that to
        // dbMinimum, so the level is 0.
        const auto db = juce::jmin (juce::jmax (20.0f * std::log10 (v), dbMinimum), dbMaximum);
        v = (db - dbMinimum) / (dbMaximum - dbMinimum);
    }

    level = v;
    repaint();
}

void OrvVuMeter2::paint (juce::Graphics& g)
{
    const auto n = (int) segmentColours.size();
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setOpacity (1.0f);
    g.fillAll (meterColour);

    if (n > 0)
    {
        const auto s = h / (float) n;
        // k is the count of fully lit segments and f is the fraction of the next one: level 0.55
        // with 10 segments gives k = 5 and f = 0.5.
        const auto k = juce::jlimit (0, n, (int) (level * (float) n));
        const auto f = level * (float) n - (float) k;

        const auto separator = [&] (float y)
        {
            g.drawLine (1.0f, y, w - 1.0f, y, 2.0f);
        };

        // Starts one segment outside the stack so that, when k is 0, the single step below lands
        // on the first segment: at h - s, or at 0 when reversed.
        float y = reversed ? -s : h;

        for (int i = 0; i < k; ++i)
        {
            y = reversed ? (float) i * s : h - (float) (i + 1) * s;
            g.setColour (segmentColours[(size_t) i]);
            g.fillRect (0.0f, y, w, s);
            g.setColour (meterColour);
            separator (y);
        }

        // When every segment is lit there is no faded one, so the peak candidate is the last full
        // segment, at the y the loop left.
        int candidate = n - 1;
        float candidateY = y;

        if (k < n)
        {
            y = reversed ? y + s : y - s;
            g.setColour (segmentColours[(size_t) k].withMultipliedAlpha (f));
            g.fillRect (0.0f, y, w, s);
            g.setColour (meterColour.withMultipliedAlpha (f));
            separator (y);
            candidate = k;
            candidateY = y;
        }

        if (holdPeak)
        {
            // A higher level restarts the hold and moves the peak mark to the segment just drawn.
            if (level > peakLevel)
            {
                holdCounter = 0;
                peakLevel = level;
                peakPosition = candidateY;
                peakColour = juce::isPositiveAndBelow (candidate, n) ? segmentColours[(size_t) candidate] : juce::Colour();
            }

            if (peakLevel > 0.0001f)
            {
                g.setColour (peakColour);
                g.fillRect (0.0f, peakPosition, w, s);
                g.setColour (meterColour);
                separator (peakPosition);
            }

            // holdCounter counts paints. After holdTime of them the peak drops to 0, so the next
            // paint with any level takes a new peak.
            if (++holdCounter > holdTime)
            {
                holdCounter = 0;
                peakLevel = 0.0f;
            }
        }
    }

    g.setColour (meterColour.brighter (0.4f));
    g.drawRect (0.0f, 0.0f, w, h, 1.0f);
}
