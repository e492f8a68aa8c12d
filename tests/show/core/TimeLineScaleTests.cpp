/*
 * Checks that TimeLineScale turns a show's length, tempo, zoom and view width into a ruler: the
 * derived scale fields, wheel zoom limits, scrolling that keeps an anchor or the cursor in view,
 * snapping, bar and beat names, and the marks of the time and bar rulers. Each scale is built by
 * makeScale, which calls setLengthAndTempo, setZoom and update in that order; the fields are read
 * only after update. Marks are gathered by kind and looked up by x, and a stretch of the ruler is
 * compared with the same stretch cut from the whole strip.
 */
#include <gtest/gtest.h>

#include "show/core/TimeLineScale.h"

#include <cmath>

namespace
{
    // A fixed-pitch stand-in for the font: 7 pixels a character.
    float sevenPerCharacter (const juce::String& text)
    {
        // Every expected label width below is 1.25 times this measure of the widest text:
        // "00:00:00" is 8 × 7 = 56 px, so 70 px.
        return 7.0f * (float) text.length();
    }

    // The view is 1440 px wide unless a test passes another width, and 120 beats a minute gives
    // bars of 2 s.
    TimeLineScale makeScale (float length, float zoom = 1.0f, int width = 1440, float bpm = 120.0f)
    {
        TimeLineScale scale;
        scale.setLengthAndTempo (width, length, bpm, 14.0f, sevenPerCharacter);
        scale.setZoom (zoom);
        scale.update (width);
        return scale;
    }

    // Keeps the marks' order, so a test can index into them as positions along the strip.
    std::vector<RulerMark> marksOfKind (const std::vector<RulerMark>& marks, RulerMark::Kind kind)
    {
        std::vector<RulerMark> found;

        for (auto& m : marks)
            if (m.kind == kind)
                found.push_back (m);

        return found;
    }

    // x is compared within 1e-6 because the expected positions are products such as 110 ×
    // pixelsPerSecond.
    const RulerMark* findMark (const std::vector<RulerMark>& marks, RulerMark::Kind kind, double x)
    {
        for (auto& m : marks)
            if (m.kind == kind && std::abs (m.x - x) < 1.0e-6)
                return &m;

        return nullptr;
    }
}

using Kind = RulerMark::Kind;

//==============================================================================
struct ScaleCase
{
    float length, bpm;
    double pixelsPerSecond;
    float maxZoom, zoomStep;
    double secondsPerBar, barCount;
    int secondsPerTick, labelEveryMinutes;
    float timeLabelWidth, barLabelWidth;
};

