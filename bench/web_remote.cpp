// How fast a running show reaches the browsers of the web remote: the real controller plays a
// show with its web remote on 127.0.0.1, and fifty WebSocket clients follow it, each on a thread
// of its own (as fifty browsers would), each applying every message the way the remote page
// does. For every clock tick it prints the delay from the tick (the timer's call) to the moment
// the last client has applied that tick's last message. Target: p99 under 50 ms on loopback.
//
//     xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/bench_web_remote [seconds=60] [clients=50]

#include "bench/BenchSupport.h"
#include "show/controller/MainComponent.h"
#include "show/core/Commands.h"
#include "show/core/TimeText.h"
#include "tests/support/net/LoopbackClient.h"
#include "tests/support/controller/MainComponentProbe.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using Clock = std::chrono::steady_clock;

    double millisecondsBetween (Clock::time_point from, Clock::time_point to)
    {
        return std::chrono::duration<double, std::milli> (to - from).count();
    }

    /** What the remote page keeps and shows, updated message by message as its script does. */
    class RemotePageModel
    {
    public:
        /** Applies one message; returns true when it was the last one of a refresh while the
            show plays ("EventForwardTimeSeconds=").
        */
        bool apply (const std::string& text)
        {
            const auto equals = text.find ('=');
            const auto value = equals == std::string::npos ? std::string() : text.substr (equals + 1);
            const auto startsWith = [&text] (const char* prefix) { return text.rfind (prefix, 0) == 0; };

            if (startsWith ("Event="))
                currentEvent = value;
            else if (startsWith ("Line") && text.size() > 5 && text[5] == '=' && text[4] >= '1' && text[4] <= '8')
                storeLine (text[4] - '1', value);

            smallCountDown = lines[3];
            smallTotal = lines[4];

            if (text == "ReloadList")
                ++listReloads;

            // The main view shows line 3, or a non-breaking space for an empty one.
            shownLine3 = lines[2].empty() ? "\xc2\xa0" : lines[2];

            if (startsWith ("Transport="))
                marqueeRunning = value == "start";
            else if (startsWith ("Prompt="))
                receivePrompt (value);
            else if (startsWith ("JumpTime="))
                jumpTime = std::atoi (value.c_str());
            else if (startsWith ("EventForwardTimeSeconds="))
            {
                eventForwardTimeSeconds = std::atoi (value.c_str());

                if (eventForwardTimeSeconds == 0)
                    jumpTime = 0;

                return true;
            }

            return false;
        }

        /** The running time shown (line 5). */
        const std::string& runningTime() const { return lines[4]; }

    private:
        void storeLine (int index, const std::string& value)
        {
            lines[(size_t) index] = value;

            if (index == 0 || index == 1 || index == 3 || index == 4 || index == 5)
                shown[(size_t) index] = value;
        }

        void receivePrompt (const std::string& value)
        {
            const auto bar = value.find ('|');
            const auto text = bar == std::string::npos ? std::string() : value.substr (bar + 1);
            prompterDuration = std::atoi (value.substr (0, bar).c_str());

            if (text.empty())
            {
                prompterLines.clear();
                prompterText.clear();
            }
            else if (text != prompterText)
            {
                // Shown as text, with a line break for every line feed.
                prompterText = text;
                prompterLines.clear();
                size_t start = 0;

                for (auto end = text.find ('\n'); ; end = text.find ('\n', start))
                {
                    prompterLines.push_back (text.substr (start, end - start));

                    if (end == std::string::npos)
                        break;

                    start = end + 1;
                }
            }
        }

        std::string currentEvent;
        std::string lines[8];
        std::string shown[6];
        std::string shownLine3, smallCountDown, smallTotal;
        std::string prompterText;
        std::vector<std::string> prompterLines;
        int prompterDuration = 0;
        int jumpTime = -1;
        int eventForwardTimeSeconds = 0;
        int listReloads = 0;
        bool marqueeRunning = false;
    };

    /** One browser: a WebSocket on 127.0.0.1 read on its own thread, every text frame applied to
        a page model; notes when it finished each tick, by the running time the tick showed.
    */
    class FollowingClient
    {
    public:
        explicit FollowingClient (unsigned int port) : socket (port)
        {
            open = socket.isConnected()
                   && socket.upgrade ("dGhlIHNhbXBsZSBub25jZQ==").rfind ("HTTP/1.1 101", 0) == 0;

            if (open)
                reader = std::thread ([this] { readLoop(); });
        }

        ~FollowingClient()
        {
            stopping = true;

            if (reader.joinable())
                reader.join();
        }

        bool isOpen() const { return open; }

        /** When this client had applied the last message of each running time; read after the
            client stopped.
        */
        std::map<std::string, Clock::time_point> finishedTicks() const
        {
            const std::lock_guard<std::mutex> guard (lock);
            return finished;
        }

        long long messageCount() const { return messages; }

    private:
        void readLoop()
        {
            std::string buffer;
            char chunk[65536];
            pollfd readable { socket.fd, POLLIN, 0 };

            while (! stopping)
            {
                if (::poll (&readable, 1, 100) <= 0)
                    continue;

                const auto got = ::recv (socket.fd, chunk, sizeof (chunk), 0);

                if (got <= 0)
                    return;

                buffer.append (chunk, (size_t) got);
                size_t used = 0;

                while (auto length = completeFrame (buffer, used))
                {
                    const auto& [headerSize, payloadSize] = *length;
                    handle (buffer.substr (used + headerSize, payloadSize));
                    used += headerSize + payloadSize;
                }

                buffer.erase (0, used);
            }
        }

        /** The header and payload sizes of the unmasked frame at offset, when it is all there. */
        static std::optional<std::pair<size_t, size_t>> completeFrame (const std::string& bytes, size_t offset)
        {
            if (bytes.size() < offset + 2)
                return std::nullopt;

            size_t header = 2;
            size_t payload = (unsigned char) bytes[offset + 1] & 0x7f;

            if (payload >= 126)
            {
                const size_t extra = payload == 126 ? 2 : 8;

                if (bytes.size() < offset + 2 + extra)
                    return std::nullopt;

                payload = 0;

                for (size_t i = 0; i < extra; ++i)
                    payload = (payload << 8) | (unsigned char) bytes[offset + 2 + i];

                header += extra;
            }

            if (bytes.size() < offset + header + payload)
                return std::nullopt;

            return std::make_pair (header, payload);
        }

        void handle (const std::string& message)
        {
            ++messages;

            if (page.apply (message))
            {
                const auto now = Clock::now();
                const std::lock_guard<std::mutex> guard (lock);
                finished[page.runningTime()] = now;   // a tick that changes the event refreshes twice: the later counts
            }
        }

        LoopbackClient socket;
        bool open = false;
        std::atomic<bool> stopping { false };
        std::atomic<long long> messages { 0 };
        RemotePageModel page;
        mutable std::mutex lock;   // guards finished
        std::map<std::string, Clock::time_point> finished;
        std::thread reader;
    };

    /** The controller with the moment of each clock tick noted, by the running time it shows,
        and how long the tick held the message thread.
    */
    class TickTimedController : public MainComponent
    {
    public:
        void timerCallback() override
        {
            MainComponentProbe probe (*this);
            const auto before = probe.elapsedSeconds();
            const auto start = Clock::now();
            MainComponent::timerCallback();

            // The timer may call a little early; such a call moves no clock and pushes nothing.
            if (probe.elapsedSeconds() != before)
            {
                ticks[formatTime ((float) probe.elapsedSeconds())] = start;
                tickDurations.push_back (millisecondsBetween (start, Clock::now()));
            }
        }

        std::map<juce::String, Clock::time_point> ticks;   // message thread only
        std::vector<double> tickDurations;                  // message thread only
    };

    int findFreePort()
    {
        const int fd = ::socket (AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        socklen_t length = sizeof (address);
        ::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address));
        ::getsockname (fd, reinterpret_cast<sockaddr*> (&address), &length);
        ::close (fd);
        return ntohs (address.sin_port);
    }

    /** A show of twenty events of five seconds, with texts of a usual length and a prompter
        text of about a page, so that every fifth tick changes the event.
    */
    EventList makeShow()
    {
        EventList events;
        juce::String prompter;

        for (int line = 1; line <= 25; ++line)
            prompter << "Line " << line << " of the prompter text, read at an even pace by the presenter.\n";

        for (int i = 1; i <= 20; ++i)
        {
            TimelineEvent e;
            e.ID = i;
            e.DurationSeconds = 5;
            e.CueName = "Cue " + juce::String (i) + ": lights up on stage left";
            e.Description = "Presenter walks to the desk & opens the envelope <slowly>";
            e.Annotation = "Wait for the applause before the next cue";
            e.Prompter = prompter;
            e.CameraText = "Camera 2, close on the presenter";
            events.push_back (e);
        }

        return events;
    }

    double percentile (std::vector<double> values, double q)
    {
        if (values.empty())
            return 0.0;

        std::sort (values.begin(), values.end());
        return values[std::min (values.size() - 1, (size_t) (q * (double) values.size()))];
    }
}

