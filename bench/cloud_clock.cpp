// How late the show clock's ticks come while the cloud panel talks to a slow or hostile service:
// a download and a delete whose answers trickle in at 200 bytes a second from a loopback
// service, and list replies of 200,000 attributes on one file and of 200,000 nested levels.
// Also how reading a list reply grows with its size (lists just within the XML checks' limits,
// read whole) and how long refusing one over the limits takes.
// Usage: bench_cloud_clock [seconds per slow phase=35] [seconds per list phase=15]
// Needs a display: xvfb-run -a -s "-screen 0 1920x1080x24" bench/bench_cloud_clock
// Target: no tick later than 50 ms in any phase. A first phase with the panel idle shows what
// the machine alone gives, for comparison on a loaded machine.

#include "bench/CloudServiceBench.h"
#include "cloudpanel/CloudManager.h"
#include "net/cloud/CloudTexts.h"
#include "show/core/Commands.h"
#include "tests/support/net/HostileFileLists.h"
#include "xml/SafeXml.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <time.h>

namespace
{
    using velmora::test::CloudTestServer;

    /** The calling thread's CPU time in milliseconds. */
    double threadCpuMs()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
    }

    /** A FILELIST reply of this device's files, each with the most attributes an element may
        carry (its six fields and fillers up to the limit).
    */
    std::string fullFileList (int files)
    {
        std::string text = "<FILELIST>";

        for (int f = 0; f < files; ++f)
        {
            const auto id = std::to_string (f + 1);
            text += "<FILE ID=\"" + id + "\" FileName=\"Show " + id + "\" FileNotes=\"Notes\" UserName=\"Jo\""
                    " DeviceID=\"dev-1\" Date=\"5/3/2022\"";

            for (int a = 6; a < SafeXml::Limits().maximumAttributes; ++a)
                text += " x" + std::to_string (a) + "=\"v\"";

            text += "/>";
        }

        return text + "</FILELIST>";
    }

    /** The best of three readings of one list reply, the way the list thread reads it, in
        milliseconds; says so when the reading is not of the expected kind or size.
    */
    double timeListReading (const std::string& reply, CloudFileListReading::Kind expected, size_t expectedFiles = 0)
    {
        const juce::String text (reply);
        double best = 1e9;

        for (int i = 0; i < 3; ++i)
        {
            const auto start = bench::nowMs();
            const auto reading = CloudDownloadList::readListReply (text, true, "dev-1");
            best = std::min (best, bench::nowMs() - start);

            if (reading.kind != expected || reading.files.size() != expectedFiles)
                std::printf ("  (unexpected: the reply was not read as it should be)\n");
        }

        return best;
    }
}