TEST (TimeLineScale, DerivesTheScaleFromLengthAndTempo)
{
    // In these rows pixelsPerSecond is 1440 / length (1440 / 120 = 12), maxZoom is length / 10,
    // zoomStep is length / 300, secondsPerBar is 240 / bpm and barCount is length / secondsPerBar
    // (3725 / 2 = 1862.5). The bar label width follows the last bar number: "1863" is 28 px, times
    // 1.25 gives 35.
    const ScaleCase cases[] = {
        // 120 s on 1440 px: a tick every second, every minute labelled.
        { 120.0f, 120.0f, 12.0, 12.0f, 0.4f, 2.0, 60.0, 1, 1, 70.0f, 17.5f },
        // 3725 s: ticks every 11 s, a label every 4th minute (70 px label over 23.2 px a minute).
        { 3725.0f, 120.0f, 1440.0 / 3725.0, 372.5f, 3725.0f / 300.0f, 2.0, 1862.5, 11, 4, 70.0f, 35.0f },
        // Ten hours: ticks every 101 s, a label every 30th minute.
        { 36000.0f, 120.0f, 0.04, 3600.0f, 120.0f, 2.0, 18000.0, 101, 30, 70.0f, 43.75f },
        // 90 beats a minute: a bar of 4 beats lasts 2.67 s.
        { 120.0f, 90.0f, 12.0, 12.0f, 0.4f, 240.0 / 90.0, 45.0, 1, 1, 70.0f, 17.5f },
        // Out-of-range input is made safe: a length under 1 s is 1 s, a tempo of 0 is 120.
        { 0.0f, 0.0f, 1440.0, 0.1f, 0.1f / 30.0f, 2.0, 0.5, 1, 1, 70.0f, 8.75f },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.length) + " s at " + juce::String (c.bpm));
        const auto scale = makeScale (c.length, 1.0f, 1440, c.bpm);

        // pixelsPerMinute must be 60 times pixelsPerSecond, and a beat a quarter of a bar.
        EXPECT_NEAR (scale.pixelsPerSecond, c.pixelsPerSecond, 1.0e-9);
        EXPECT_NEAR (scale.pixelsPerMinute, c.pixelsPerSecond * 60.0, 1.0e-6);
        EXPECT_FLOAT_EQ (scale.maxZoom, c.maxZoom);
        EXPECT_FLOAT_EQ (scale.zoomStep, c.zoomStep);
        EXPECT_NEAR (scale.secondsPerBar, c.secondsPerBar, 1.0e-9);
        EXPECT_NEAR (scale.secondsPerBeat, c.secondsPerBar / 4.0, 1.0e-9);
        EXPECT_NEAR (scale.barCount, c.barCount, 1.0e-6);
        EXPECT_EQ (scale.secondsPerTick, c.secondsPerTick);
        EXPECT_EQ (scale.labelEveryMinutes, c.labelEveryMinutes);
        EXPECT_FLOAT_EQ (scale.timeLabelWidth, c.timeLabelWidth);
        EXPECT_FLOAT_EQ (scale.barLabelWidth, c.barLabelWidth);
        // At zoom 1 the strip is exactly the 1440 px view and centreX is its middle.
        EXPECT_FLOAT_EQ (scale.centreX, 720.0f);
        EXPECT_FLOAT_EQ (scale.zoom, 1.0f);
        EXPECT_EQ (scale.getStripWidth(), 1440);
    }
}

struct ZoomCase
{
    float length, zoom;
    int stripWidth, secondsPerTick, labelEveryMinutes;
    double barWidth;
    int labelEveryBars;
    bool showBeats, showBeatLabels;
};

TEST (TimeLineScale, ThinsTicksAndLabelsByZoom)
{
    // stripWidth is 1440 × zoom (1440 × 3481 = 5012640) and barWidth is stripWidth / barCount
    // (4320 / 60 = 72). labelEveryBars rounds barLabelWidth / barWidth up: 35 / 0.8 = 43.75 gives
    // 44. Beats show at 6 px but not at 0.77 px, and get numbers at 18 px but not at 6 px.
    const ZoomCase cases[] = {
        { 120.0f, 1.0f, 1440, 1, 1, 24.0, 1, true, false },
        { 120.0f, 3.0f, 4320, 1, 1, 72.0, 1, true, true },         // beats 18 px wide: numbered
        { 3725.0f, 4.0f, 5760, 3, 1, 5760.0 / 1862.5, 12, false, false },
        { 3600.0f, 1.0f, 1440, 11, 3, 0.8, 44, false, false },     // 1800 bars of 0.8 px
        { 36000.0f, 3481.0f, 5012640, 1, 1, 5012640.0 / 18000.0, 1, true, true },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.length) + " s at zoom " + juce::String (c.zoom));
        const auto scale = makeScale (c.length, c.zoom);

        EXPECT_EQ (scale.getStripWidth(), c.stripWidth);
        // The scroll can reach at most the strip's width less the view.
        EXPECT_EQ (scale.getMaxScroll(), c.stripWidth - 1440);
        EXPECT_EQ (scale.secondsPerTick, c.secondsPerTick);
        EXPECT_EQ (scale.labelEveryMinutes, c.labelEveryMinutes);
        EXPECT_NEAR (scale.barWidth, c.barWidth, 1.0e-6);
        EXPECT_NEAR (scale.beatWidth, c.barWidth / 4.0, 1.0e-6);
        EXPECT_EQ (scale.labelEveryBars, c.labelEveryBars);
        EXPECT_EQ (scale.showBeats, c.showBeats);
        EXPECT_EQ (scale.showBeatLabels, c.showBeatLabels);
    }
}

