// How late the show clock's ticks come while Machine Control goes out on a MIDI route that hands
// every message back after 0.5 ms (input and output on one through port, or a desk that echoes):
// the show plays one long event while, after every second tick, the operator pauses and plays
// again. Target:
// no tick later than 50 ms, and every Stop, Play and Pause sent exactly once (an echo taken for
// a command would send it again, and bounce for ever). Also prints how many messages went out.
//
// Needs a display (run it under xvfb-run). The MIDI devices are the tests' recording devices.
//
//     xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/bench_midi_echo [seconds=100]

#include "bench/BenchSupport.h"
#include "show/controller/MainComponent.h"
#include "show/core/Commands.h"
#include "tests/support/controller/EchoingMidiRoute.h"
#include "tests/support/controller/MainComponentProbe.h"
#include "tests/support/controller/RecordingMidiDevices.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using bench::nowMs;
using bench::Stats;
using velmora::test::RecordingMidiDevices;

int main (int argc, char* argv[])
{
    const int runSeconds = argc > 1 ? juce::jmax (5, std::atoi (argv[1])) : 100;
    const bench::GuiBench guiBench ({ { "EnableWebserver", "0" },
                                      { "MidiInputMMC", "Midi Through" },
                                      { "MidiOutputMMC", "Midi Through" } });

    if (! guiBench.hasDisplay())
        return 1;

    auto midi = std::make_shared<RecordingMidiDevices::Record>();
    midi->setDevices ({ "Midi Through" }, { "Midi Through" });
    velmora::test::EchoingMidiRoute route (*midi, "Midi Through", "Midi Through", std::chrono::microseconds (500));

    int exitCode = 0;
    {
        auto controller = std::make_unique<MainComponent> (std::make_unique<RecordingMidiDevices> (midi));
        MainComponentProbe probe (*controller);
        probe.setEvents (velmora::test::makeEvents ({ 360000 }));
        auto* mm = juce::MessageManager::getInstance();

        Stats commandCall;
        int commandsSent = 1;   // the start-up Stop

        // The timer starts with Play: its ticks come a second apart from there.
        const auto origin = nowMs();
        controller->handleCommand (Commands::play);
        ++commandsSent;

        bench::TickFollower ticks (probe, origin);
        double lastTickAt = origin;

        while (nowMs() - origin < runSeconds * 1000.0)
        {
            mm->runDispatchLoopUntil (1);
            const auto now = nowMs();
            if (ticks.note (now))
                lastTickAt = now;

            // Every second tick, 300 ms after it: Pause, and Play again at once. The Play starts
            // the timer anew, so the ticks count from there.
            if (ticks.ticksSeen < 2 || now < lastTickAt + 300.0)
                continue;

            const auto start = nowMs();
            controller->handleCommand (Commands::pause);
            controller->handleCommand (Commands::play);
            commandCall.values.push_back (nowMs() - start);
            commandsSent += 2;

            ticks.restart (nowMs());
        }

        controller->handleCommand (Commands::stop);
        ++commandsSent;
        mm->runDispatchLoopUntil (200);

        const auto sent = (int) midi->sentTo ("Midi Through").size();
        std::printf ("Show clock on a MIDI route that echoes every message after 0.5 ms (%d s, Pause and Play every second tick)\n",
                     runSeconds);
        const bool met = bench::printTickLateness ("tick lateness", ticks.lateness);
        commandCall.print ("Pause and Play: call");
        std::printf ("Machine Control messages sent: %d for %d commands; echoes handed back: %d\n",
                     sent, commandsSent, route.echoes());

        if (! met || sent != commandsSent)
            exitCode = 1;

        probe.setEvents ({});
    }

    return exitCode;
}
