#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** A segmented level meter: a column of coloured segments lit from the bottom (or the top when
    reversed) in proportion to the level, the next segment faded in by the fraction, with an
    optional peak hold that counts paints. Reports nothing. Message thread only.
*/
class OrvVuMeter2 : public juce::Component
{
public:
    /** Seven green, two yellow and one red segment, level 0. */
    OrvVuMeter2();
    ~OrvVuMeter2() override;

    /** Replaces the segments: green, then yellow, then red copies, bottom first. Counts of 0 or
        less add nothing; each count is limited to maxSegmentsPerColour.
    */
    void setSegments (int green, int yellow, int red);

    void setMeterColour (juce::Colour colour)        { meterColour = colour; }
    void setLinearScale (bool shouldBeLinear)        { linearScale = shouldBeLinear; }
    void setReversed (bool shouldBeReversed)         { reversed = shouldBeReversed; }
    void setHoldPeak (bool shouldHoldPeak)           { holdPeak = shouldHoldPeak; }
    void setDbRange (float minimum, float maximum)   { dbMinimum = minimum; dbMaximum = maximum; }

    /** Hold time 25 × min(n, 10) paints for n of 1 or more, else 25. */
    void setHoldTime (int n);

    /** Takes a value: kept within 0..1 (a value that is not a number counts as 0); on the
        decibel scale it becomes the position of 20 log10 (value) within the dB range. A meter
        whose dB range is empty or reversed shows the value as on the linear scale. Repaints.
    */
    void setValue (double value);

    /** Level 0..1 as drawn. */
    float getLevel() const noexcept { return level; }
    int getHoldTime() const noexcept { return holdTime; }
    const std::vector<juce::Colour>& getSegmentColours() const noexcept { return segmentColours; }

    /** More segments than any meter has pixels for; keeps a huge count in a layout harmless. */
    static constexpr int maxSegmentsPerColour = 1000;

    void paint (juce::Graphics& g) override;

private:
    std::vector<juce::Colour> segmentColours;
    bool linearScale = false;
    bool reversed = false;
    bool holdPeak = false;
    float peakLevel = 0.0f;
    float peakPosition = 0.0f;
    float level = 0.0f;
    float dbMinimum = -60.0f;
    float dbMaximum = 0.0f;
    juce::Colour meterColour { 0xFF000000 };
    juce::Colour peakColour;
    int holdCounter = 0;
    int holdTime = 25;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvVuMeter2)
};
