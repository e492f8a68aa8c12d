// What huge or hostile input costs while a show runs: the web remote's list page for 1,000,
// 10,000 and 100,000 events (asked over loopback from the controller's own server, built on the
// server thread), a project whose one element carries 50,000 to 200,000 attributes and projects
// of many elements at the widest allowed, and a CSV whose one quoted field is 0.25 to 1 MB long
// (both read on the message thread, as opening or importing does). For each it prints the time
// and the time per unit of input, which stays flat when the cost grows linearly, and how late
// the show's ticks came meanwhile (target: within 50 ms). Last, what opening the settings store
// at start-up takes for a file as the program writes it and for files beyond its bounds (kept
// aside unread by the framework), beside the framework's own reading of growing key counts.
//
//     xvfb-run -a -s "-screen 0 1920x1080x24" build/test/bench/bench_hostile_input [repeats=3]

#include "bench/BenchSupport.h"
#include "show/controller/MainComponent.h"
#include "show/core/Commands.h"
#include "show/core/CsvFile.h"
#include "show/core/ProjectFile.h"
#include "show/core/SettingsStore.h"
#include "tests/support/net/LoopbackClient.h"
#include "tests/support/net/WebSocketRecorder.h"
#include "tests/support/controller/MainComponentProbe.h"
#include "xml/SafeXml.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
    /** Runs the message loop until done, noting the show's ticks meanwhile. */
    void runFor (bench::TickFollower& ticks, const std::function<bool()>& done)
    {
        auto* mm = juce::MessageManager::getInstance();

        while (! done())
        {
            mm->runDispatchLoopUntil (2);
            ticks.note (bench::nowMs());
        }
    }

    /** Times the work on the message thread (where opening and importing run), repeated, with
        the show's ticks watched in between.
    */
    double timeOnMessageThread (bench::TickFollower& ticks, int repeats, const std::function<void()>& work)
    {
        std::vector<double> times;

        for (int i = 0; i < repeats; ++i)
        {
            const auto from = bench::nowMs();
            work();
            times.push_back (bench::nowMs() - from);

            const auto pauseUntil = bench::nowMs() + 300.0;
            runFor (ticks, [pauseUntil] { return bench::nowMs() >= pauseUntil; });
        }

        return bench::quantile (times, 0.5);
    }

    juce::String projectWithOneWideElement (int attributes)
    {
        juce::MemoryOutputStream text;
        text << "<VelmoraProject><TimelineEntries><Event ID=\"1\" CueName=\"wide\"";

        for (int i = 0; i < attributes; ++i)
            text << " x" << i << "=\"1\"";

        text << "/></TimelineEntries></VelmoraProject>";
        return text.toString();
    }

    juce::String projectOfWidestElements (int events)
    {
        juce::MemoryOutputStream text;
        text << "<VelmoraProject><TimelineEntries>";

        for (int e = 0; e < events; ++e)
        {
            text << "<Event";

            for (int i = 0; i < 248; ++i)
                text << " x" << i << "=\"1\"";

            text << " ID=\"" << e << "\" DurationSeconds=\"5\" CueName=\"c\" Description=\"d\" Annotation=\"a\""
                    " Prompter=\"p\" CameraText=\"k\" MediaFile=\"\"/>";
        }

        text << "</TimelineEntries></VelmoraProject>";
        return text.toString();
    }

    /** A settings file of the given number of keys with values of the given length. */
    juce::String settingsOfKeys (int keys, int valueLength)
    {
        juce::MemoryOutputStream text;
        text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PROPERTIES>\r\n";
        const auto value = juce::String::repeatedString ("v", valueLength);

        for (int k = 0; k < keys; ++k)
            text << "  <VALUE name=\"" << juce::String::toHexString (k) << "\" val=\"" << value << "\"/>\r\n";

        text << "</PROPERTIES>\r\n";
        return text.toString();
    }

    /** The median time of opening the settings store of a folder holding this file (none for
        an empty text), as the start-up does, in milliseconds; says whether the file was kept
        aside.
    */
    double timeSettingsOpen (const juce::File& folder, const juce::String& text, int repeats, bool& keptAside)
    {
        std::vector<double> times;

        for (int i = 0; i < repeats; ++i)
        {
            folder.deleteRecursively();
            folder.createDirectory();
            if (text.isNotEmpty())
                SettingsStore::getSettingsFile (folder.getFullPathName() + "/").replaceWithText (text);

            juce::File keptAs;
            const auto from = bench::nowMs();
            auto store = SettingsStore::open (folder.getFullPathName() + "/", &keptAs);
            times.push_back (bench::nowMs() - from);
            keptAside = keptAs != juce::File();
        }

        folder.deleteRecursively();
        return bench::quantile (times, 0.5);
    }

    /** The median time of the framework's own reading of a settings file, in milliseconds. */
    double timeFrameworkReading (const juce::File& folder, const juce::String& text, int repeats)
    {
        std::vector<double> times;
        folder.createDirectory();
        const auto file = SettingsStore::getSettingsFile (folder.getFullPathName() + "/");
        file.replaceWithText (text);

        for (int i = 0; i < repeats; ++i)
        {
            const auto from = bench::nowMs();
            juce::PropertiesFile store (file, SettingsStore::makeOptions (folder.getFullPathName() + "/"));
            times.push_back (bench::nowMs() - from);
        }

        folder.deleteRecursively();
        return bench::quantile (times, 0.5);
    }

    juce::String csvWithLongQuotedField (size_t bytes)
    {
        juce::MemoryOutputStream field;

        while (field.getDataSize() < bytes)
            field << "text, \"\"quoted\"\"\r\n";

        return juce::String (CsvFile::header) + "\r\n\"1\",\"00:00:05\",\"" + field.toString() + "\",\"d\",\"a\",\"p\",\"k\",\"\"\r\n";
    }
}