TEST (TimeLineScale, WheelZoomStopsAtItsLimits)
{
    // From zoom 1, 27 steps of 0.4 reach 11.8; one more would give 12.2, past the limit of 12.
    auto scale = makeScale (120.0f);   // steps of 0.4 up to 12
    int steps = 0;

    while (auto next = scale.zoomAfterWheelStep (true))
    {
        ASSERT_LE (*next, scale.maxZoom);
        scale.setZoom (*next);
        // Guards against a wheel step that never returns none.
        ASSERT_LT (++steps, 1000);
    }

    EXPECT_EQ (steps, 27);
    EXPECT_GT (scale.zoom + scale.zoomStep, scale.maxZoom);

    // Stepping out from 1.02 would give 0.62; the result is held at 1, and at 1 a step out still
    // gives 1 rather than none.
    scale.setZoom (1.02f);
    EXPECT_FLOAT_EQ (*scale.zoomAfterWheelStep (false), 1.0f);
    scale.setZoom (1.0f);
    EXPECT_FLOAT_EQ (*scale.zoomAfterWheelStep (false), 1.0f);

    // A show under 10 s cannot be zoomed in at all (its limit is under 1).
    auto shortShow = makeScale (9.0f);
    // 9 s gives a maxZoom of 0.9, below the starting zoom of 1.
    EXPECT_FALSE (shortShow.zoomAfterWheelStep (true).has_value());
}

struct AnchorCase { float length, zoomBefore, zoomAfter; int scrollBefore; float anchor; };

TEST (TimeLineScale, ZoomKeepsTheTimeUnderTheAnchor)
{
    const AnchorCase cases[] = {
        { 120.0f, 1.0f, 1.4f, 0, 300.0f },
        { 120.0f, 2.2f, 2.6f, 500, 0.0f },
        { 120.0f, 2.6f, 2.2f, 500, 1439.0f },
        { 3725.0f, 10.0f, 22.4f, 9000, 720.0f },
        { 36000.0f, 3361.0f, 3481.0f, 2000000, 100.0f },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.zoomBefore) + " -> " + juce::String (c.zoomAfter));
        auto before = makeScale (c.length, c.zoomBefore);
        // The time under the anchor is read at image x = scroll + anchor before the zoom changes.
        const auto timeBefore = before.timeAtImageX (c.scrollBefore + (double) c.anchor);

        auto after = makeScale (c.length, c.zoomAfter);
        // The ratio is the new zoom over the old one, and the time at the returned scroll plus the
        // same anchor must match.
        const auto scroll = after.scrollKeepingAnchor (c.scrollBefore, c.anchor, (double) c.zoomAfter / c.zoomBefore);
        const auto timeAfter = after.timeAtImageX (scroll + (double) c.anchor);

        // Within the one pixel that cutting the scroll to a whole number may cost.
        EXPECT_NEAR (timeAfter, timeBefore, 1.0 / after.pixelsPerSecond);
    }

    // Near the start the scroll is held at 0 rather than going negative.
    auto scale = makeScale (120.0f, 1.4f);
    // Keeping the anchor here would need (0 + 300) / 1.4 − 300, about −86 px.
    EXPECT_EQ (scale.scrollKeepingAnchor (0, 300.0f, 1.0 / 1.4), 0);
}

struct FollowCase { int scroll; double cursorX; std::optional<int> expected; };

