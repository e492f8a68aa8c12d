// What an audio file's declared sample rate costs the program: a 192 KB WAV as the media of a
// playing event, its header declaring 44.1 kHz, 768 kHz (the highest rate a playable file has),
// 100 MHz, 500 MHz and 2,147,483,647 Hz. For each, in the controller as the program runs it:
// the peak resident memory of this process while the event plays (VmHWM, set back before each
// file), its rise over what was resident before, whether the file plays, and the show clock's
// ticks meanwhile. Target: the peak stays below 300 MB.
//
// Needs a display (run it under xvfb-run). Without a sound device the transport is never prepared
// for one; the tests' own sound output gives it one wherever the benchmark runs:
//
//     export ALSA_CONFIG_PATH=build/test/tests/sound/paced-output.conf
//     xvfb-run -a -s "-screen 0 1920x1080x24" build/test/bench/bench_audio_rate_memory [seconds=4]

#include "bench/BenchMemory.h"
#include "bench/BenchSupport.h"
#include "show/controller/MainComponent.h"
#include "show/core/Commands.h"
#include "tests/support/controller/MainComponentProbe.h"
#include "tests/support/core/AudioFiles.h"

#include <cstdio>
#include <cstdlib>

using bench::nowMs;
namespace AudioFiles = velmora::test::AudioFiles;

int main (int argc, char* argv[])
{
    const int seconds = argc > 1 ? juce::jmax (1, std::atoi (argv[1])) : 4;
    const bench::GuiBench guiBench;

    if (! guiBench.hasDisplay())
        return 1;

    const auto folder = guiBench.makeMediaFolder();
    const juce::uint32 rates[] = { 44100, 768000, 100000000, 500000000, 2147483647 };
    int exitCode = 0;

    bench::ShownController shown;
    auto& probe = *shown.probe;
    auto* mm = juce::MessageManager::getInstance();
    mm->runDispatchLoopUntil (1000);

    for (auto rate : rates)
    {
        const auto file = AudioFiles::writeWav (folder.getChildFile ("rate-" + juce::String (rate) + ".wav"), { rate });

        if (! file.existsAsFile())
        {
            std::printf ("the test file could not be written\n");
            return 1;
        }

        probe.setEvents (bench::mediaEvents ({ file }, seconds + 60));
        mm->runDispatchLoopUntil (200);

        bench::resetPeak();
        const auto before = bench::statusKilobytes ("VmRSS");
        const auto origin = nowMs();
        shown.controller->handleCommand (Commands::play);
        bench::TickFollower ticks (probe, origin);
        bool plays = false;

        while (probe.elapsedSeconds() < seconds || probe.mediaLoadWaiting())
        {
            mm->runDispatchLoopUntil (1);
            ticks.note (nowMs());
            plays = plays || probe.currentAudioPath() == file.getFullPathName();
        }

        const auto peak = bench::statusKilobytes ("VmHWM");
        shown.controller->handleCommand (Commands::stop);
        mm->runDispatchLoopUntil (200);

        std::printf ("%13u Hz: %-22s peak %6.1f MB (+%5.1f MB over %.1f MB resident before)  (target < 300 MB: %s)\n",
                     rate, plays ? "plays" : "counts as unreadable", bench::megabytes (peak),
                     bench::megabytes (peak - before), bench::megabytes (before), peak < 300 * 1024 ? "met" : "MISSED");
        bench::printTickLateness ("  show clock meanwhile", ticks.lateness);
        std::fflush (stdout);

        if (peak >= 300 * 1024)
            exitCode = 1;
    }

    return exitCode;
}
