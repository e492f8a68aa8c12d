// How late the show clock's ticks come while every other event's media is on storage that has
// stopped answering (a network share that dropped): its stat never returns, or an audio file
// opens and then its reads stop coming while it plays. The events in between play real audio,
// pictures and video. Target: no tick later than 50 ms. Also prints how long the controller took
// to shut down with the stuck threads (they are left behind, not waited for).
//
// The stalls are made inside the program (the controller's file questions go to a file system of
// the benchmark's own), so that any number of files stall at once.
//
// Needs a display (run it under xvfb-run) and gst-launch-1.0.
//
// With "control" as the second argument nothing stalls: the same show on storage that answers, to
// tell the machine's own load from the stalls'. Also prints the turns of the message loop, in wall
// time and in the message thread's own processor time: a long turn that used little processor time
// waited to be scheduled (a stalled call never returns here, so the run would hang instead).
//
// Then, in rounds of fresh files, how long the next event's picture or video (on storage that
// answers) takes to show after Next from an event whose file stalls inside the picture reader or
// the media worker: its stat answers, its open waits in the kernel (a lease the benchmark holds,
// as a share that stopped answering holds it). Beside it the same with the first file answering
// (control). Target: within a second.
//
//     xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/bench_stalled_media_clock [seconds=60] [control]

#include "bench/BenchSupport.h"
#include "show/controller/MainComponent.h"
#include "show/core/BackgroundJobs.h"
#include "show/core/Commands.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/controller/MainComponentProbe.h"
#include "tests/support/core/LeasedFile.h"
#include "tests/support/core/StallGate.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

using bench::nowMs;
using velmora::test::LeasedFile;
using velmora::test::StallGate;
namespace MediaFiles = velmora::test::MediaFiles;

namespace
{
    constexpr int eventSeconds = 2;

    /** The processor time the calling thread has used, in milliseconds. */
    double threadProcessorMs()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
    }

    /** An audio file whose reads wait at the gate from one second in: it opens, starts, and then
        stops answering while it plays.
    */
    class ReadsStopAfterOneSecond : public juce::AudioFormatReader
    {
    public:
        ReadsStopAfterOneSecond (std::unique_ptr<juce::AudioFormatReader> realReader, std::shared_ptr<StallGate> gateToUse)
            : juce::AudioFormatReader (nullptr, realReader->getFormatName()), real (std::move (realReader)), gate (std::move (gateToUse))
        {
            sampleRate = real->sampleRate;
            bitsPerSample = real->bitsPerSample;
            lengthInSamples = real->lengthInSamples;
            numChannels = real->numChannels;
            usesFloatingPointData = real->usesFloatingPointData;
        }

        bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                          juce::int64 startSampleInFile, int numSamples) override
        {
            if (startSampleInFile + numSamples > (juce::int64) sampleRate)
                gate->pass();

            return real->readSamples (destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile, numSamples);
        }

    private:
        std::unique_ptr<juce::AudioFormatReader> real;
        std::shared_ptr<StallGate> gate;
    };

    /** The real file system, except for files named "stat-stalls..." (their stat waits at the
        gate) and "reads-stall..." (their samples stop coming one second in).
    */
    MediaFileProbes::FileSystem stallingFileSystem (std::shared_ptr<StallGate> gate)
    {
        auto real = MediaFileProbes::realFileSystem();

        return { [real, gate] (const juce::String& path)
                 {
                     if (path.contains ("stat-stalls"))
                         gate->pass();

                     return real.isRegularFile (path);
                 },
                 [real, gate] (const juce::String& path) -> std::unique_ptr<juce::AudioFormatReader>
                 {
                     auto reader = real.openAudio (path);

                     if (reader != nullptr && path.contains ("reads-stall"))
                         return std::make_unique<ReadsStopAfterOneSecond> (std::move (reader), gate);

                     return reader;
                 } };
    }
}

namespace
{
    /** Pumps the message loop until the condition holds; the milliseconds it took, or a negative
        number when it did not within timeoutMs.
    */
    double pumpUntil (const std::function<bool()>& condition, int timeoutMs = 20000)
    {
        const auto start = nowMs();

        while (! condition())
        {
            if (nowMs() - start > timeoutMs)
                return -1.0;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }

        return nowMs() - start;
    }

