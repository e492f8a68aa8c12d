// How late the show clock's ticks come while the cloud panel downloads the largest reply its bound
// lets through (64 MiB of Base64) from a loopback service: a well-formed project of long texts,
// taken in (which replaces the list and so stops the show, as every load does), and a document
// of the same size whose root is no project, refused with the download error. For each it prints
// the tick lateness (median, 99th percentile, maximum) against the 50 ms target, the time the
// reply took to read on the download's thread, the time its intake took on the message thread,
// the longest turn of the message loop, and the process's peak memory. After each load the show
// plays on over the loaded list, whose ticks are printed too.
//
//     xvfb-run -a -s "-screen 0 1920x1080x24" build/test/bench/bench_cloud_download [downloads=5] [seconds after a load=8]
//
// A first phase with the panel idle shows what the machine alone gives, for comparison.

#include "bench/CloudServiceBench.h"
#include "cloudpanel/CloudManager.h"
#include "net/cloud/CloudTexts.h"
#include "net/cloud/CloudTransport.h"
#include "show/core/Commands.h"
#include "show/core/ProjectFile.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <time.h>

namespace
{
    using velmora::test::CloudTestServer;

    /** Events of long texts whose project text, as Base64, comes just under the download's
        bound.
    */
    EventList longTextEvents()
    {
        const int events = 1000;
        const size_t textBytes = (size_t) CloudReplyLimits::projectBytes / 4 * 3;   // Base64 of it fills the bound
        const int fieldLength = (int) ((textBytes - 1024 - (size_t) events * 200) / (size_t) events / 5);
        const juce::String words = "The stage manager calls the cue while the lights fade, and the band plays on. ";
        const auto text = juce::String::repeatedString (words, fieldLength / words.length() + 1).substring (0, fieldLength);

        EventList list;

        for (int i = 0; i < events; ++i)
        {
            TimelineEvent e;
            e.ID = i + 1;
            e.DurationSeconds = 3600;
            e.Description = text;
            e.Annotation = text;
            e.Prompter = text;
            e.CameraText = text;
            e.CueName = text;
            list.push_back (e);
        }

        return list;
    }

    /** The calling thread's CPU time in milliseconds. */
    double threadCpuMs()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
    }

    /** How long the calling thread has waited for a processor while ready to run, in
        milliseconds (the kernel's scheduler statistics; 0 where it keeps none).
    */
    double threadRunQueueMs()
    {
        unsigned long long onCpu = 0, waiting = 0;

        if (auto* f = std::fopen ("/proc/thread-self/schedstat", "r"))
        {
            if (std::fscanf (f, "%llu %llu", &onCpu, &waiting) != 2)
                waiting = 0;

            std::fclose (f);
        }

        return (double) waiting / 1.0e6;
    }

    std::string base64Of (const juce::String& text)
    {
        const auto utf8 = text.toUTF8();
        return juce::Base64::toBase64 (utf8.getAddress(), utf8.sizeInBytes() - 1).toStdString();
    }
}

