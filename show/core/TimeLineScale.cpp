/*
 * Turns a show length, tempo, component width and zoom into pixel spacing, then derives scroll
 * positions and ruler items from that spacing. setLengthAndTempo fixes the length, tempo, label
 * widths and zoom limits, then calls update, which recomputes the fields that depend on width and
 * zoom. setZoom only stores the zoom, so update must run after it before any mapping or ruler call
 * uses the new value. The two ruler builders visit only the whole seconds or bars that can reach
 * the requested range, build RulerMark values, and trim the result with keepWithin.
 */
#include "show/core/TimeLineScale.h"

#include "show/core/TimeText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    // Ruler geometry (pixels from the top of the strip).
    constexpr float shortTick = 10.0f;
    constexpr float tenSecondTick = 20.0f;
    constexpr float longLine = 35.0f;

    // Rounds from up to a multiple of step: from 7 with step 5 gives 10, and from 10 gives 10.
    // Both callers pass a from of at least 0 and a step of at least 1.
    juce::int64 nextMultiple (juce::int64 from, juce::int64 step)
    {
        return (from + step - 1) / step * step;
    }

    // Whole part of a non-negative ratio, kept within int so huge ratios cannot overflow.
    int wholePart (double value)
    {
        return (int) juce::jlimit (0.0, 1.0e9, std::floor (value));
    }

    // A line's extent is taken from its x less its width; a text box runs right from its left
    // edge.
    double leftOf (const RulerMark& m)  { return m.isLine() ? m.x - m.width : m.x; }
    double rightOf (const RulerMark& m) { return m.isLine() ? m.x + m.width : m.x + m.width; }

    // Drops every mark lying wholly at or left of x0, or at or right of x1, and keeps the rest in
    // their order.
    void keepWithin (std::vector<RulerMark>& marks, double x0, double x1)
    {
        marks.erase (std::remove_if (marks.begin(), marks.end(),
                                     [=] (const RulerMark& m) { return rightOf (m) <= x0 || leftOf (m) >= x1; }),
                     marks.end());
    }
}

// The tick, minute, bar and beat line kinds are lines; every label kind falls through to false.
bool RulerMark::isLine() const
{
    switch (kind)
    {
        case Kind::secondTick:
        case Kind::minuteLine:
        case Kind::barLine:
        case Kind::barTick:
        case Kind::beatTick:
            return true;

        case Kind::tenSecondLabel:
        case Kind::secondsLabel:
        case Kind::minuteLabel:
        case Kind::endMinuteLabel:
        case Kind::barLabel:
        case Kind::beatLabel:
            break;
    }

    return false;
}

//==============================================================================
void TimeLineScale::setLengthAndTempo (int width, float lengthSeconds, float beatsPerMinute,
                                       float fontH, const TextWidth& textWidth)
{
    // Because the length is clamped here, update's length check fails only before the first call,
    // while totalLength is still 0.
    totalLength = (std::isfinite (lengthSeconds) && lengthSeconds >= 1.0f) ? lengthSeconds : 1.0f;
    bpm = (std::isfinite (beatsPerMinute) && beatsPerMinute > 0.0f) ? beatsPerMinute : 120.0f;
    beatsPerBar = 4;
    beatUnit = 4;
    // With 4 beats per bar, a beat unit of 4 and 120 bpm this is 4 / 120 * 240 / 4 = 2 seconds per
    // bar, and 0.5 seconds per beat.
    secondsPerBar = (double) beatsPerBar / bpm * 240.0 / beatUnit;
    secondsPerBeat = secondsPerBar / beatsPerBar;
    barCount = totalLength / secondsPerBar;

    // maxZoom is the zoom at which 10 seconds fill the component width, and zoomStep is a
    // thirtieth of it: a 600-second show gives maxZoom 60 and steps of 2.
    maxZoom = totalLength / 10.0f;
    zoomStep = totalLength / 10.0f / 30.0f;
    centreX = (float) width / 2.0f;
    zoom = 1.0f;

    fontHeight = fontH;
    timeLabelWidth = 1.25f * textWidth (formatTime (totalLength));
    barLabelWidth = 1.25f * textWidth (juce::String ((juce::int64) barCount));
    twoDigitWidth = textWidth ("00");

    update (width);
}