int main (int argc, char* argv[])
{
    const int runSeconds = argc > 1 ? std::max (2, std::atoi (argv[1])) : 60;
    const int clientCount = argc > 2 ? std::max (1, std::atoi (argv[2])) : 50;
    const int port = findFreePort();

    // Keep the benchmark away from the real settings; its web remote listens on a free port.
    const bench::GuiBench guiBench ({ { "EnableWebserver", "1" }, { "WebserverPort", juce::String (port) } });
    int exitCode = 0;

    {
        auto controller = std::make_unique<TickTimedController>();
        MainComponentProbe probe (*controller);
        probe.setEvents (makeShow());

        std::vector<std::unique_ptr<FollowingClient>> clients;

        while ((int) clients.size() < clientCount)
        {
            clients.push_back (std::make_unique<FollowingClient> ((unsigned int) port));

            if (! clients.back()->isOpen())
                break;
        }

        if (! clients.back()->isOpen())
        {
            std::fprintf (stderr, "client %zu could not open its WebSocket on port %d\n", clients.size(), port);
            return 1;
        }

        // Every client is listed before the show starts.
        auto* mm = juce::MessageManager::getInstance();
        mm->runDispatchLoopUntil (200);

        std::printf ("%d WebSocket clients follow a show of 5 s events on 127.0.0.1 for %d s\n", clientCount, runSeconds);
        const auto start = Clock::now();
        controller->handleCommand (Commands::play);

        while (millisecondsBetween (start, Clock::now()) < runSeconds * 1000.0 + 300.0)
            mm->runDispatchLoopUntil (5);

        controller->handleCommand (Commands::pause);
        mm->runDispatchLoopUntil (300);

        // Delay from each tick to the last client's update, and to every client's.
        std::vector<double> lastClient, everyClient;
        int missed = 0;
        long long messages = 0;
        std::vector<std::map<std::string, Clock::time_point>> finished;

        for (auto& c : clients)
        {
            finished.push_back (c->finishedTicks());
            messages += c->messageCount();
        }

        for (auto& [runningTime, tickAt] : controller->ticks)
        {
            double worst = 0.0;

            for (auto& f : finished)
            {
                const auto found = f.find (runningTime.toStdString());

                if (found == f.end())
                {
                    ++missed;
                    continue;
                }

                const auto delay = millisecondsBetween (tickAt, found->second);
                everyClient.push_back (delay);
                worst = std::max (worst, delay);
            }

            lastClient.push_back (worst);
        }

        const auto ticks = lastClient.size();
        std::printf ("ticks: %zu; messages applied: %lld (%.1f per client and tick); ticks missed by a client: %d\n",
                     ticks, messages, ticks > 0 ? (double) messages / (double) clientCount / (double) ticks : 0.0, missed);
        std::printf ("tick to last client's update: p50 %.2f ms  p90 %.2f ms  p99 %.2f ms  max %.2f ms\n",
                     percentile (lastClient, 0.5), percentile (lastClient, 0.9), percentile (lastClient, 0.99),
                     percentile (lastClient, 1.0));
        std::printf ("tick to each client's update: p50 %.2f ms  p99 %.2f ms\n",
                     percentile (everyClient, 0.5), percentile (everyClient, 0.99));
        std::printf ("the tick on the message thread (refresh and pushes): p50 %.2f ms  max %.2f ms\n",
                     percentile (controller->tickDurations, 0.5), percentile (controller->tickDurations, 1.0));

        const bool met = ticks > 0 && missed == 0 && percentile (lastClient, 0.99) < 50.0;
        std::printf ("target (p99 under 50 ms, no tick missed): %s\n", met ? "met" : "NOT met");
        exitCode = met ? 0 : 1;

        clients.clear();
        controller->handleCommand (Commands::stop);
        controller = nullptr;
    }

    return exitCode;
}
