// The list reload through the real controller: the time of one MainComponent::reloadList for a
// show of 10,000 events (ten hours) while the time line is zoomed all the way in, the paint that
// follows it, and the time line's memory (its cached images) before and after.
//
// Needs a display (run it under xvfb-run):
//
//     xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/bench_reload_list [repeats=20]

#include "bench/BenchSupport.h"
#include "show/core/TimeText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using bench::nowMs;

namespace
{
    constexpr int eventCount = 10000;

    // 10,000 events of 2 to 5 seconds (ten hours), with texts in every column the table shows.
    EventList makeShow()
    {
        const int durations[] = { 2, 3, 4, 5, 4 };
        EventList events;
        events.reserve (eventCount);

        for (int i = 0; i < eventCount; ++i)
        {
            TimelineEvent e;
            e.ID = i + 1;
            e.DurationSeconds = durations[i % 5];
            e.CueName = "Cue " + juce::String (i + 1);
            e.Description = "Description of cue " + juce::String (i + 1);
            e.Annotation = i % 3 == 0 ? "Note" : "";
            e.MediaFile = i % 4 == 0 ? "/media/show/clip" + juce::String (i) + ".mp4" : "";
            events.push_back (e);
        }

        return events;
    }

    // The main window's content drawn once, as the next repaint draws it.
    void paintOnce (juce::Component& content)
    {
        juce::Image target (juce::Image::RGB, content.getWidth(), content.getHeight(), false);
        juce::Graphics g (target);
        content.paintEntireComponent (g, false);
    }

    struct Stats
    {
        std::vector<double> values;

        void print (const char* what) const
        {
            auto v = values;
            std::sort (v.begin(), v.end());
            std::printf ("%-52s min %8.2f ms  median %8.2f ms  max %8.2f ms\n", what, v.front(), v[v.size() / 2], v.back());
        }
    };

    double megabytes (size_t bytes) { return (double) bytes / (1024.0 * 1024.0); }

}

int main (int argc, char* argv[])
{
    const int repeats = std::max (1, argc > 1 ? std::atoi (argv[1]) : 20);

    const bench::GuiBench guiBench;

    if (! guiBench.hasDisplay())
        return 1;

    {
        // The web remote is off: its push would have no client to go to here.
        bench::ShownController shown;
        auto& controller = shown.controller;
        auto& probe = *shown.probe;
        auto& timeLine = *probe.timeLine();

        const auto rssBefore = bench::peakResidentKilobytes();
        const auto show = makeShow();

        const auto firstStart = nowMs();
        probe.setEvents (show);   // the list replaced as a loader does, then reloaded
        const auto firstReload = nowMs() - firstStart;
        paintOnce (*controller);

        std::printf ("show: %d events, %d s (%s); window %d x %d, time line %d px wide\n", (int) probe.events().size(),
                     probe.totalSeconds(), formatTime ((float) probe.totalSeconds()).toRawUTF8(),
                     controller->getWidth(), controller->getHeight(), timeLine.getWidth());
        std::printf ("first reload of the new list (fresh session keys):        %8.2f ms\n\n", firstReload);

        Stats reloads, paints, cacheAtZoom;
        size_t largestCache = 0;
        float fullZoom = 0.0f;
        int stripWidth = 0;

        for (int i = 0; i < repeats; ++i)
        {
            // The operator has zoomed in all the way with the show five hours in, a row selected.
            bench::zoomAllTheWayIn (timeLine);
            probe.eventTable()->selectRow (eventCount / 2);
            paintOnce (*controller);
            fullZoom = timeLine.getScale().zoom;
            stripWidth = timeLine.getScale().getStripWidth();
            largestCache = std::max (largestCache, timeLine.getCachedImageBytes());

            const auto t0 = nowMs();
            controller->reloadList();
            const auto t1 = nowMs();
            paintOnce (*controller);
            const auto t2 = nowMs();

            reloads.values.push_back (t1 - t0);
            paints.values.push_back (t2 - t1);
            largestCache = std::max (largestCache, timeLine.getCachedImageBytes());
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }

        std::printf ("%d repeats, each from full zoom (%.1f, strip %d px) with row %d selected:\n",
                     repeats, fullZoom, stripWidth, eventCount / 2 + 1);
        reloads.print ("reloadList (numbers, markers, rows, selection):");
        paints.print ("the main window's next paint:");

        std::printf ("\ntime line memory: cached images %.2f MB now (zoom %.1f), at most %.2f MB seen at full zoom;\n"
                     "  a whole strip at full zoom would take %.2f MB\n",
                     megabytes (timeLine.getCachedImageBytes()), timeLine.getScale().zoom, megabytes (largestCache),
                     megabytes ((size_t) stripWidth * (size_t) timeLine.getHeight() * 7));
        std::printf ("peak resident memory: %ld kB before the show, %ld kB at the end\n", rssBefore, bench::peakResidentKilobytes());

    }

    return 0;
}
