#pragma once

// Pieces shared by the benchmark programs (header only: each bench/<name>.cpp is a program of
// its own and links no test library).

#include "bench/BenchHome.h"
#include "show/controller/MainComponent.h"
#include "show/core/SettingsKeys.h"
#include "show/core/SettingsStore.h"
#include "show/widgets/TimeLineX.h"
#include "tests/support/core/EventLists.h"
#include "tests/support/controller/MainComponentProbe.h"
#include "ui/platform/WindowManagerAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace bench
{
    /** What a benchmark that opens windows sets up first, in this order: a HOME of its own with
        these settings (the user's own stay untouched), the window-manager atoms that a bare
        virtual display lacks (before the framework opens the display), the framework's GUI.
        Declare it first in main, so that it goes last.
    */
    struct GuiBench
    {
        explicit GuiBench (std::initializer_list<std::pair<juce::String, juce::String>> settings = {})
            : home (settings)
        {
        }

        /** True when there is a display; otherwise says to run under xvfb-run. */
        bool hasDisplay() const
        {
            if (! juce::Desktop::getInstance().getDisplays().displays.isEmpty())
                return true;

            std::printf ("No display: run under xvfb-run.\n");
            return false;
        }

        /** The folder "media" of the benchmark's HOME, for the files it generates. */
        juce::File makeMediaFolder() const
        {
            auto folder = home.getFolder().getChildFile ("media");
            folder.createDirectory();
            return folder;
        }

        const BenchHome home;
        const bool windowManagerAtoms = WindowManagerAtoms::create();
        const juce::ScopedJuceInitialiser_GUI gui;
    };

    inline double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

    /** One event per media file, in order, each this many seconds long. */
    inline EventList mediaEvents (const juce::Array<juce::File>& files, int seconds)
    {
        auto events = velmora::test::makeEvents (std::vector<int> ((size_t) files.size(), seconds));

        for (size_t i = 0; i < events.size(); ++i)
            events[i].MediaFile = files[(int) i].getFullPathName();

        return events;
    }

    /** The q-quantile (0 to 1) of samples in milliseconds; 0 without samples. */
    inline double quantile (std::vector<double> values, double q)
    {
        std::sort (values.begin(), values.end());
        return values.empty() ? 0.0 : values[(size_t) std::lround (q * (double) (values.size() - 1))];
    }

    /** Samples in milliseconds, printed as their spread against an optional target. */
    struct Stats
    {
        std::vector<double> values;

        void print (const char* name, double targetMs = -1.0) const
        {
            auto sorted = values;
            std::sort (sorted.begin(), sorted.end());

            if (sorted.empty())
            {
                std::printf ("%-34s no samples\n", name);
                return;
            }

            const auto median = quantile (sorted, 0.5);
            std::printf ("%-34s n=%3zu  min %7.1f  median %7.1f  p90 %7.1f  max %7.1f ms", name, sorted.size(),
                         sorted.front(), median, quantile (sorted, 0.9), sorted.back());

            if (targetMs > 0.0)
                std::printf ("  (target < %.0f ms: %s)", targetMs,
                             sorted.back() < targetMs ? "met" : (median < targetMs ? "median met" : "MISSED"));

            std::printf ("\n");
        }
    };

    /** Follows the show clock's ticks while the message loop runs: the lateness of each tick
        against the moment the clock's timer started plus one second a tick. Call note() after
        each turn of the loop, jumped() after moving the clock by hand, and restart() when the
        timer starts anew (Play after Pause).
    */
    struct TickFollower
    {
        TickFollower (MainComponentProbe& probeToFollow, double startedAtMs)
            : probe (probeToFollow), startedAt (startedAtMs), lastElapsed (probeToFollow.elapsedSeconds())
        {
        }

        /** Notes the tick that came since the last call; true when one did. A tick 20 ms late or
            more is printed, after the label when one is given.
        */
        bool note (double now, const char* label = nullptr)
        {
            const auto elapsed = probe.elapsedSeconds();

            if (elapsed == lastElapsed)
                return false;

            ticksSeen += elapsed - lastElapsed;
            lastElapsed = elapsed;
            lateness.push_back (now - (startedAt + ticksSeen * 1000.0));

            if (lateness.back() >= 20.0)
                std::printf ("  %s%stick %d came %.1f ms late\n", label != nullptr ? label : "",
                             label != nullptr ? ": " : "", ticksSeen, lateness.back());

            return true;
        }

        void jumped() { lastElapsed = probe.elapsedSeconds(); }

        void restart (double now)
        {
            startedAt = now;
            ticksSeen = 0;
            lastElapsed = probe.elapsedSeconds();
        }

        MainComponentProbe& probe;
        double startedAt;
        int lastElapsed;
        int ticksSeen = 0;
        std::vector<double> lateness;
    };

    /** Prints tick lateness (median, 99th percentile, maximum) against the 50 ms target; false
        when it is missed or no tick came.
    */
    inline bool printTickLateness (const char* name, const std::vector<double>& values)
    {
        if (values.empty())
        {
            std::printf ("%-34s no ticks\n", name);
            return false;
        }

        const auto max = quantile (values, 1.0);
        std::printf ("%-34s ticks=%3zu  median %6.1f  p99 %6.1f  max %6.1f ms  (target max < 50 ms: %s)\n", name,
                     values.size(), quantile (values, 0.5), quantile (values, 0.99), max, max < 50.0 ? "met" : "MISSED");
        return max < 50.0;
    }

    /** The largest resident size of this process so far, in kilobytes. */
    inline long peakResidentKilobytes()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    }

    /** One wheel step up in the middle of a 1440 x 100 time line. */
    inline void zoomInOneStep (TimeLineX& timeLine)
    {
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = 1.0f;
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), { 720.0f, 50.0f }, {},
                                  0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &timeLine, &timeLine, now, { 720.0f, 50.0f }, now, 0, false);
        timeLine.mouseWheelMove (e, wheel);
    }

    /** Wheel steps until the zoom stops growing. */
    inline void zoomAllTheWayIn (TimeLineX& timeLine)
    {
        for (float before = -1.0f; before != timeLine.getScale().zoom;)
        {
            before = timeLine.getScale().zoom;
            zoomInOneStep (timeLine);
        }
    }

    /** The controller as the program shows it: the content of a visible main window. The web
        remote is switched off in the settings first (it would take the default port). Call with
        HOME set to a folder of the benchmark's own and the framework's GUI initialised.
    */
    struct ShownController
    {
        ShownController()
        {
            {
                auto store = SettingsStore::open (SettingsStore::getSettingsFolder());
                store->setValue (SettingsKeys::enableWebserver, "0");
                store->save();
            }

            controller = std::make_unique<MainComponent>();
            probe = std::make_unique<MainComponentProbe> (*controller);
            mainWindow.setContentNonOwned (controller.get(), true);
            mainWindow.setVisible (true);
        }

        ~ShownController()
        {
            mainWindow.clearContentComponent();
            probe = nullptr;
            controller = nullptr;
        }

        juce::DocumentWindow mainWindow { "Velmora", juce::Colours::black, juce::DocumentWindow::allButtons };
        std::unique_ptr<MainComponent> controller;
        std::unique_ptr<MainComponentProbe> probe;
    };
}