int main (int argc, char* argv[])
{
    const int slowSeconds = argc > 1 ? std::atoi (argv[1]) : 35;
    const int listSeconds = argc > 2 ? std::atoi (argv[2]) : 15;

    bench::CloudServiceBench cloudBench;

    if (! cloudBench.isReady())
        return 1;

    auto& server = cloudBench.server;

    auto printReading = [] (int count, const char* what, const std::string& reply, double bestMs)
    {
        std::printf ("  %7d %s, %8zu bytes: %7.2f ms (%.1f ns a byte)\n", count, what, reply.size(), bestMs,
                     bestMs * 1e6 / (double) reply.size());
    };

    std::printf ("Reading a list reply of N files of %d attributes each, within the limits (on the list thread):\n",
                 SafeXml::Limits().maximumAttributes);

    for (int files : { 375, 750, 1500, 3000 })
    {
        const auto reply = fullFileList (files);
        const auto best = timeListReading (reply, CloudFileListReading::Kind::list, (size_t) files);
        printReading (files, "files", reply, best);
    }

    std::printf ("Refusing a list reply of one file with N attributes, over the limit (on the list thread):\n");

    for (int attributes : { 50000, 100000, 200000, 400000 })
    {
        const auto reply = velmora::test::wideFileList (attributes);
        const auto best = timeListReading (reply, CloudFileListReading::Kind::failed);
        printReading (attributes, "attributes", reply, best);
    }

    std::printf ("Refusing a list reply nesting N levels, over the limit (on the list thread):\n");

    for (int levels : { 50000, 100000, 200000, 400000 })
    {
        const auto reply = velmora::test::deepFileList (levels);
        const auto best = timeListReading (reply, CloudFileListReading::Kind::failed);
        printReading (levels, "levels", reply, best);
    }

    int exitCode = 0;
    {
        bench::ShownController shown;
        auto& controller = shown.controller;
        auto& probe = *shown.probe;
        auto& panel = *probe.cloudManager();
        auto* mm = juce::MessageManager::getInstance();

        TimelineEvent longEvent;
        longEvent.ID = 1;
        longEvent.DurationSeconds = 360000;
        probe.setEvents ({ longEvent });

        CloudTestServer::StoredFile file;
        file.id = 3;
        file.fileName = "Gala";
        file.device = panel.getDeviceId().toStdString();
        file.date = "5/3/2022";
        server.addFile (file);

        // Load and delete answers trickle; the list is the protocol's own, or the given body.
        auto serviceWith = [] (const std::string& listBody)
        {
            return [listBody] (const CloudTestServer::Request& request) -> std::optional<CloudTestServer::Reply>
            {
                const auto action = request.param ("a");

                if (action == "list")
                {
                    if (listBody.empty())
                        return std::nullopt;

                    CloudTestServer::Reply reply;
                    reply.body = listBody;
                    return reply;
                }

                if (action != "load" && action != "del")
                    return std::nullopt;

                CloudTestServer::Reply slow;
                slow.body = std::string (40000, 'Q');
                slow.bytesPerSecond = 200;
                return slow;
            };
        };

        server.setHandler (serviceWith ({}));
        mm->runDispatchLoopUntil (1000);

        const auto origin = bench::nowMs();
        controller->handleCommand (Commands::play);
        bench::TickFollower ticks (probe, origin);

        // Runs the message loop for the phase's length, noting each tick's lateness and calling
        // the step (message thread) between loop turns.
        auto runPhase = [&] (const char* name, int seconds, const std::function<void()>& step)
        {
            const auto ticksBefore = ticks.lateness.size();
            bench::Stats loopStep;
            const auto end = bench::nowMs() + seconds * 1000.0;
            auto stepStart = bench::nowMs();
            auto cpuStart = threadCpuMs();

            while (bench::nowMs() < end)
            {
                mm->runDispatchLoopUntil (1);
                const auto now = bench::nowMs();
                loopStep.values.push_back (now - stepStart);

                // Its own CPU time tells work on this thread from waiting for the processor.
                if (loopStep.values.back() >= 50.0)
                    std::printf ("  %s: one turn of the message loop took %.1f ms (%.1f ms of it working)\n", name,
                                 loopStep.values.back(), threadCpuMs() - cpuStart);
                ticks.note (now, name);

                if (step != nullptr)
                    step();

                stepStart = bench::nowMs();
                cpuStart = threadCpuMs();
            }

            std::printf ("%s: ", name);
            loopStep.print ("message loop turn (1 ms asked)");
            return std::vector<double> (ticks.lateness.begin() + (std::ptrdiff_t) ticksBefore, ticks.lateness.end());
        };

        // Opening the panel and waiting for its list: ticks that come meanwhile are noted here,
        // or they would be counted late at the start of the next phase.
        std::vector<double> opening;
        bench::Stats openingStep;

        auto waitForList = [&]
        {
            panel.prepareDownload (1);
            panel.open();
            const auto until = bench::nowMs() + 10000.0;

            while (! panel.getDownloadList().getTable().isVisible() && bench::nowMs() < until)
            {
                const auto stepStart = bench::nowMs();
                mm->runDispatchLoopUntil (5);
                const auto now = bench::nowMs();
                openingStep.values.push_back (now - stepStart);

                if (ticks.note (now, "opening the panel"))
                    opening.push_back (ticks.lateness.back());
            }
        };

        std::vector<double> slowAll;
        std::vector<std::pair<const char*, std::vector<double>>> results;
        bench::Stats closeCall;

        // The same clock with the panel closed and idle: what the machine itself gives.
        results.emplace_back ("control: no cloud request", runPhase ("control", slowSeconds, {}));

        // A download, then a delete, each waiting on the trickle; closing the panel ends it.
        for (auto* phase : { "download", "delete" })
        {
            waitForList();
            const bool download = std::string (phase) == "download";

            if (download)
                panel.downloadFile (3, "Gala");
            else
                panel.deleteFile (3);

            auto lateness = runPhase (phase, slowSeconds, {});
            const bool stillWaiting = panel.isWaitingForFile();
            const auto closeStart = bench::nowMs();
            panel.close();
            closeCall.values.push_back (bench::nowMs() - closeStart);
            std::printf ("%s: still waiting at the end of the phase: %s\n", phase, stillWaiting ? "yes" : "no");
            slowAll.insert (slowAll.end(), lateness.begin(), lateness.end());
            results.emplace_back (phase, lateness);
        }

        // Hostile list replies, asked for again and again.
        for (auto* phase : { "list of 200,000 attributes", "list of 200,000 levels" })
        {
            server.setHandler (serviceWith (std::string (phase).find ("attributes") != std::string::npos
                                                ? velmora::test::wideFileList (200000, file.device)
                                                : velmora::test::deepFileList (200000, file.device)));
            int asked = 0, refused = 0;
            double nextAsk = 0.0;

            auto lateness = runPhase (phase, listSeconds, [&]
            {
                if (panel.getMessageBox().isVisible() && panel.getMessageBox().getMessage() == CloudTexts::serviceUnavailable)
                {
                    ++refused;
                    panel.getMessageBox().setVisible (false);
                    panel.close();
                }

                if (bench::nowMs() >= nextAsk && ! panel.getMessageBox().isVisible())
                {
                    ++asked;
                    panel.prepareDownload (1);
                    panel.open();
                    nextAsk = bench::nowMs() + 1500.0;
                }
            });

            std::printf ("%s: asked %d times, refused with the unavailability message %d times\n", phase, asked, refused);
            results.emplace_back (phase, lateness);
            panel.close();
        }

        controller->handleCommand (Commands::stop);
        openingStep.print ("opening the panel: message loop turn (5 ms asked)");

        if (! opening.empty())
            results.emplace_back ("opening the panel for its list", opening);

        std::printf ("Show clock while the cloud panel waits on the service\n");

        for (auto& r : results)
            if (! bench::printTickLateness (r.first, r.second))
                exitCode = 1;

        bench::printTickLateness ("download and delete together", slowAll);
        closeCall.print ("closing the panel while waiting");
    }

    server.stop();
    return exitCode;
}