void TimeLineScale::update (int width)
{
    componentWidth = std::max (0, width);
    imageWidth = (double) componentWidth * zoom;

    // Without a width or a length every spacing is zeroed, which keeps isReady false and makes
    // both ruler builders return nothing.
    if (componentWidth <= 0 || totalLength < 1.0f)
    {
        pixelsPerSecond = pixelsPerMinute = barWidth = beatWidth = 0.0;
        secondsPerTick = labelEveryMinutes = labelEveryBars = 1;
        showBeats = showBeatLabels = false;
        return;
    }

    pixelsPerSecond = (double) componentWidth / totalLength * zoom;

    pixelsPerMinute = pixelsPerSecond * 60.0;
    // Ticks come no closer than about 4 pixels apart: at 1 pixel per second this gives 1 + 4 = 5
    // seconds per tick, and at 5 pixels per second it gives 1.
    secondsPerTick = 1 + wholePart (4.0 / pixelsPerSecond);
    // The smallest whole number of minutes wider than a time label: a 60-pixel label at 60 pixels
    // per minute gives floor(1) + 1 = 2.
    labelEveryMinutes = wholePart (timeLabelWidth / pixelsPerMinute) + 1;

    barWidth = imageWidth / barCount;
    beatWidth = barWidth / beatsPerBar;
    labelEveryBars = wholePart (barLabelWidth / barWidth) + 1;
    // Beats show only when every bar is labelled and each beat gets more than 2 pixels; their
    // numbers also need beats wider than 14 pixels.
    showBeats = labelEveryBars == 1 && barWidth > 2.0 * beatsPerBar;
    showBeatLabels = showBeats && beatWidth > 14.0;
}

bool TimeLineScale::isReady() const
{
    return componentWidth > 0 && totalLength >= 1.0f && pixelsPerSecond > 0.0;
}

//==============================================================================
std::optional<float> TimeLineScale::zoomAfterWheelStep (bool zoomIn) const
{
    const auto wanted = zoomIn ? zoom + zoomStep : zoom - zoomStep;

    // A step that would pass maxZoom is refused, not shortened; a show under 10 seconds has a
    // maxZoom below 1, so every zoom-in step is refused.
    if (wanted > maxZoom)
        return std::nullopt;

    return std::max (1.0f, wanted);
}

void TimeLineScale::setZoom (float newZoom)
{
    zoom = std::max (1.0f, newZoom);
}

//==============================================================================
int TimeLineScale::getStripWidth() const
{
    // The width is capped at the int range before the cast, so a huge zoom cannot overflow.
    return std::max (1, (int) std::min (imageWidth, (double) std::numeric_limits<int>::max()));
}

int TimeLineScale::getMaxScroll() const
{
    return std::max (0, getStripWidth() - componentWidth);
}

int TimeLineScale::clampScroll (double scroll) const
{
    // NaN or infinite scrolls give 0; other values are truncated toward zero and then clamped to
    // the range from 0 to the largest scroll.
    if (! std::isfinite (scroll))
        return 0;

    return (int) juce::jlimit (0.0, (double) getMaxScroll(), std::trunc (scroll));
}

int TimeLineScale::scrollKeepingAnchor (int scrollX, float anchorViewX, double zoomRatio) const
{
    // The anchor's image x, scrollX + anchorViewX, becomes that value times the ratio; subtracting
    // anchorViewX gives this form. Scroll 100, anchor 50 and ratio 2 give 150 * 1 + 100 = 250, and
    // the anchor's new image x of 300 sits again at view x 50.
    return clampScroll ((scrollX + (double) anchorViewX) * (zoomRatio - 1.0) + scrollX);
}

