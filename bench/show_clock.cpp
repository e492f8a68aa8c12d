// Runs the real show clock and prints how far the show's running time drifts from a monotonic
// clock. Usage: bench_show_clock [seconds=60] [stall-at-second=0] [stall-ms=2500]
// Needs a display: xvfb-run -a -s "-screen 0 1920x1080x24" bench/bench_show_clock
// A stall blocks the message thread once, as a long operation on it would.

#include "bench/BenchSupport.h"
#include "show/controller/MainComponent.h"
#include "show/core/Commands.h"
#include "tests/support/controller/MainComponentProbe.h"

#include <cstdio>
#include <cstdlib>

int main (int argc, char* argv[])
{
    const int runSeconds = argc > 1 ? std::atoi (argv[1]) : 60;
    const int stallAt = argc > 2 ? std::atoi (argv[2]) : 0;
    const int stallMs = argc > 3 ? std::atoi (argv[3]) : 2500;

    // Keep the benchmark away from the real settings and off the network.
    const bench::GuiBench guiBench ({ { "EnableWebserver", "0" } });

    int exitCode = 0;
    {
        auto controller = std::make_unique<MainComponent>();
        MainComponentProbe probe (*controller);

        TimelineEvent longEvent;
        longEvent.ID = 1;
        longEvent.DurationSeconds = 360000;
        probe.setEvents ({ longEvent });

        const auto start = juce::Time::getMillisecondCounterHiRes();
        controller->handleCommand (Commands::play);

        double worstLateness = 0.0, lastLateness = 0.0;
        int lastShown = 0;
        bool stalled = false;
        auto* mm = juce::MessageManager::getInstance();

        while (juce::Time::getMillisecondCounterHiRes() - start < runSeconds * 1000.0 + 500.0)
        {
            mm->runDispatchLoopUntil (2);

            const auto wall = juce::Time::getMillisecondCounterHiRes() - start;

            if (stallAt > 0 && ! stalled && wall >= stallAt * 1000.0 + 300.0)
            {
                stalled = true;
                std::printf ("stalling the message thread for %d ms at %.3f s\n", stallMs, wall / 1000.0);
                juce::Thread::sleep (stallMs);
                continue;
            }

            // How long after its whole second the running time reached its current value.
            const auto shown = probe.elapsedSeconds();

            if (shown != lastShown)
            {
                lastShown = shown;
                lastLateness = wall - shown * 1000.0;

                if (! stalled || shown > stallAt + stallMs / 1000 + 1)
                    worstLateness = std::max (worstLateness, std::abs (lastLateness));
            }
        }

        const auto wall = juce::Time::getMillisecondCounterHiRes() - start;
        const auto shown = probe.elapsedSeconds();
        const int secondsLost = (int) std::floor (wall / 1000.0) - shown;

        std::printf ("ran %.3f s of wall time; running time %d s\n", wall / 1000.0, shown);
        std::printf ("drift of the last tick: %.1f ms; worst drift outside the stall: %.1f ms\n",
                     lastLateness, worstLateness);
        std::printf ("seconds lost against the wall clock: %d\n", secondsLost);

        controller->handleCommand (Commands::stop);
        controller = nullptr;
        exitCode = secondsLost == 0 ? 0 : 1;
    }

    return exitCode;
}