TEST (TimeLineScale, FollowingKeepsTheCursorInView)
{
    const auto scale = makeScale (120.0f, 10.0f);   // strip 14400 px, view 1440, middle at 720
    ASSERT_EQ (scale.getMaxScroll(), 12960);

    // The expected scrolls are cursorX − 710 (the middle of the view less 10), limited to 0 and
    // 12960: 5000 − 710 = 4290, and 14400 − 710 = 13690 is held at 12960. A cursor under 710 px
    // into the view, such as 500 px in at scroll 4000, needs no scroll.
    const FollowCase cases[] = {
        { 0, 500.0, std::nullopt },          // left of the middle: no scroll
        { 0, 709.0, std::nullopt },
        { 0, 711.0, 1 },                     // past the middle less 10: held just left of it
        { 0, 5000.0, 4290 },                 // a jump far ahead lands just left of the middle
        { 4000, 4500.0, std::nullopt },
        { 4000, 0.0, 0 },                    // back to the start
        { 4000, 3000.0, 2290 },              // behind the view: brought back into it
        { 0, 14400.0, 12960 },               // the end of the strip: the last view
        { 12960, 14000.0, 12960 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.scroll) + ", " + juce::String (c.cursorX));
        const auto scroll = scale.followScroll (c.scroll, c.cursorX);
        EXPECT_EQ (scroll, c.expected);

        // Whether or not the view moves, the cursor must lie within the 1440 px shown.
        const auto shown = scroll.value_or (c.scroll);
        EXPECT_GE (c.cursorX, shown);
        EXPECT_LE (c.cursorX, shown + 1440.0);
    }
}

struct SnapCase { double time; bool barMode; double imageX; };

TEST (TimeLineScale, SnapsToWholeSecondsOrBeats)
{
    const auto scale = makeScale (120.0f);
    // At 12 px a second, 125 px is 10.42 s and 10.5 s is 126 px.
    EXPECT_NEAR (scale.timeAtImageX (125.0), 125.0 / 12.0, 1.0e-9);
    EXPECT_NEAR (scale.imageXAtTime (10.5), 126.0, 1.0e-9);

    // Snapping goes down, never to the nearest: in time mode 10.99 s becomes 10 s (120 px); in bar
    // mode beats are 0.5 s, so 10.7 s becomes 10.5 s (126 px) and 0.49 s becomes 0.
    const SnapCase cases[] = {
        { 10.41, false, 120.0 }, { 10.99, false, 120.0 }, { 11.0, false, 132.0 }, { 0.3, false, 0.0 },
        { 10.41, true, 120.0 },  { 10.7, true, 126.0 },   { 0.49, true, 0.0 },    { 0.5, true, 6.0 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.time) + (c.barMode ? " bars" : " time"));
        EXPECT_NEAR (scale.snappedImageX (c.time, c.barMode), c.imageX, 1.0e-9);
    }
}

TEST (TimeLineScale, NamesBarsAndBeatsFromOne)
{
    const auto scale = makeScale (120.0f);
    // With 2 s bars and 0.5 s beats, 10.7 s is bar index 5 with 0.7 s left, beat index 1, so
    // "6.2".
    const std::pair<double, const char*> cases[] = {
        { 0.0, "1.1" }, { 0.5, "1.2" }, { 1.99, "1.4" }, { 2.0, "2.1" }, { 10.7, "6.2" }, { 119.9, "60.4" }
    };

    for (auto& [time, text] : cases)
        EXPECT_EQ (scale.barAndBeatText (time), text) << time;
}