std::optional<int> TimeLineScale::followScroll (int scrollX, double cursorImageX) const
{
    // rel is the cursor's view x. With centreX 400, scroll 500 and the cursor at 1000, rel is 500
    // and passes 390, so the new scroll is 1000 - 400 + 10 = 610 and the cursor sits at view x
    // 390.
    const auto rel = cursorImageX - scrollX;

    if (rel + 10.0 > centreX || rel < 0.0)
        return clampScroll (cursorImageX - centreX + 10.0);

    return std::nullopt;
}

double TimeLineScale::imageXAtTime (double seconds) const
{
    if (totalLength <= 0.0f)
        return 0.0;

    // Equals seconds * pixelsPerSecond; timeAtImageX reverses it.
    return (double) componentWidth * seconds / totalLength * zoom;
}

double TimeLineScale::timeAtImageX (double imageX) const
{
    if (componentWidth <= 0)
        return 0.0;

    return imageX * totalLength / zoom / componentWidth;
}

double TimeLineScale::snappedImageX (double seconds, bool barMode) const
{
    // In bar mode the time is floored to whole beats and placed at multiples of beatWidth;
    // otherwise it is floored to whole seconds and scaled by imageWidth / totalLength, which
    // equals pixelsPerSecond.
    if (barMode)
        return std::floor (seconds / secondsPerBeat) * beatWidth;

    return std::floor (seconds) * imageWidth / totalLength;
}

juce::String TimeLineScale::barAndBeatText (double seconds) const
{
    // Negative times read as 0 and give "1.1". At 120 bpm, 2.6 seconds gives bar floor(1.3) + 1 =
    // 2 and beat floor(5.2) % 4 + 1 = 2, so the text is "2.2".
    const auto t = std::max (0.0, seconds);
    const auto bar = (juce::int64) std::floor (t / secondsPerBar) + 1;
    const auto beat = (juce::int64) std::floor (t / secondsPerBeat) % beatsPerBar + 1;
    return juce::String (bar) + "." + juce::String (beat);
}

juce::String TimeLineScale::wholeSecondsText (juce::int64 seconds)
{
    // 3725 seconds gives "01:02:05".
    return juce::String::formatted ("%02d:%02d:%02d", (int) (seconds / 3600), (int) (seconds / 60 % 60),
                                    (int) (seconds % 60));
}

//==============================================================================
std::vector<RulerMark> TimeLineScale::timeRulerMarks (double x0, double x1) const
{
    std::vector<RulerMark> marks;

    if (! isReady() || x1 <= x0)
        return marks;

    using Kind = RulerMark::Kind;
    const auto pps = pixelsPerSecond;
    const auto lastSecond = (juce::int64) totalLength;   // every whole second up to the length
    // The range is widened by a label width on each side, and by 4 more pixels on the left, so
    // text boxes that start outside [x0, x1) yet reach into it are still built; keepWithin trims
    // the rest.
    const auto first = std::max<juce::int64> (0, (juce::int64) std::floor ((x0 - timeLabelWidth - 4.0) / pps));
    const auto last = std::min<juce::int64> (lastSecond, (juce::int64) std::ceil ((x1 + timeLabelWidth) / pps));
    const juce::int64 tickStep = secondsPerTick;
    const juce::int64 minuteStep = 60 * (juce::int64) labelEveryMinutes;

    // Only the seconds that carry a tick or a labelled minute are visited.
    for (auto s = std::min (nextMultiple (first, tickStep), nextMultiple (first, minuteStep));
         s <= last;
         s = std::min (nextMultiple (s + 1, tickStep), nextMultiple (s + 1, minuteStep)))
    {
        // Each visited second is the nearer of the next multiples of tickStep and minuteStep: with
        // a tick every 5 seconds and a labelled minute every 120, a first of 3 visits 5, 10, …,
        // 120, 125.
        const auto x = (double) s * pps;

        if (s % tickStep == 0)
        {
            auto tick = shortTick;
            // A whole minute keeps the short tick but never gets a seconds label; ten-second
            // points off the minute get the 20-pixel tick, plus their time text only when 10
            // seconds are wider than a label.
            auto labelSuppressed = s % 60 == 0;

            if (s % 10 == 0 && s % 60 != 0)
            {
                tick = tenSecondTick;
                labelSuppressed = true;

                if (10.0 * pps > timeLabelWidth)
                    marks.push_back ({ Kind::tenSecondLabel, x, longLine - fontHeight, timeLabelWidth, wholeSecondsText (s) });
            }

            marks.push_back ({ Kind::secondTick, x, tick, 1.0f, {} });

            // The label shows s % 60 and appears only when "00" fits within one second's width.
            if (! labelSuppressed && twoDigitWidth < pps)
                marks.push_back ({ Kind::secondsLabel, x, tick, timeLabelWidth, juce::String (s % 60) });
        }

        if (s % minuteStep == 0)
        {
            // Minute lines fall only on multiples of labelEveryMinutes minutes, second 0 included,
            // whether or not a tick falls there too.
            marks.push_back ({ Kind::minuteLine, x, longLine, 2.0f, {} });

            // A label that would run past the strip's end is moved so it ends 12 pixels right of
            // its line, and placed below the line's end instead of beside it.
            if (x + timeLabelWidth > imageWidth)
                marks.push_back ({ Kind::endMinuteLabel, x + 12.0 - timeLabelWidth, longLine, timeLabelWidth, wholeSecondsText (s) });
            else
                marks.push_back ({ Kind::minuteLabel, x + 2.0, longLine - fontHeight, timeLabelWidth, wholeSecondsText (s) });
        }
    }

    keepWithin (marks, x0, x1);
    return marks;
}

