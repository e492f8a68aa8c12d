// Measures one push (sendToWebSocket) to 50 WebSocket clients on loopback: 1000 messages,
// first with every client reading, then with one more client that never reads.
// Target: under 1 ms a push, unchanged with the stalled client present.

#include "net/HttpServerHandle.h"
#include "tests/support/net/LoopbackClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using Clock = std::chrono::steady_clock;

    // The per-client figure printed below divides the mean push time by this count.
    constexpr int readingClients = 50;
    constexpr int messages = 1000;

    /** A WebSocket client on 127.0.0.1 past its handshake; the benchmark ends when one fails. */
    std::unique_ptr<LoopbackClient> connectAndUpgrade (unsigned int port, int index, int receiveBufferBytes)
    {
        // Both the connection and the upgrade must succeed; an unconnected client yields an empty
        // reply, which fails the status check below.
        auto client = std::make_unique<LoopbackClient> (port, receiveBufferBytes);
        const auto reply = client->isConnected() ? client->upgrade ("client" + std::to_string (index) + "==")
                                                 : std::string();

        // rfind at position 0 tests that the reply starts with the 101 status line.
        if (reply.rfind ("HTTP/1.1 101", 0) != 0)
        {
            std::fprintf (stderr, "connection or handshake failed: %s\n", reply.c_str());
            std::exit (1);
        }

        return client;
    }

    struct Result
    {
        std::vector<double> pushMicroseconds;
        size_t bytesPerReader = 0;
        bool allDelivered = true;
        bool withStalledClient = false;
        // Stays -1 while the stalled client is still listed, and always without one.
        int stalledDroppedAfterPush = -1;
    };

    Result runScenario (bool withStalledClient, size_t messageBytes)
    {
        // Only WebSocket pushes are measured, so no file is ever served from this root.
        HttpServerHandle handle (0, "/nonexistent-root/");
        auto& server = handle.getServer();
        std::thread serverThread (&HttpServer::threadEntry, &handle);

        while (! server.isListening())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        std::vector<std::unique_ptr<LoopbackClient>> readers;

        for (int i = 0; i < readingClients; ++i)
            readers.push_back (connectAndUpgrade (server.getPort(), i, 0));

        std::unique_ptr<LoopbackClient> stalled;

        if (withStalledClient)
            stalled = connectAndUpgrade (server.getPort(), 999, 4096);

        const int expectedClients = readingClients + (withStalledClient ? 1 : 0);

        // Waiting until the server lists every client makes sure the first push reaches all of
        // them.
        while (server.getNumWebSocketClients() < expectedClients)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        // One thread drains every reading client, as 50 browsers would.
        std::atomic<bool> stopReading { false };
        // Indexed like readers and entries, so entry i's bytes add up in received[i].
        std::vector<size_t> received (readers.size(), 0);

        std::thread drain ([&]
        {
            std::vector<pollfd> entries;

            for (auto& reader : readers)
                entries.push_back ({ reader->fd, POLLIN, 0 });

            char buffer[65536];

            while (! stopReading)
            {
                // The 10 ms timeout lets the loop notice stopReading even when no data arrives.
                if (::poll (entries.data(), entries.size(), 10) <= 0)
                    continue;

                for (size_t i = 0; i < entries.size(); ++i)
                    if (entries[i].revents & POLLIN)
                    {
                        // Bytes are counted, not frames; the total is compared with the expected
                        // frame bytes after the pushes.
                        const auto count = ::recv (entries[i].fd, buffer, sizeof (buffer), 0);

                        if (count > 0)
                            received[i] += (size_t) count;
                    }
            }
        });

        Result result;
        result.withStalledClient = withStalledClient;
        // "Prompt=" is 7 characters, so the payload is exactly messageBytes long: 64 gives 57 'x'.
        const std::string payload = "Prompt=" + std::string (messageBytes - 7, 'x');
        const auto message = juce::String (payload);

        for (int i = 0; i < messages; ++i)
        {
            // Only the sendToWebSocket call is timed, not the pacing pause or the check below.
            const auto start = Clock::now();
            server.sendToWebSocket (message, {});
            const auto end = Clock::now();
            result.pushMicroseconds.push_back (std::chrono::duration<double, std::micro> (end - start).count());

            // The first push after which the count falls back to the readers alone is recorded,
            // 1-based.
            if (withStalledClient && result.stalledDroppedAfterPush < 0 && server.getNumWebSocketClients() == readingClients)
                result.stalledDroppedAfterPush = i + 1;

            // About the pace of a busy show: messages come in bursts, not in one endless stream.
            if (i % 10 == 9)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        // Server frames are unmasked, so the header is 2 bytes below 126, 4 up to 65535 and 10
        // beyond: 64 B gives 66 bytes, times 1000 is 66000 per reader; 16384 B gives 16388000.
        const size_t frameBytes = messageBytes + (messageBytes < 126 ? 2 : messageBytes <= 65535 ? 4 : 10);
        result.bytesPerReader = frameBytes * messages;

        const auto deadline = Clock::now() + std::chrono::seconds (10);

        // Readers get up to 10 s after the last push to catch up.
        while (Clock::now() < deadline
               && std::any_of (received.begin(), received.end(), [&] (size_t r) { return r < result.bytesPerReader; }))
            std::this_thread::sleep_for (std::chrono::milliseconds (5));

        // Equality is required, so extra bytes also count as not delivered.
        result.allDelivered = std::all_of (received.begin(), received.end(), [&] (size_t r) { return r == result.bytesPerReader; });

        // The drain thread is stopped and joined before the server and the sockets go, so it never
        // polls a closed descriptor.
        stopReading = true;
        drain.join();
        handle.stop();
        serverThread.join();

        readers.clear();
        stalled.reset();

        return result;
    }

    void print (const char* name, size_t messageBytes, Result result)
    {
        auto& times = result.pushMicroseconds;
        double total = 0;

        for (double t : times)
            total += t;

        std::sort (times.begin(), times.end());
        // The mean comes from the unsorted total; sorting is only for the quantiles.
        const double mean = total / (double) times.size();
        // The index is q times the count, clamped to the last element: of 1000 times, the median
        // is index 500 and p99 index 990.
        const auto at = [&] (double q) { return times[std::min (times.size() - 1, (size_t) (q * (double) times.size()))]; };

        std::printf ("%-26s %5zu B  push: mean %7.1f us  median %7.1f us  p99 %7.1f us  max %8.1f us  "
                     "per client: %5.2f us  delivered to all readers: %s",
                     name, messageBytes, mean, at (0.5), at (0.99), times.back(),
                     mean / readingClients, result.allDelivered ? "yes" : "NO");

        if (result.withStalledClient)
        {
            if (result.stalledDroppedAfterPush > 0)
                std::printf ("  stalled client dropped after push %d", result.stalledDroppedAfterPush);
            else
                std::printf ("  stalled client still listed (its kernel buffers took everything)");
        }

        std::printf ("\n");
    }
}

int main()
{
    std::printf ("%d pushes to %d reading WebSocket clients on 127.0.0.1\n", messages, readingClients);

    // 64 B uses the 2-byte header, 16384 B the 4-byte one; each size runs without and then with
    // the stalled client.
    for (size_t bytes : { (size_t) 64, (size_t) 16384 })
    {
        print ("50 clients", bytes, runScenario (false, bytes));
        print ("50 clients + 1 stalled", bytes, runScenario (true, bytes));
    }

    return 0;
}