    /** True once the video window shows the file: a picture's in its image, a video's first frame
        painted since paintedBefore.
    */
    bool videoWindowShows (MainComponent::OrvVideoWindow& window, const juce::File& file, juce::int64 paintedBefore)
    {
        auto& video = MainComponentProbe::videoComponentOf (window);
        auto& image = MainComponentProbe::imageComponentOf (window);

        if (video.isVideoOpen())
            return video.getCurrentVideoFile() == file && video.getPaintedFrameCount() > paintedBefore;

        return image.isVisible() && image.getComponentID() == file.getFullPathName();
    }

    /** Rounds of a show of two events, A then B, each a fresh copy of the media: played from A,
        moved on with Next once A's file stalls (stalls) or shows (control); the time from Next
        until B shows. The leases stay held (the stuck threads with them) until leases goes.
    */
    bench::Stats timeToShowNext (const juce::File& folder, const juce::File& media, bool stalls, int rounds,
                                 std::vector<std::unique_ptr<LeasedFile>>& leases)
    {
        bench::Stats shown;
        bench::ShownController controlled;
        auto& controller = *controlled.controller;
        auto& probe = *controlled.probe;
        auto& window = probe.videoWindow();

        for (int round = 0; round < rounds; ++round)
        {
            const auto name = media.getFileNameWithoutExtension() + (stalls ? "-stalled-" : "-control-") + juce::String (round);
            const auto a = folder.getChildFile (name + "-a" + media.getFileExtension());
            const auto b = folder.getChildFile (name + "-b" + media.getFileExtension());

            if (! media.copyFileTo (a) || ! media.copyFileTo (b))
                continue;

            if (stalls)
            {
                leases.push_back (std::make_unique<LeasedFile> (a));

                if (! leases.back()->isHeld())
                {
                    std::printf ("  the kernel gave no lease on %s: no stall to measure\n", a.getFullPathName().toRawUTF8());
                    return shown;
                }
            }

            probe.setEvents (bench::mediaEvents ({ a, b }, 600));
            controller.handleCommand (Commands::play);

            const auto aReached = stalls ? pumpUntil ([&] { return leases.back()->hasWaitingOpen(); })
                                         : pumpUntil ([&] { return videoWindowShows (window, a, 0); });

            if (aReached < 0.0)
            {
                std::printf ("  round %d: the first file was never %s\n", round + 1, stalls ? "opened" : "shown");
                controller.handleCommand (Commands::stop);
                continue;
            }

            const auto paintedBefore = MainComponentProbe::videoComponentOf (window).getPaintedFrameCount();
            controller.handleCommand (Commands::next);
            const auto took = pumpUntil ([&] { return videoWindowShows (window, b, paintedBefore); });

            if (took < 0.0)
                std::printf ("  round %d: the next file never showed\n", round + 1);
            else
                shown.values.push_back (took);

            controller.handleCommand (Commands::stop);
        }

        return shown;
    }
}