int main (int argc, char* argv[])
{
    const int repeats = argc > 1 ? std::max (1, std::atoi (argv[1])) : 3;
    const int port = velmora::test::findFreePort();
    const bench::GuiBench guiBench ({ { "EnableWebserver", "1" }, { "WebserverPort", juce::String (port) } });

    if (! guiBench.hasDisplay())
        return 1;

    auto controller = std::make_unique<MainComponent>();
    MainComponentProbe probe (*controller);
    bench::TickFollower ticks (probe, bench::nowMs());
    bool met = true;

    std::printf ("list page over loopback (built on the server thread while the show runs):\n");

    for (const int count : { 1000, 10000, 100000 })
    {
        controller->handleCommand (Commands::stop);
        probe.setEvents (velmora::test::makeEvents (std::vector<int> ((size_t) count, 3600)));
        controller->handleCommand (Commands::play);
        ticks.restart (bench::nowMs());

        std::vector<double> times;
        size_t bytes = 0;
        const auto phaseStart = bench::nowMs();

        // At least the repeats, and for at least 3.5 s, so that several ticks fall meanwhile.
        for (int i = 0; i < repeats || bench::nowMs() - phaseStart < 3500.0; ++i)
        {
            std::atomic<bool> answered { false };
            double took = 0.0;

            std::thread client ([&]
            {
                const auto from = bench::nowMs();
                LoopbackClient connection ((unsigned int) port);
                connection.send ("GET /?a=list HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
                bytes = connection.readUntilClosed (600000).size();
                took = bench::nowMs() - from;
                answered = true;
            });

            runFor (ticks, [&answered] { return answered.load(); });
            client.join();
            times.push_back (took);
        }

        const auto ms = bench::quantile (times, 0.5);
        std::printf ("  %6d events: %8.1f ms (%.3f ms per 1,000 events), %zu bytes, %zu requests\n", count, ms,
                     ms * 1000.0 / count, bytes, times.size());
    }

    met = bench::printTickLateness ("tick lateness while pages are built", ticks.lateness) && met;
    ticks.lateness.clear();

    controller->handleCommand (Commands::stop);
    probe.setEvents (velmora::test::makeEvents ({ 360000 }));
    controller->handleCommand (Commands::play);
    ticks.restart (bench::nowMs());

    std::printf ("project with one element of many attributes (refused by the checks):\n");

    for (const int attributes : { 50000, 100000, 200000 })
    {
        const auto text = projectWithOneWideElement (attributes);
        bool refused = false;
        const auto ms = timeOnMessageThread (ticks, repeats, [&] { refused = ! ProjectFile::parse (text).has_value(); });
        std::printf ("  %6d attributes: %8.1f ms (%.3f ms per 10,000 attributes)%s\n", attributes, ms,
                     ms * 10000.0 / attributes, refused ? ", refused" : ", READ");
    }

    std::printf ("CSV with one long quoted field:\n");

    for (const size_t kilobytes : { 256, 512, 1024 })
    {
        const auto text = csvWithLongQuotedField (kilobytes * 1024);
        bool ok = false;
        const auto ms = timeOnMessageThread (ticks, repeats, [&] { ok = CsvFile::read (text).events.has_value(); });
        std::printf ("  %6zu KB: %8.1f ms (%.3f ms per 100 KB)%s\n", kilobytes, ms, ms * 100.0 / (double) kilobytes,
                     ok ? "" : ", NOT READ");
    }

    met = bench::printTickLateness ("tick lateness while they are read", ticks.lateness) && met;
    ticks.lateness.clear();

    // Not hostile: the largest projects the checks let through. The operator opens a project
    // only with the show stopped (opening stops it), so its reading holds no running clock.
    std::printf ("projects of elements with 256 attributes each (read; checks, then the framework's parser, then ours):\n");

    for (const int events : { 250, 500, 1000 })
    {
        const auto text = projectOfWidestElements (events);
        size_t read = 0;
        const auto checkMs = timeOnMessageThread (ticks, repeats, [&] { SafeXml::isRefusedBeforeParsing (text); });
        const auto parseMs = timeOnMessageThread (ticks, repeats, [&] { SafeXml::parse (text); });
        const auto ms = timeOnMessageThread (ticks, repeats, [&] { read = ProjectFile::parse (text).value_or (EventList()).size(); });
        std::printf ("  %6d events: %8.1f ms (%.3f ms per 100 events), %zu read; checks %.1f ms, checks and parser %.1f ms\n",
                     events, ms, ms * 100.0 / events, read, checkMs, parseMs);
    }

    controller->handleCommand (Commands::stop);
    bench::Stats { ticks.lateness }.print ("  (ticks meanwhile, for comparison)");
    controller = nullptr;

    // Start-up, before the window shows: the store is opened on the message thread.
    const auto folder = guiBench.home.getFolder().getChildFile ("settings-bench");
    const SettingsStore::Bounds bounds;
    std::printf ("opening the settings store at start-up (bounds: %d bytes, %d keys, %d characters a text):\n",
                 (int) bounds.maximumFileBytes, bounds.maximumKeys, bounds.maximumTextLength);

    struct SettingsCase { const char* name; juce::String text; };
    const SettingsCase settingsCases[] = {
        { "no file (a first start)", {} },
        { "30 keys of 200 characters, as the program writes", settingsOfKeys (30, 200) },
        { "256 keys of 4,000 characters (at the key bound)", settingsOfKeys (256, 3800) },
        { "257 keys (over the key bound)", settingsOfKeys (257, 10) },
        { "30,000 short keys within 1 MiB (over the key bound)", settingsOfKeys (30000, 0) },
        { "one value of 16,385 characters (over the text bound)", settingsOfKeys (1, bounds.maximumTextLength + 1) },
        { "500,000 keys, 48 MB (over the size bound)", settingsOfKeys (500000, 60) },
    };

    for (auto& c : settingsCases)
    {
        bool keptAside = false;
        const auto ms = timeSettingsOpen (folder, c.text, repeats, keptAside);
        std::printf ("  %-55s %9d bytes: %8.2f ms%s\n", c.name, (int) c.text.getNumBytesAsUTF8(), ms,
                     keptAside ? ", kept aside" : "");
    }

    std::printf ("the framework's own reading of N keys (what the bounds keep from the start):\n");

    for (const int keys : { 2000, 4000, 8000 })
    {
        const auto ms = timeFrameworkReading (folder, settingsOfKeys (keys, 0), 1);
        std::printf ("  %6d keys: %8.1f ms (%.3f ms per key)\n", keys, ms, ms / keys);
    }

    return met ? 0 : 1;
}
