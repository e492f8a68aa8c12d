// Soak: a standard WebSocket client with its library's default keepalive (Python websockets:
// a ping every 20 s, dropped when no pong comes within 20 s) follows a show of one tick a
// second: bench_websocket_keepalive [seconds, default 600]. Prints how many ticks arrived and
// whether the connection stayed open. Needs Debian's python3 with python3-websockets.

#include "net/HttpServerHandle.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

// Sends one tick a second for the given number of seconds to a Python websockets client and passes
// only when that client reports every tick with its connection still open.
int main (int argc, char** argv)
{
    // This number is the tick count, the client's expected message count (passed as its second
    // argument) and, at one tick a second, the run's length in seconds.
    const int seconds = argc > 1 ? std::atoi (argv[1]) : 600;
    // The unique temporary name is turned into a directory that holds the client script and also
    // serves as the server's root.
    const auto folder = juce::File::createTempFile ("keepalive");
    folder.createDirectory();

    const auto script = folder.getChildFile ("client.py");
    script.replaceWithText (
        "import asyncio, sys\n"
        "import websockets\n"
        "async def main():\n"
        "    count = 0\n"
        "    try:\n"
        "        async with websockets.connect(sys.argv[1]) as ws:\n"
        "            print('connected', flush=True)\n"
        "            while count < int(sys.argv[2]):\n"
        "                await ws.recv()\n"
        "                count += 1\n"
        "            print('received', count, 'open', flush=True)\n"
        "    except Exception as e:\n"
        "        print('received', count, 'dropped:', repr(e), flush=True)\n"
        "asyncio.run(main())\n", false, false, "\n");

    // The client's address is built from getPort() further down, not from this 0.
    HttpServerHandle handle (0, folder.getFullPathName() + "/");
    std::thread serverThread (&HttpServer::threadEntry, &handle);

    // Polling until the server listens keeps the client from connecting before there is anything
    // to accept.
    while (! handle.getServer().isListening())
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    juce::ChildProcess client;

    if (! client.start (juce::StringArray { "/usr/bin/python3", script.getFullPathName(),
                                            "ws://127.0.0.1:" + juce::String (handle.getServer().getPort()) + "/",
                                            juce::String (seconds) }))
    {
        std::fprintf (stderr, "python3 could not be started\n");
        return 1;
    }

    // Ticks start only once the server lists the client, so tick 1 is not sent to nobody and the
    // client can reach its full count.
    while (handle.getServer().getNumWebSocketClients() == 0)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    std::printf ("%d ticks, one a second, to a websockets client with default keepalive pings\n", seconds);
    auto next = std::chrono::steady_clock::now();

    for (int tick = 1; tick <= seconds; ++tick)
    {
        // Sleeping until an absolute time keeps the send time from drifting: tick 600 lands about
        // 600 s after the start, however long each send takes.
        next += std::chrono::seconds (1);
        std::this_thread::sleep_until (next);
        handle.sendToWebSocket ("Event=" + juce::String (tick), {});
    }

    // This blocks until the client exits, which happens after it has counted every tick or once
    // its connection drops.
    const auto output = client.readAllProcessOutput().trim();
    std::printf ("client: %s\n", output.replace ("\n", " / ").toRawUTF8());
    std::printf ("clients listed at the end: %d\n", handle.getServer().getNumWebSocketClients());

    handle.stop();
    serverThread.join();
    folder.deleteRecursively();
    // The exit code is 0 only when the client's last line reads, for example, "received 600 open".
    return output.contains ("received " + juce::String (seconds) + " open") ? 0 : 1;
}