int main (int argc, char* argv[])
{
    const int runSeconds = argc > 1 ? juce::jmax (10, std::atoi (argv[1])) : 60;
    const bool control = argc > 2 && juce::String (argv[2]) == "control";

    const bench::GuiBench guiBench;

    if (! guiBench.hasDisplay())
        return 1;

    int exitCode = 0;
    auto gate = std::make_shared<StallGate>();

    if (control)
        gate->open();

    {
        const auto folder = guiBench.makeMediaFolder();
        std::printf ("making the test media...\n");
        std::fflush (stdout);

        // Good and stalled media in turn: audio, a picture whose stat stalls, a picture, a video
        // whose stat stalls, a video, an audio file whose reads stop while it plays.
        const auto blue = juce::Colour (0xFF2040E0), red = juce::Colour (0xFFE01010);
        juce::Array<juce::File> kinds {
            MediaFiles::makeToneWav (folder, "tone.wav", 0.5f, 4.0),
            MediaFiles::makePng (folder, "stat-stalls.png", 1920, 1080, blue),
            MediaFiles::makePng (folder, "slide.png", 1920, 1080, blue),
            MediaFiles::makeAvi (folder, "stat-stalls.avi", red, 640, 360, 100),
            MediaFiles::makeAvi (folder, "clip.avi", red, 640, 360, 100),
            MediaFiles::makeToneWav (folder, "reads-stall.wav", 0.5f, 4.0),
        };

        for (auto& file : kinds)
        {
            if (! file.existsAsFile())
            {
                std::printf ("could not make the test media.\n");
                return 1;
            }
        }

        // Each event its own file (a copy), so that every stalled one is a file not asked about
        // before, as on a share where everything stalls.
        juce::Array<juce::File> show;

        for (int i = 0; i * eventSeconds < runSeconds + 10; ++i)
        {
            const auto& kind = kinds[i % kinds.size()];
            const auto copy = folder.getChildFile (kind.getFileNameWithoutExtension() + "-" + juce::String (i)
                                                   + kind.getFileExtension());
            kind.copyFileTo (copy);
            show.add (copy);
        }

        bench::ShownController shown;
        auto& controller = shown.controller;
        auto& probe = *shown.probe;
        probe.useMediaFileSystem (stallingFileSystem (gate));
        probe.setEvents (bench::mediaEvents (show, eventSeconds));

        auto* mm = juce::MessageManager::getInstance();
        mm->runDispatchLoopUntil (2000);

        const auto origin = nowMs();
        controller->handleCommand (Commands::play);
        bench::TickFollower ticks (probe, origin);
        bench::Stats loopStep, loopStepProcessor;
        auto stepStart = nowMs();
        auto stepProcessorStart = threadProcessorMs();

        while (nowMs() - origin < runSeconds * 1000.0 + 500.0)
        {
            mm->runDispatchLoopUntil (1);
            const auto now = nowMs();
            const auto processor = threadProcessorMs();
            loopStep.values.push_back (now - stepStart);
            loopStepProcessor.values.push_back (processor - stepProcessorStart);

            if (processor - stepProcessorStart >= 20.0)
            {
                const auto index = probe.currentEventIndex();
                std::printf ("  a turn of the loop used %.1f ms of processor time (%.1f ms in all) in event %d, %s\n",
                             processor - stepProcessorStart, now - stepStart, index + 1,
                             index >= 0 ? show[index].getFileName().toRawUTF8() : "none");
            }

            stepStart = now;
            stepProcessorStart = processor;
            ticks.note (now);
        }

        controller->handleCommand (Commands::stop);
        std::printf ("Show clock while %s (%d s, %d-second events)\n",
                     control ? "nothing stalls (control)" : "every other event's media stalls", runSeconds, eventSeconds);
        const bool met = bench::printTickLateness ("tick lateness", ticks.lateness);
        loopStep.print ("message loop step (1 ms asked)");
        loopStepProcessor.print ("  of it the thread's processor time");
        std::printf ("%-34s %d\n", "file calls stuck at the end", gate->getNumWaiting());

        const auto quitStart = nowMs();
        shown.mainWindow.clearContentComponent();
        shown.probe = nullptr;
        shown.controller = nullptr;
        std::printf ("%-34s %.1f ms (%d thread(s) left behind)\n", "controller shut down in", nowMs() - quitStart,
                     BackgroundJobs::threadsLeftBehind());

        if (! met)
            exitCode = 1;

        // The next event's media after one whose file stalls in its reader.
        constexpr int rounds = 5;
        std::vector<std::unique_ptr<LeasedFile>> leases;
        std::printf ("Next event's media after one whose open stalls (%d rounds, fresh files each)\n", rounds);

        for (auto& media : { kinds[2], kinds[4] })
        {
            const auto what = juce::String (media.hasFileExtension ("png") ? "picture" : "video");
            timeToShowNext (folder, media, true, rounds, leases).print ((what + " shown after Next").toRawUTF8(), 1000.0);
            timeToShowNext (folder, media, false, rounds, leases).print ((what + " (control)").toRawUTF8(), 1000.0);
        }

        std::printf ("%-34s %d\n", "threads left behind", BackgroundJobs::threadsLeftBehind());
        leases.clear();
    }

    // The storage answers again: the threads left behind end before the process does.
    gate->open();
    velmora::test::waitOnThisThread ([] { return BackgroundJobs::threadsLeftBehind() == 0; }, 5000);
    return exitCode;
}