//==============================================================================
TEST (TimeLineScale, TimeRulerOfTwoMinutes)
{
    const auto scale = makeScale (120.0f);
    const auto marks = scale.timeRulerMarks (0.0, 1440.0);

    // One tick a second from 0 to 120 s inclusive, 12 px apart; ticks on a whole ten are 20 long
    // unless they fall on a minute.
    const auto ticks = marksOfKind (marks, Kind::secondTick);
    ASSERT_EQ (ticks.size(), 121u);

    for (int s = 0; s <= 120; ++s)
    {
        SCOPED_TRACE (s);
        EXPECT_DOUBLE_EQ (ticks[(size_t) s].x, s * 12.0);
        EXPECT_EQ (ticks[(size_t) s].y, (s % 10 == 0 && s % 60 != 0) ? 20.0f : 10.0f);
    }

    const auto lines = marksOfKind (marks, Kind::minuteLine);
    // Minute lines sit at 0, 60 and 120 s; the last one is on the strip's right edge.
    ASSERT_EQ (lines.size(), 3u);
    EXPECT_DOUBLE_EQ (lines[2].x, 1440.0);
    EXPECT_EQ (lines[2].width, 2.0f);
    EXPECT_EQ (lines[2].y, 35.0f);

    const auto labels = marksOfKind (marks, Kind::minuteLabel);
    // Only minutes 0 and 1 get an ordinary label, each 2 px right of its line (720 + 2 = 722).
    ASSERT_EQ (labels.size(), 2u);
    EXPECT_EQ (labels[1].text, "00:01:00");
    EXPECT_DOUBLE_EQ (labels[1].x, 722.0);
    EXPECT_EQ (labels[1].y, 21.0f);

    // The last minute line sits on the strip's right edge: its label moves left, below the line.
    const auto end = marksOfKind (marks, Kind::endMinuteLabel);
    ASSERT_EQ (end.size(), 1u);
    EXPECT_EQ (end[0].text, "00:02:00");
    EXPECT_DOUBLE_EQ (end[0].x, 1440.0 + 12.0 - 70.0);
    EXPECT_EQ (end[0].y, 35.0f);

    // 120 px between ten-second ticks leaves room for their time (70 px); "00" (14 px) does
    // not fit in the 12 px between seconds.
    const auto tens = marksOfKind (marks, Kind::tenSecondLabel);
    // The whole tens from 10 to 110 s, less the minute at 60, give 10 labels; tens[5] is 70 s.
    ASSERT_EQ (tens.size(), 10u);
    EXPECT_EQ (tens[0].text, "00:00:10");
    EXPECT_EQ (tens[5].text, "00:01:10");
    EXPECT_EQ (tens[0].y, 21.0f);
    EXPECT_TRUE (marksOfKind (marks, Kind::secondsLabel).empty());
}

TEST (TimeLineScale, SecondsLabelsCountFromTheMinuteOnceTheyFit)
{
    const auto scale = makeScale (120.0f, 2.0f);   // 24 px a second
    const auto marks = scale.timeRulerMarks (0.0, scale.imageWidth);

    const auto seconds = marksOfKind (marks, Kind::secondsLabel);
    // Each minute has 60 seconds less its 6 whole tens, 54 labels, so 108 over two minutes.
    EXPECT_EQ (seconds.size(), 2u * 54u);           // every second but the whole tens and minutes

    // 61 s is at 61 × 24 = 1464 px and reads "1": seconds count from the start of their minute.
    const auto* at61 = findMark (marks, Kind::secondsLabel, 61 * 24.0);
    ASSERT_NE (at61, nullptr);
    EXPECT_EQ (at61->text, "1");
    EXPECT_EQ (at61->y, 10.0f);

    EXPECT_EQ (findMark (marks, Kind::secondsLabel, 70 * 24.0), nullptr);
    EXPECT_EQ (findMark (marks, Kind::secondsLabel, 60 * 24.0), nullptr);
}

