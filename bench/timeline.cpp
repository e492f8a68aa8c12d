// Measures the time line: the memory of its cached images on a ten-hour show of 10,000 events
// at every zoom, and the time of rebuilding its markers after a change of the list (the list
// reload's time-line step) at full zoom, up to the next paint.
// Usage (needs a display): xvfb-run -a bench/bench_timeline [repeats=20]

#include "bench/BenchSupport.h"
#include "show/widgets/TimeLineX.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
    constexpr int width = 1440;
    constexpr int height = 100;

    // What one full-strip pair of images (RGB ruler, ARGB cursor) would take.
    double fullStripBytes (const TimeLineX& timeLine)
    {
        const auto w = (double) timeLine.getScale().getStripWidth();
        return height * (w * 3.0 + w * 4.0);
    }

    constexpr int eventCount = 10000;

    // 10,000 events of 2 to 5 seconds: ten hours in all.
    std::vector<int> makeDurations()
    {
        const int pattern[] = { 2, 3, 4, 5, 4 };
        std::vector<int> durations;

        for (int i = 0; i < eventCount; ++i)
            durations.push_back (pattern[i % 5]);

        return durations;
    }

    // The time line's part of the list reload, as the controller does it.
    void reloadTimeLine (TimeLineX& timeLine, const std::vector<int>& durations, bool rescale)
    {
        timeLine.measuresMode = false;
        timeLine.rebuildImage();
        timeLine.removeMarker (0, true);

        juce::int64 total = 0;

        for (auto d : durations)
        {
            timeLine.addMarker ((float) total);
            total += d;
        }

        if (rescale)
            timeLine.setTotalLengthAndTempo (total < 1 ? 120.0f : (float) total, 120.0f);
    }

    void paintOnce (TimeLineX& timeLine)
    {
        juce::Image target (juce::Image::RGB, width, height, false);
        juce::Graphics g (target);
        timeLine.paintEntireComponent (g, false);
    }

    struct Stats { double min, median, max; };

    template <typename Fn>
    double elapsedMs (Fn&& fn)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        fn();
        return juce::Time::getMillisecondCounterHiRes() - start;
    }

    // Runs a sample (which returns the milliseconds it measured) a number of times.
    template <typename Sample>
    Stats repeat (int repeats, Sample&& sample)
    {
        std::vector<double> ms;

        for (int i = 0; i < repeats; ++i)
            ms.push_back (sample());

        std::sort (ms.begin(), ms.end());
        return { ms.front(), ms[ms.size() / 2], ms.back() };
    }

    void printZoom (const char* prefix, const TimeLineX& timeLine)
    {
        std::printf ("%s%8.1f: strip %9d px, cached images %6.2f MB (a full strip would take %9.2f MB)\n", prefix,
                     timeLine.getScale().zoom, timeLine.getScale().getStripWidth(),
                     (double) timeLine.getCachedImageBytes() / (1024.0 * 1024.0), fullStripBytes (timeLine) / (1024.0 * 1024.0));
    }

    void printStats (const char* what, Stats s)
    {
        std::printf ("%-62s min %8.2f ms  median %8.2f ms  max %8.2f ms\n", what, s.min, s.median, s.max);
    }


}

int main (int argc, char* argv[])
{
    const int repeats = std::max (1, argc > 1 ? std::atoi (argv[1]) : 20);
    juce::ScopedJuceInitialiser_GUI gui;

    const auto durations = makeDurations();
    const auto rssAtStart = bench::peakResidentKilobytes();

    TimeLineX timeLine;
    timeLine.setBounds (0, 0, width, height);
    timeLine.setTotalLengthAndTempo (120.0f, 120.0f);
    reloadTimeLine (timeLine, durations, true);
    paintOnce (timeLine);

    std::printf ("show: %d events, %.0f s; strip %d x %d px\n", eventCount, timeLine.getScale().totalLength, width, height);
    printZoom ("zoom ", timeLine);

    // Zoom in step by step with the cursor five hours in (following it), and watch the cache.
    size_t largestCache = 0;

    for (int step = 1; step <= 40; ++step)
    {
        bench::zoomInOneStep (timeLine);
        timeLine.setCursorPosition (18000.0f);
        paintOnce (timeLine);
        largestCache = std::max (largestCache, timeLine.getCachedImageBytes());

        if (step % 10 == 0)
            printZoom ("zoom ", timeLine);
    }

    std::printf ("largest cache seen: %.2f MB; cached images at most %d px wide\n",
                 (double) largestCache / (1024.0 * 1024.0), TimeLineX::maxCachedImageWidth);

    // Timings at full zoom, each up to the paint that shows the result.
    std::printf ("\n%d repeats each, at full zoom (%.1f), view five hours in:\n", repeats, timeLine.getScale().zoom);

    printStats ("markers cleared and 10,000 added, then painted:", repeat (repeats, [&]
    {
        return elapsedMs ([&]
        {
            timeLine.removeMarker (0, true);
            juce::int64 total = 0;

            for (auto d : durations)
            {
                timeLine.addMarker ((float) total);
                total += d;
            }

            paintOnce (timeLine);
        });
    }));

    printStats ("one image rebuild, then painted:", repeat (repeats, [&]
    {
        return elapsedMs ([&]
        {
            timeLine.rebuildImage();
            paintOnce (timeLine);
        });
    }));

    std::vector<double> paints;

    printStats ("the list reload's time-line step (back to zoom 1), painted:", repeat (repeats, [&]
    {
        bench::zoomAllTheWayIn (timeLine);
        timeLine.setCursorPosition (18000.0f);
        paintOnce (timeLine);

        const auto calls = elapsedMs ([&] { reloadTimeLine (timeLine, durations, true); });
        paints.push_back (elapsedMs ([&] { paintOnce (timeLine); }));
        return calls + paints.back();
    }));

    std::sort (paints.begin(), paints.end());
    std::printf ("  of which the paint that draws 10,000 markers at zoom 1:       median %8.2f ms\n",
                 paints[paints.size() / 2]);

    std::printf ("\npeak resident memory: %ld kB at start, %ld kB at the end\n", rssAtStart, bench::peakResidentKilobytes());
    return 0;
}
