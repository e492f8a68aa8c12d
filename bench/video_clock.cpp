// How late the show clock's ticks come while videos open and move: the show plays through video
// events while, once a second, the operator jumps inside the current event (the video moves to
// the same second) or into the other video event (its file opens). Target: no tick later than
// 50 ms. Also prints how long each jump held the message thread and how long the video took to
// show the frame of the jump (that one may take its time: the clock must not).
//
// The first video is 1920x1080 MPEG-4 with a single key frame, so that an exact move decodes up to
// 30 s of frames; the second is 1280x720 Motion-JPEG. Needs a display (run it under xvfb-run) and
// gst-launch-1.0 with the libav encoders.
//
//     xvfb-run -a -s "-screen 0 1920x1080x24" build/test/bench/bench_video_clock [seconds=40]

#include "bench/BenchSupport.h"
#include "show/controller/MainComponent.h"
#include "show/controller/OrvVideoWindow.h"
#include "show/core/Commands.h"
#include "tests/support/controller/MainComponentProbe.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

using bench::nowMs;
using bench::Stats;

namespace
{
    constexpr int eventSeconds = 30;

    juce::File makeVideo (const juce::File& folder, const juce::String& name, const juce::StringArray& encoding,
                          int width, int height)
    {
        auto file = folder.getChildFile (name);
        juce::StringArray command { "gst-launch-1.0", "-q", "videotestsrc", "pattern=ball",
                                    "num-buffers=" + juce::String (eventSeconds * 25),
                                    "!", "video/x-raw,width=" + juce::String (width) + ",height=" + juce::String (height)
                                             + ",framerate=25/1", "!" };
        command.addArray (encoding);
        command.addArray ({ "!", "avimux", "!", "filesink", "location=" + file.getFullPathName() });

        juce::ChildProcess process;

        if (! process.start (command, 0) || ! process.waitForProcessToFinish (180000) || process.getExitCode() != 0)
            return {};

        return file;
    }
}

int main (int argc, char* argv[])
{
    const int runSeconds = argc > 1 ? juce::jmax (5, std::atoi (argv[1])) : 40;

    const bench::GuiBench guiBench;

    if (! guiBench.hasDisplay())
        return 1;

    int exitCode = 0;
    {
        const auto folder = guiBench.makeMediaFolder();
        std::printf ("making the test videos...\n");
        std::fflush (stdout);
        const auto slow = makeVideo (folder, "mpeg4-1080p.avi",
                                     { "avenc_mpeg4", "gop-size=" + juce::String (eventSeconds * 25), "bitrate=8000000" },
                                     1920, 1080);
        const auto quick = makeVideo (folder, "mjpeg-720p.avi", { "jpegenc" }, 1280, 720);

        if (! slow.existsAsFile() || ! quick.existsAsFile())
        {
            std::printf ("gst-launch-1.0 could not make the test videos.\n");
            return 1;
        }

        bench::ShownController shown;
        auto& controller = shown.controller;
        auto& probe = *shown.probe;

        probe.setEvents (bench::mediaEvents ({ slow, quick }, eventSeconds));
        auto& video = MainComponentProbe::videoComponentOf (probe.videoWindow());
        auto* mm = juce::MessageManager::getInstance();

        // A show starts some time after the program: give the start-up's background work (the
        // GStreamer plug-ins) the moment it has then.
        mm->runDispatchLoopUntil (2000);

        Stats openCall, moveCall, openFrame, moveFrame, loopStep;
        juce::Random random (1234);

        const auto origin = nowMs();
        controller->handleCommand (Commands::play);
        openCall.values.push_back (nowMs() - origin);

        bench::TickFollower ticks (probe, origin);
        int actionsDone = 0;

        // The frame that an action waits for: the painted-frame count when it was made.
        bool waitingForFrame = false, waitingForOpen = false;
        juce::int64 paintedAtAction = 0;
        double actionAt = 0.0;

        auto stepStart = nowMs();

        while (nowMs() - origin < runSeconds * 1000.0 + 500.0)
        {
            mm->runDispatchLoopUntil (1);
            const auto now = nowMs();
            loopStep.values.push_back (now - stepStart);
            stepStart = now;

            ticks.note (now);

            if (waitingForFrame && video.getPaintedFrameCount() > paintedAtAction)
            {
                waitingForFrame = false;
                (waitingForOpen ? openFrame : moveFrame).values.push_back (now - actionAt);
            }

            // One jump a second, 400 ms after the tick, from the second second on.
            const auto due = origin + (actionsDone + 1) * 1000.0 + 400.0;

            if (now < due || now - origin > runSeconds * 1000.0 - 600.0)
                continue;

            ++actionsDone;
            const int current = juce::jlimit (0, 1, probe.currentEventIndex());
            const int eventStart = current * eventSeconds;
            const bool open = actionsDone % 2 == 0;

            // Into the other event (its first second: its file opens), or inside this one, away
            // from its start and its end (the video moves to the same second).
            const int target = open ? (1 - current) * eventSeconds
                                    : eventStart + 2 + random.nextInt (eventSeconds - 6);

            paintedAtAction = video.getPaintedFrameCount();
            actionAt = nowMs();
            controller->jumpToTime (target);
            (open ? openCall : moveCall).values.push_back (nowMs() - actionAt);
            stepStart = nowMs();
            waitingForFrame = true;
            waitingForOpen = open;
            ticks.jumped();
        }

        controller->handleCommand (Commands::stop);

        std::printf ("Show clock while videos open and move (%d s, one jump a second)\n", runSeconds);
        const bool met = bench::printTickLateness ("tick lateness", ticks.lateness);
        openCall.print ("jump that opens a video: call");
        moveCall.print ("jump that moves the video: call");
        openFrame.print ("  opened video's first frame after");
        moveFrame.print ("  moved video's frame after");
        loopStep.print ("message loop step (1 ms asked)");

        if (! met)
            exitCode = 1;
    }

    return exitCode;
}
