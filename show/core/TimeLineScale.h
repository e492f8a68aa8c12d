#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <vector>

/** One item of the time line's ruler: a line or a text box, in image x of the whole zoomed strip. */
struct RulerMark
{
    enum class Kind
    {
        secondTick,         // line, 10 or 20 pixels
        tenSecondLabel,     // time text above a ten-second tick
        secondsLabel,       // seconds since the minute line, under a tick
        minuteLine,         // 2-pixel line down to 35
        minuteLabel,        // the minute line's time text, right of it
        endMinuteLabel,     // the same, moved left of its line where the strip ends
        barLine,            // a labelled bar, down to 35
        barLabel,           // bar number
        barTick,            // an unlabelled bar, 10 pixels
        beatTick,           // 10 pixels
        beatLabel           // beat number within its bar
    };

    Kind kind;
    double x = 0.0;         // a line's x, or the left edge of a text box
    float y = 0.0f;         // a line's bottom end (lines start at 0), or the top of a text box
    float width = 1.0f;     // a line's thickness, or a text box's width (its height is the font height)
    juce::String text;

    bool isLine() const;
};

/** The arithmetic of the time line's strip: how seconds and beats map to pixels at a zoom, the
    spacing and thinning of ticks and labels, zoom limits, scrolling around an anchor and while
    following the cursor, and the ruler's items for any stretch of the strip.

    Image x counts from the left end of the whole zoomed strip, view x from the left edge of the
    component. Plain arithmetic: no drawing, any thread, not shared between threads.
*/
class TimeLineScale
{
public:
    /** Measures a text in the time line's font (pixels). */
    using TextWidth = std::function<float (const juce::String&)>;

    TimeLineScale() = default;

    /** Sets the show's length and tempo for a component width and resets the zoom to 1.

        A length below 1 second is taken as 1 second and a tempo of 0 or less as 120 beats per
        minute, so the scale never divides by zero. The label widths are 1.25 times the width of
        the length's time text and of the bar count's decimal text; "00" decides whether seconds
        labels fit between the ticks.
    */
    void setLengthAndTempo (int componentWidth, float lengthSeconds, float beatsPerMinute,
                            float fontHeight, const TextWidth& textWidth);

    /** Recomputes everything that depends on the width and the zoom (the image rebuild). */
    void update (int componentWidth);

    /** True once a length has been set and the component has a width. */
    bool isReady() const;

    //==============================================================================
    /** The zoom one wheel step gives (in for a positive delta), or nothing when that step would
        pass maxZoom. Zooming out stops at 1.
    */
    std::optional<float> zoomAfterWheelStep (bool zoomIn) const;

    void setZoom (float newZoom);

    //==============================================================================
    /** Width of the whole zoomed strip in whole pixels (at least 1). */
    int getStripWidth() const;

    /** The largest scroll: the strip's width less the component's. */
    int getMaxScroll() const;

    int clampScroll (double scroll) const;

    /** The scroll after a zoom by the ratio (new zoom / old zoom) that keeps the time at the
        anchor's view x in place.
    */
    int scrollKeepingAnchor (int scrollX, float anchorViewX, double zoomRatio) const;

    /** The scroll that keeps the cursor in view while following: once the cursor passes the
        middle (less 10 pixels) or lies left of the view, the view moves so the cursor sits just
        left of the middle, within the strip's ends. Nothing when the cursor needs no scroll.
    */
    std::optional<int> followScroll (int scrollX, double cursorImageX) const;

    double imageXAtTime (double seconds) const;
    double timeAtImageX (double imageX) const;

    /** The image x of the ruler division under a time: its whole second, or its whole beat. */
    double snappedImageX (double seconds, bool barMode) const;

    /** "bar.beat", both counted from 1: at 120 beats per minute bar 1 runs from 0 to 2 seconds. */
    juce::String barAndBeatText (double seconds) const;

    //==============================================================================
    /** The time ruler's ticks, labels and minute lines that reach into image x [x0, x1), in
        drawing order.
    */
    std::vector<RulerMark> timeRulerMarks (double x0, double x1) const;

    /** The bar ruler's lines, beats and numbers that reach into image x [x0, x1), in drawing order. */
    std::vector<RulerMark> barRulerMarks (double x0, double x1) const;

    /** "%02d:%02d:%02d" of whole seconds (hours not limited to two digits). */
    static juce::String wholeSecondsText (juce::int64 seconds);

    //==============================================================================
    // The scale as it stands (read-only).
    float totalLength = 0.0f;
    float bpm = 0.0f;
    int beatsPerBar = 4;
    int beatUnit = 4;
    double barCount = 0.0;
    double secondsPerBar = 0.0;
    double secondsPerBeat = 0.0;

    float zoom = 1.0f;
    float zoomStep = 0.1f;
    float maxZoom = 50.0f;
    float centreX = 0.0f;

    float fontHeight = 14.0f;
    float timeLabelWidth = 0.0f;
    float barLabelWidth = 0.0f;
    float twoDigitWidth = 0.0f;

    int componentWidth = 0;
    double imageWidth = 0.0;
    double pixelsPerSecond = 0.0;
    double pixelsPerMinute = 0.0;
    int secondsPerTick = 1;
    int labelEveryMinutes = 1;

    double barWidth = 0.0;
    double beatWidth = 0.0;
    int labelEveryBars = 1;
    bool showBeats = false;
    bool showBeatLabels = false;

private:
    JUCE_LEAK_DETECTOR (TimeLineScale)
};