TEST (TimeLineScale, LongShowRulerThinsAndLabelsItsHours)
{
    // 3725 s at zoom 1: ticks every 11 s; those on a whole ten are 20 long, the others 10.
    {
        const auto scale = makeScale (3725.0f);
        const auto marks = scale.timeRulerMarks (0.0, scale.imageWidth);
        const auto pps = scale.pixelsPerSecond;

        // Ticks fall on multiples of 11 s; 110 s is also a whole ten and so long, while 10 s is
        // not a multiple of 11 and has no tick.
        ASSERT_NE (findMark (marks, Kind::secondTick, 110 * pps), nullptr);
        EXPECT_EQ (findMark (marks, Kind::secondTick, 110 * pps)->y, 20.0f);
        EXPECT_EQ (findMark (marks, Kind::secondTick, 11 * pps)->y, 10.0f);
        EXPECT_EQ (findMark (marks, Kind::secondTick, 10 * pps), nullptr);

        // Every 4th minute carries a line and a label; minute 62 (3720 s) does not.
        EXPECT_NE (findMark (marks, Kind::minuteLine, 3600 * pps), nullptr);
        EXPECT_EQ (findMark (marks, Kind::minuteLine, 3720 * pps), nullptr);
        // Minutes 0, 4, … 60 make 16 lines; minute 62 is not a multiple of 4.
        EXPECT_EQ (marksOfKind (marks, Kind::minuteLine).size(), 16u);
    }

    // Zoomed to 4, every minute is labelled: 3720 s reads 01:02:00, moved left at the strip's end.
    {
        const auto scale = makeScale (3725.0f, 4.0f);
        const auto marks = scale.timeRulerMarks (0.0, scale.imageWidth);
        const auto pps = scale.pixelsPerSecond;

        ASSERT_NE (findMark (marks, Kind::minuteLine, 3720 * pps), nullptr);
        // At zoom 4 a second is 5760 / 3725 ≈ 1.546 px, so 3720 s is near 5751 px.
        const auto* label = findMark (marks, Kind::endMinuteLabel, 3720 * pps + 12.0 - 70.0);
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->text, "01:02:00");
        EXPECT_EQ (findMark (marks, Kind::minuteLabel, 3660 * pps + 2.0)->text, "01:01:00");
    }
}

TEST (TimeLineScale, BarRulerWithBeats)
{
    {
        const auto scale = makeScale (120.0f);   // 60 bars of 24 px, beats 6 px: ticks, no numbers
        const auto marks = scale.barRulerMarks (0.0, scale.imageWidth);

        const auto lines = marksOfKind (marks, Kind::barLine);
        // Bars 1 to 60 start at 0 to 59 × 24 px; no line is expected at 1440 px.
        ASSERT_EQ (lines.size(), 60u);
        EXPECT_DOUBLE_EQ (lines[59].x, 59 * 24.0);
        EXPECT_EQ (lines[0].y, 35.0f);
        EXPECT_EQ (lines[0].width, 1.0f);

        const auto labels = marksOfKind (marks, Kind::barLabel);
        EXPECT_EQ (labels[0].text, "1");
        EXPECT_EQ (labels[59].text, "60");
        EXPECT_DOUBLE_EQ (labels[59].x, 59 * 24.0 + 2.0);

        const auto beats = marksOfKind (marks, Kind::beatTick);
        // Each bar has three beat ticks after its line, 6 px apart: 60 × 3 = 180, the first at 6
        // px.
        ASSERT_EQ (beats.size(), 180u);
        EXPECT_DOUBLE_EQ (beats[0].x, 6.0);
        EXPECT_DOUBLE_EQ (beats[2].x, 18.0);
        EXPECT_EQ (beats[0].y, 10.0f);
        EXPECT_TRUE (marksOfKind (marks, Kind::beatLabel).empty());
    }

    {
        const auto scale = makeScale (120.0f, 3.0f);   // beats 18 px: numbered 2 to 4
        const auto marks = scale.barRulerMarks (0.0, scale.imageWidth);
        const auto beatLabels = marksOfKind (marks, Kind::beatLabel);
        // Each beat number starts 2 px left of its tick (18 − 2 = 16) and is one beat wide.
        ASSERT_EQ (beatLabels.size(), 180u);
        EXPECT_EQ (beatLabels[0].text, "2");
        EXPECT_EQ (beatLabels[2].text, "4");
        EXPECT_DOUBLE_EQ (beatLabels[0].x, 18.0 - 2.0);
        EXPECT_FLOAT_EQ (beatLabels[0].width, 18.0f);
    }
}