int main (int argc, char* argv[])
{
    const int downloads = argc > 1 ? std::max (1, std::atoi (argv[1])) : 5;
    const int secondsAfterLoad = argc > 2 ? std::max (1, std::atoi (argv[2])) : 8;

    bench::CloudServiceBench cloudBench;

    if (! cloudBench.isReady())
        return 1;

    auto& server = cloudBench.server;

    const auto projectText = ProjectFile::toXmlText (longTextEvents());
    const auto project = base64Of (projectText);
    const auto other = base64Of (projectText.replace ("VelmoraProject", "VelmoraArchive"));
    std::printf ("replies: project %zu bytes, other document %zu bytes (bound %d bytes); project text %d bytes\n",
                 project.size(), other.size(), CloudReplyLimits::projectBytes, (int) projectText.getNumBytesAsUTF8());

    if (project.size() > (size_t) CloudReplyLimits::projectBytes || other.size() > (size_t) CloudReplyLimits::projectBytes)
    {
        std::printf ("a reply is over the bound\n");
        return 1;
    }

    int exitCode = 0;
    {
        bench::ShownController shown;
        auto& controller = shown.controller;
        auto& probe = *shown.probe;
        auto& panel = *probe.cloudManager();
        auto* mm = juce::MessageManager::getInstance();

        for (int id : { 1, 2 })
        {
            CloudTestServer::StoredFile file;
            file.id = id;
            file.fileName = id == 1 ? "Gala" : "Archive";
            file.device = panel.getDeviceId().toStdString();
            file.date = "5/3/2022";
            server.addFile (file);
        }

        // The replies are sent from one copy each: a service that first copied 64 MiB would, on a
        // loaded machine, start its answer later than the requests' one second allows.
        const auto projectReply = std::make_shared<const std::string> (project);
        const auto otherReply = std::make_shared<const std::string> (other);
        server.setHandler ([&] (const CloudTestServer::Request& request) -> std::optional<CloudTestServer::Reply>
        {
            if (request.param ("a") != "load")
                return std::nullopt;

            CloudTestServer::Reply reply;
            reply.sharedBody = request.param ("fid") == "1" ? projectReply : otherReply;
            return reply;
        });

        // The controller's reading, timed where it runs (the download's thread), and the intake,
        // timed on the message thread.
        std::atomic<double> readMs { 0.0 };
        bench::Stats reading, intakeTime;
        auto controllerReader = panel.onFileLoaded;
        panel.onFileLoaded = [&] (int type, const juce::String& data) -> CloudManager::FileIntake
        {
            const auto start = bench::nowMs();
            auto intake = controllerReader (type, data);
            readMs = bench::nowMs() - start;

            if (intake == nullptr)
                return {};

            return [&intakeTime, intake] (std::function<void()> whenReplaced)
            {
                const auto from = bench::nowMs();
                intake (whenReplaced);
                intakeTime.values.push_back (bench::nowMs() - from);
            };
        };

        TimelineEvent longEvent;
        longEvent.ID = 1;
        longEvent.DurationSeconds = 360000;

        auto playFresh = [&] (bench::TickFollower* ticks)
        {
            controller->handleCommand (Commands::play);

            if (ticks != nullptr)
                ticks->restart (bench::nowMs());
        };

        probe.setEvents ({ longEvent });
        probe.setProjectModified (false);
        mm->runDispatchLoopUntil (1000);
        bench::TickFollower ticks (probe, bench::nowMs());
        playFresh (&ticks);

        std::vector<std::pair<std::string, std::vector<double>>> results;
        bench::Stats loopTurns, loopWork;

        // Runs the message loop until done, noting each tick and each long turn of the loop.
        auto runUntil = [&] (const char* name, const std::function<bool()>& done, double limitMs)
        {
            const auto end = bench::nowMs() + limitMs;
            auto turnStart = bench::nowMs();
            auto cpuStart = threadCpuMs();
            auto queueStart = threadRunQueueMs();

            while (! done() && bench::nowMs() < end)
            {
                mm->runDispatchLoopUntil (1);
                const auto now = bench::nowMs();
                loopTurns.values.push_back (now - turnStart);
                const auto working = threadCpuMs() - cpuStart;
                loopWork.values.push_back (working);

                // Its own CPU time tells work on this thread from waiting for the processor.
                if (loopTurns.values.back() >= 50.0)
                    std::printf ("  %s: one turn of the message loop took %.1f ms (%.1f ms of it working, %.1f ms waiting"
                                 " for a processor)\n", name, loopTurns.values.back(), working, threadRunQueueMs() - queueStart);

                // A load stops the show; its ticks count again from the next Play.
                if (probe.clockRunning())
                    ticks.note (now, name);
                else
                    ticks.jumped();

                turnStart = bench::nowMs();
                cpuStart = threadCpuMs();
                queueStart = threadRunQueueMs();
            }

            return done();
        };

        auto lateSince = [&] (size_t from)
        {
            return std::vector<double> (ticks.lateness.begin() + (std::ptrdiff_t) from, ticks.lateness.end());
        };

        // The machine alone.
        {
            const auto from = ticks.lateness.size();
            runUntil ("control", [] { return false; }, 10000.0);
            results.emplace_back ("control: panel idle", lateSince (from));
        }

        auto openList = [&]
        {
            panel.prepareDownload (1);
            panel.open();
            return runUntil ("opening the list", [&] { return panel.getDownloadList().getTable().isVisible(); }, 10000.0);
        };

        auto& box = panel.getMessageBox();
        std::vector<double> refusedAll, loadedAll, afterAll;

        for (int round = 0; round < downloads; ++round)
        {
            // Refused: the show runs throughout.
            if (! openList())
            {
                std::printf ("the list did not show\n");
                return 1;
            }

            auto from = ticks.lateness.size();
            auto start = bench::nowMs();
            panel.downloadFile (2, "Archive");
            const bool refused = runUntil ("refused", [&]
            {
                return box.isVisible() && box.getMessage() == CloudTexts::downloadFailed;
            }, 60000.0);
            std::printf ("refused download %d: %s after %.0f ms (read on its thread in %.0f ms)\n", round + 1,
                         refused ? "the download error showed" : "NO ERROR SHOWN", bench::nowMs() - start, readMs.load());
            reading.values.push_back (readMs);
            auto late = lateSince (from);
            refusedAll.insert (refusedAll.end(), late.begin(), late.end());
            box.setVisible (false);
            panel.close();

            // Loaded: the show runs until the load stops it, as every load does.
            if (! openList())
                return 1;

            from = ticks.lateness.size();
            start = bench::nowMs();
            const auto intakesBefore = intakeTime.values.size();
            panel.downloadFile (1, "Gala");
            const bool loaded = runUntil ("loading", [&] { return intakeTime.values.size() > intakesBefore; }, 60000.0);
            std::printf ("loaded download %d: %s after %.0f ms (read on its thread in %.0f ms, taken in in %.0f ms), %zu events\n",
                         round + 1, loaded ? "taken in" : "NOT TAKEN IN", bench::nowMs() - start, readMs.load(),
                         loaded ? intakeTime.values.back() : 0.0, probe.events().size());
            reading.values.push_back (readMs);
            late = lateSince (from);
            loadedAll.insert (loadedAll.end(), late.begin(), late.end());

            // The show plays the loaded list.
            from = ticks.lateness.size();
            probe.setProjectModified (false);
            playFresh (&ticks);
            runUntil ("after the load", [] { return false; }, secondsAfterLoad * 1000.0);
            late = lateSince (from);
            afterAll.insert (afterAll.end(), late.begin(), late.end());
        }

        controller->handleCommand (Commands::stop);
        results.emplace_back ("refused: other root, 64 MiB", refusedAll);
        results.emplace_back ("loaded: project, 64 MiB", loadedAll);
        results.emplace_back ("playing the loaded list", afterAll);

        std::printf ("\nShow clock while the largest replies are downloaded\n");

        for (auto& r : results)
            if (! bench::printTickLateness (r.first.c_str(), r.second))
                exitCode = 1;

        reading.print ("reading on the download's thread");
        intakeTime.print ("intake on the message thread");
        loopTurns.print ("message loop turn (1 ms asked)");
        loopWork.print ("  of which the thread worked");
        std::printf ("peak resident memory: %ld MB\n", bench::peakResidentKilobytes() / 1024);
    }

    server.stop();
    return exitCode;
}