std::vector<RulerMark> TimeLineScale::barRulerMarks (double x0, double x1) const
{
    std::vector<RulerMark> marks;

    if (! isReady() || x1 <= x0 || barWidth <= 0.0)
        return marks;

    using Kind = RulerMark::Kind;
    // Bars are counted by rounding barCount, so a fraction of 0.5 or more adds a last bar; bar i
    // is labelled i + 1.
    const auto bars = (juce::int64) std::llround (barCount);
    const auto first = std::max<juce::int64> (0, (juce::int64) std::floor ((x0 - barLabelWidth - 2.0) / barWidth));
    // first is widened left by a bar label so that a number starting before x0 is still built;
    // last reaches one bar past x1.
    const auto last = std::min<juce::int64> (bars - 1, (juce::int64) std::ceil (x1 / barWidth) + 1);

    // Unlabelled bars draw nothing when they are narrower than 2 pixels: skip straight past them.
    const juce::int64 step = barWidth >= 2.0 ? 1 : labelEveryBars;

    // nextMultiple keeps i on multiples of step, so with the coarse step every visited bar is a
    // labelled one.
    for (auto i = nextMultiple (first, step); i <= last; i += step)
    {
        const auto x = (double) i * barWidth;

        if (i % labelEveryBars == 0)
        {
            // A labelled bar gets a full line and its number, plus the ticks of beats 2 to
            // beatsPerBar when beats show; each beat label starts 2 pixels left of its tick and is
            // one beat wide.
            marks.push_back ({ Kind::barLine, x, longLine, 1.0f, {} });
            marks.push_back ({ Kind::barLabel, x + 2.0, longLine - fontHeight, barLabelWidth, juce::String (i + 1) });

            if (showBeats && beatsPerBar > 1)
            {
                for (int j = 1; j < beatsPerBar; ++j)
                {
                    const auto bx = x + j * beatWidth;
                    marks.push_back ({ Kind::beatTick, bx, shortTick, 1.0f, {} });

                    if (showBeatLabels)
                        marks.push_back ({ Kind::beatLabel, bx - 2.0, shortTick, (float) beatWidth, juce::String (j + 1) });
                }
            }
        }
        else if (barWidth >= 2.0)
        {
            // An unlabelled bar gets a short tick only when it is at least 2 pixels wide, which
            // matches the coarse step chosen above.
            marks.push_back ({ Kind::barTick, x, shortTick, 1.0f, {} });
        }
    }

    keepWithin (marks, x0, x1);
    return marks;
}