TEST (TimeLineScale, BarRulerThinsLongShows)
{
    {
        // 300 bars of 4.8 px, numbers 26.25 px wide: every 6th bar numbered, the rest short ticks.
        const auto scale = makeScale (600.0f);
        const auto marks = scale.barRulerMarks (0.0, scale.imageWidth);
        // 26.25 / 4.8 = 5.47 rounds up to 6, so 300 / 6 = 50 bars get a line and the other 250 a
        // tick; bar index 6 at 28.8 px reads "7".
        EXPECT_EQ (scale.labelEveryBars, 6);
        EXPECT_EQ (marksOfKind (marks, Kind::barLine).size(), 50u);
        EXPECT_EQ (marksOfKind (marks, Kind::barTick).size(), 250u);
        EXPECT_EQ (findMark (marks, Kind::barLabel, 6 * 4.8 + 2.0)->text, "7");
        EXPECT_TRUE (marksOfKind (marks, Kind::beatTick).empty());
    }

    {
        // 1800 bars of 0.8 px: only every 44th bar shows, with its number.
        const auto scale = makeScale (3600.0f);
        const auto marks = scale.barRulerMarks (0.0, scale.imageWidth);
        // Bars 0, 44, … 1760 give 1760 / 44 + 1 = 41 lines, and bar index 44 reads "45".
        EXPECT_EQ (marksOfKind (marks, Kind::barLine).size(), 41u);
        EXPECT_TRUE (marksOfKind (marks, Kind::barTick).empty());
        EXPECT_EQ (findMark (marks, Kind::barLabel, 44 * 0.8 + 2.0)->text, "45");
    }
}

struct WindowCase { float length, zoom; bool bars; double x0, x1; };

TEST (TimeLineScale, AStretchOfTheRulerMatchesTheWholeStrip)
{
    const WindowCase cases[] = {
        { 120.0f, 1.0f, false, 0.0, 700.0 },
        { 120.0f, 1.0f, false, 690.0, 1440.0 },
        { 120.0f, 2.0f, false, 1000.5, 1500.25 },
        { 3725.0f, 4.0f, false, 5000.0, 5760.0 },
        { 36000.0f, 10.0f, false, 3000.0, 9000.0 },
        { 120.0f, 3.0f, true, 100.0, 400.0 },
        { 600.0f, 1.0f, true, 30.0, 300.0 },
        { 3600.0f, 1.0f, true, 700.0, 1440.0 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.length) + " s, zoom " + juce::String (c.zoom) + ", " + juce::String (c.x0));
        const auto scale = makeScale (c.length, c.zoom);
        // The whole strip is drawn 100 px past its width so that no mark near the end is cut off.
        const auto all = c.bars ? scale.barRulerMarks (0.0, scale.imageWidth + 100.0)
                                : scale.timeRulerMarks (0.0, scale.imageWidth + 100.0);
        const auto part = c.bars ? scale.barRulerMarks (c.x0, c.x1) : scale.timeRulerMarks (c.x0, c.x1);

        std::vector<RulerMark> expected;

        for (auto& m : all)
        {
            // A line counts as reaching its width to both sides of x; any other mark reaches from
            // x to the right only.
            const auto left = m.isLine() ? m.x - m.width : m.x;
            const auto right = m.x + m.width;

            // Marks of the whole strip that overlap the stretch, in order, are what the stretch
            // alone must return.
            if (right > c.x0 && left < c.x1)
                expected.push_back (m);
        }

        ASSERT_FALSE (expected.empty());
        ASSERT_EQ (part.size(), expected.size());

        for (size_t i = 0; i < part.size(); ++i)
        {
            EXPECT_EQ (part[i].kind, expected[i].kind);
            EXPECT_DOUBLE_EQ (part[i].x, expected[i].x);
            EXPECT_EQ (part[i].text, expected[i].text);
        }
    }
}

TEST (TimeLineScale, ClockTextOfWholeSeconds)
{
    // Hours are not limited to two digits: 360000 s is 100 hours.
    EXPECT_EQ (TimeLineScale::wholeSecondsText (0), "00:00:00");
    EXPECT_EQ (TimeLineScale::wholeSecondsText (3720), "01:02:00");
    EXPECT_EQ (TimeLineScale::wholeSecondsText (359999), "99:59:59");
    EXPECT_EQ (TimeLineScale::wholeSecondsText (360000), "100:00:00");
}
