/*
 * Tests the server's WebSocket push path end to end over loopback connections. It covers the exact
 * handshake answer, frames of every length class, broadcast versus keyed delivery, batches, and
 * dropping clients that closed, vanished or stopped reading. It also covers closing clients with
 * an empty message, closing everyone on stop, a real Python client, the per-address connection
 * limit, and every push started after the handshake reaching the new client. The fixture's
 * connectClient waits until the server lists each new client, so a push that follows is sure to
 * include it.
 */
#include "tests/support/net/LoopbackClient.h"
#include "support/ServerFixture.h"

#include "net/NLSocket.h"
#include "net/WebSocketClientList.h"
#include "net/WebSocketFrame.h"
#include "tests/support/core/TestHome.h"

#include <atomic>
#include <thread>

namespace
{
    const std::string sampleKey = "dGhlIHNhbXBsZSBub25jZQ==";

    // The exact bytes the sample key must produce, whatever HTTP version or server name the server
    // is configured with.
    const std::string sampleReply = "HTTP/1.1 101 Switching Protocols\r\n"
                                    "Connection: Upgrade\r\n"
                                    "Upgrade: websocket\r\n"
                                    "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n";

    std::string frameOf (const std::string& text)
    {
        return makeWebSocketFrame (text);
    }
}

class WebSocketServerTest : public ServerFixture
{
protected:
    /** Connects a client and completes its handshake; waits until the server lists it. */
    std::unique_ptr<LoopbackClient> connectClient (const std::string& key, int receiveBufferBytes = 0)
    {
        // Waits for the count to grow by one from what it was before, so calls for several clients
        // in a row each wait for their own client to be listed.
        const int before = server().getNumWebSocketClients();
        auto client = std::make_unique<LoopbackClient> (port(), receiveBufferBytes);
        const auto reply = client->upgrade (key);
        EXPECT_EQ (reply.rfind ("HTTP/1.1 101 Switching Protocols\r\n", 0), 0u) << reply;
        EXPECT_TRUE (velmora::test::runUntil ([&] { return server().getNumWebSocketClients() == before + 1; }));
        return client;
    }

    void push (const std::string& message, const std::string& key = {})
    {
        // The message bytes are taken as UTF-8. An empty key means no target, so the push goes to
        // every client.
        handle->sendToWebSocket (juce::String::fromUTF8 (message.data(), (int) message.size()), juce::String (key));
    }
};

TEST_F (WebSocketServerTest, AnswersTheSampleHandshakeExactly)
{
    // Changes the HTTP version and server name to show they do not leak into the upgrade reply.
    startServer ([] (HttpServerHandle& h) { h.setHttpVersion ("1.0"); h.appendServerName (" X"); });

    LoopbackClient client (port());
    EXPECT_EQ (client.upgrade (sampleKey), sampleReply);
    EXPECT_TRUE (velmora::test::runUntil ([this] { return server().getNumWebSocketClients() == 1; }));

    // The connection stays open: nothing more arrives until a push.
    EXPECT_EQ (client.readExactly (1, 100), "");
    EXPECT_FALSE (client.closedByPeer);
}

TEST_F (WebSocketServerTest, PushesEveryLengthClassIntact)
{
    startServer();
    auto client = connectClient (sampleKey);

    for (size_t length : { (size_t) 0, (size_t) 125, (size_t) 126, (size_t) 65535, (size_t) 65536, (size_t) 300000 })
    {
        SCOPED_TRACE (length);
        std::string message (length, 'm');

        // Every thousandth byte gets a letter that cycles through 26, so a frame with bytes lost
        // or shifted inside it would not compare equal.
        for (size_t i = 0; i < length; i += 1000)
            message[i] = (char) ('a' + (i / 1000) % 26);

        // The message is built first but never pushed when empty, because an empty push closes
        // clients rather than sending an empty frame.
        if (length == 0)
            continue;   // an empty message closes clients instead; see below

        push (message);
        const auto expected = frameOf (message);
        EXPECT_EQ (client->readExactly (expected.size()), expected);
    }
}

TEST_F (WebSocketServerTest, BroadcastsToAllAndTargetsTheLastClientWithAKey)
{
    startServer();
    // Two clients share key "b". A push keyed "b" should reach only the one connected last, here
    // third.
    auto first = connectClient ("a");
    auto second = connectClient ("b");
    auto third = connectClient ("b");

    push ("Event=1");
    push ("only-b", "b");
    // A key that matches no client falls back to sending to every client.
    push ("to-all", "nobody");
    push ("Line1=\xc3\xa9");

    const auto common = frameOf ("Event=1") + frameOf ("to-all") + frameOf ("Line1=\xc3\xa9");
    const auto withB = frameOf ("Event=1") + frameOf ("only-b") + frameOf ("to-all") + frameOf ("Line1=\xc3\xa9");

    EXPECT_EQ (first->readExactly (common.size(), 2000), common);
    EXPECT_EQ (second->readExactly (common.size(), 2000), common);
    EXPECT_EQ (third->readExactly (withB.size(), 2000), withB);
}

TEST_F (WebSocketServerTest, ABatchArrivesAsTheSameFramesInOrder)
{
    startServer();
    auto first = connectClient ("a");
    auto second = connectClient ("b");

    const auto longLine = std::string (70000, 'p');
    // The empty string in the middle of the batch is skipped rather than sent or treated as a
    // close. All other entries go out as separate frames in order.
    handle->sendToWebSocket (juce::StringArray { "Event=2", juce::String::fromUTF8 ("Line1=\xc3\xa9"), "",
                                                 juce::String (longLine), "Line8=" }, {});
    handle->sendToWebSocket (juce::StringArray { "only-b", "again-b" }, "b");
    // A batch made only of empty strings sends nothing and closes nobody, which the client count
    // below confirms.
    handle->sendToWebSocket (juce::StringArray { "", "" }, {});   // nothing to send, nothing closed
    push ("after");

    const auto batch = frameOf ("Event=2") + frameOf ("Line1=\xc3\xa9") + frameOf (longLine) + frameOf ("Line8=");
    const auto toB = frameOf ("only-b") + frameOf ("again-b");

    // Each client's bytes must be exactly the batch frames, then any keyed frames, then "after",
    // in push order.
    EXPECT_EQ (first->readExactly (batch.size() + frameOf ("after").size(), 2000), batch + frameOf ("after"));
    EXPECT_EQ (second->readExactly (batch.size() + toB.size() + frameOf ("after").size(), 2000),
               batch + toB + frameOf ("after"));
    EXPECT_EQ (server().getNumWebSocketClients(), 2);
}

TEST_F (WebSocketServerTest, LetsGoOfBrowsersThatClosedWhileNothingIsPushed)
{
    startServer();
    auto staying = connectClient ("stay");
    auto leaving = connectClient ("leave");
    auto reset = connectClient ("reset");

    // A page closed normally, and one whose connection was torn down; the show is stopped.
    leaving->close();
    reset->abort();
    // The server notices both the normal close and the reset while idle, before any push.
    ASSERT_TRUE (velmora::test::runUntil ([this] { return server().getNumWebSocketClients() == 1; }, 5000));

    push ("still here");
    EXPECT_EQ (staying->readExactly (frameOf ("still here").size(), 2000), frameOf ("still here"));
}

TEST_F (WebSocketServerTest, EmptyMessageClosesByKeyOrEveryone)
{
    startServer();
    auto keep = connectClient ("keep");
    auto goneA = connectClient ("gone");
    auto goneB = connectClient ("gone");

    // An empty message with a key closes every client that has that key, and sends them no frame
    // first.
    push ("", "gone");
    EXPECT_EQ (server().getNumWebSocketClients(), 1);
    EXPECT_EQ (goneA->readUntilClosed (2000), "");
    EXPECT_TRUE (goneA->closedByPeer);
    EXPECT_EQ (goneB->readUntilClosed (2000), "");
    EXPECT_TRUE (goneB->closedByPeer);

    push ("still");
    EXPECT_EQ (keep->readExactly (frameOf ("still").size()), frameOf ("still"));

    // An empty message with no key closes every remaining client.
    push ("");
    EXPECT_EQ (server().getNumWebSocketClients(), 0);
    EXPECT_EQ (keep->readUntilClosed (2000), "");
    EXPECT_TRUE (keep->closedByPeer);

    // Nobody listed: a push does nothing.
    push ("Event=2");
    EXPECT_EQ (server().getNumWebSocketClients(), 0);
}

TEST_F (WebSocketServerTest, DropsAVanishedClientAndKeepsServingTheOthers)
{
    startServer();
    auto gone = connectClient ("gone");
    auto stays = connectClient ("stays");

    gone->close();

    std::string expected;
    int pushes = 0;

    // runUntil calls the lambda repeatedly, so each poll pushes one more numbered message and adds
    // its frame to what the staying client should receive, until the closed client is dropped.
    const bool dropped = velmora::test::runUntil ([&]
    {
        const auto message = "Event=" + std::to_string (++pushes);
        push (message);
        expected += frameOf (message);
        return server().getNumWebSocketClients() == 1;
    });

    EXPECT_TRUE (dropped);
    EXPECT_EQ (stays->readExactly (expected.size()), expected);
}

TEST_F (WebSocketServerTest, DropsAClientThatStopsReadingWithoutHoldingThePush)
{
    startServer();
    // A 4096-byte receive buffer makes the stalled connection fill up sooner.
    auto stalled = connectClient ("stalled", 4096);
    auto reader = connectClient ("reader");

    std::atomic<bool> stopReading { false };
    std::atomic<size_t> received { 0 };
    std::string readerBytes;

    // The reader drains its socket in pieces of up to 64 KiB, waiting 20 ms for each. readerBytes
    // is touched only by this thread until the join below.
    std::thread readerThread ([&]
    {
        while (! stopReading)
        {
            const auto piece = reader->readExactly (65536, 20);
            readerBytes += piece;
            received += piece.size();
        }
    });

    // The stalled client never reads: once the kernel buffers are full (a few MiB on loopback)
    // its frames wait in its queue and it is dropped; no push waits for it.
    const std::string message (16 * 1024, 'p');
    // A 16384-byte payload takes the two-byte length form, so each frame is 16388 bytes. At most
    // 2000 pushes comes to about 33 MB.
    const auto frame = frameOf (message);
    size_t pushed = 0;

    bool readerKeptUp = true;

    // The loop stops once the stalled client has been dropped, once the reader falls behind, or
    // after 2000 pushes.
    for (int i = 0; i < 2000 && readerKeptUp && server().getNumWebSocketClients() == 2; ++i)
    {
        push (message);
        pushed += frame.size();
        // Every push must reach the reader within 5 s, showing that the stalled client's full
        // queue does not hold back the push for the other clients.
        readerKeptUp = velmora::test::runUntil ([&] { return received.load() >= pushed; }, 5000);
    }

    EXPECT_TRUE (readerKeptUp);
    EXPECT_TRUE (velmora::test::runUntil ([this] { return server().getNumWebSocketClients() == 1; }, 5000));

    stopReading = true;
    readerThread.join();

    // The reader must have received every byte pushed, with nothing lost while the stalled client
    // was dropped.
    ASSERT_EQ (readerBytes.size(), pushed);

    // Each frame in turn must match, so frames were neither interleaved nor cut.
    for (size_t at = 0; at < pushed; at += frame.size())
        ASSERT_EQ (readerBytes.compare (at, frame.size(), frame), 0) << "frame at " << at;
}

TEST_F (WebSocketServerTest, StopClosesEveryClient)
{
    startServer();
    auto first = connectClient ("a");
    auto second = connectClient ("b");

    stopServer();

    // stopServer empties the list right away. Each client then sees its connection closed without
    // any frame.
    EXPECT_EQ (server().getNumWebSocketClients(), 0);

    for (auto* client : { first.get(), second.get() })
    {
        EXPECT_EQ (client->readUntilClosed (2000), "");
        EXPECT_TRUE (client->closedByPeer);
    }
}

TEST_F (WebSocketServerTest, ARealClientLibraryReceivesPushedTextIntact)
{
    const juce::File python ("/usr/bin/python3");
    ASSERT_TRUE (python.existsAsFile()) << "Debian's python3 with python3-websockets is needed";

    const auto script = velmora::test::getTestHome().getChildFile ("receive.py");
    // ping_interval=None turns off keepalive, and max_size=None lets the 70000-byte message
    // through. Each message is printed as the hex of its UTF-8 bytes, so the bytes can be compared
    // exactly in one output line per message.
    script.replaceWithText (
        "import asyncio, sys\n"
        "import websockets\n"
        "async def main():\n"
        "    async with websockets.connect(sys.argv[1], ping_interval=None, close_timeout=0.2, max_size=None) as ws:\n"
        "        for _ in range(int(sys.argv[2])):\n"
        "            message = await asyncio.wait_for(ws.recv(), 10)\n"
        "            print(message.encode('utf-8').hex(), flush=True)\n"
        "asyncio.run(main())\n", false, false, "\n");

    startServer();

    const std::vector<std::string> messages =
    {
        "Line1=Intro",
        "Prompt=Gr\xc3\xbc\xc3\x9f" "e aus K\xc3\xb6ln \xe2\x80\x93 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\xad",
        std::string (70000, 'x') + "\xc3\xa9",
        "ReloadList",
    };

    juce::ChildProcess peer;
    ASSERT_TRUE (peer.start (juce::StringArray { python.getFullPathName(), script.getFullPathName(),
                                                 "ws://127.0.0.1:" + juce::String (port()) + "/",
                                                 juce::String ((int) messages.size()) },
                             juce::ChildProcess::wantStdOut));

    ASSERT_TRUE (velmora::test::runUntil ([this] { return server().getNumWebSocketClients() == 1; }, 10000))
        << peer.readAllProcessOutput();

    // Pushed without waiting between them. The client must get them in order as complete text
    // messages.
    for (auto& m : messages)
        push (m);

    const auto output = juce::StringArray::fromLines (peer.readAllProcessOutput().trim());
    ASSERT_EQ (output.size(), (int) messages.size()) << output.joinIntoString ("\n");

    for (size_t i = 0; i < messages.size(); ++i)
    {
        SCOPED_TRACE (i);
        juce::MemoryBlock bytes;
        // Turns each hex line back into bytes, which must equal the message exactly.
        bytes.loadFromHexString (output[(int) i]);
        EXPECT_EQ (std::string ((const char*) bytes.getData(), bytes.getSize()), messages[i]);
    }
}

TEST_F (WebSocketServerTest, OneAddressKeepsItsNewestConnectionsUpToTheLimit)
{
    startServer();
    std::vector<std::unique_ptr<LoopbackClient>> clients;

    for (size_t i = 0; i < WebSocketClientList::defaultMaxClientsPerAddress; ++i)
        clients.push_back (connectClient ("page" + std::to_string (i)));

    // One more from the same address: its oldest connection makes room, and the new one is served.
    auto newest = std::make_unique<LoopbackClient> (port());
    EXPECT_EQ (newest->upgrade ("newest").rfind ("HTTP/1.1 101 Switching Protocols\r\n", 0), 0u);
    // The front client is the oldest connection and must be closed by the server. The count stays
    // at the limit.
    clients.front()->readUntilClosed (5000);
    EXPECT_TRUE (clients.front()->closedByPeer);
    EXPECT_EQ (server().getNumWebSocketClients(), (int) WebSocketClientList::defaultMaxClientsPerAddress);

    push ("cue");
    EXPECT_EQ (newest->readExactly (frameOf ("cue").size(), 2000), frameOf ("cue"));
    // Besides the newest, the most recent of the earlier clients must still be served.
    EXPECT_EQ (clients.back()->readExactly (frameOf ("cue").size(), 2000), frameOf ("cue"));
}

TEST (WebSocketClientListLimits, AFullListRefusesNewAddressesButLetsAListedOneReplaceItsOldest)
{
    auto listener = NL::Socket::listenOn (0, 8);
    WebSocketClientList list (2, 2);
    std::vector<std::unique_ptr<LoopbackClient>> peers;

    for (int i = 0; i < 2; ++i)
    {
        peers.push_back (std::make_unique<LoopbackClient> (listener->getLocalPort()));
        auto accepted = listener->accept();
        ASSERT_NE (accepted, nullptr);
        EXPECT_EQ (accepted->getPeerAddress(), "127.0.0.1");
        EXPECT_FALSE (list.isFullFor ("127.0.0.1"));
        list.append (std::move (accepted), "k" + std::to_string (i));
    }

    // Once full, another address is refused, while the address already listed is not considered
    // full, since it can replace its oldest.
    EXPECT_TRUE (list.isFullFor ("192.168.1.20"));
    EXPECT_FALSE (list.isFullFor ("127.0.0.1"));
    EXPECT_EQ (list.size(), 2u);
}

TEST_F (WebSocketServerTest, EveryPushAfterTheHandshakeAnswerReachesTheNewBrowser)
{
    startServer();

    // Pushes run without pause, as a running show's do, while browsers keep connecting: a
    // browser that holds its handshake answer must get every push that began after that.
    std::atomic<bool> pushing { true };
    std::atomic<int> pushesBegun { 0 };

    // A single writer thread, so the separate load and store on pushesBegun do not race. The
    // counter is raised before each push, so any push numbered above a given count began after
    // that count was read.
    std::thread pusher ([&]
    {
        while (pushing)
        {
            const int number = pushesBegun.load() + 1;
            pushesBegun = number;
            push ("tick=" + std::to_string (number));
            std::this_thread::yield();
        }
    });

    for (int i = 0; i < 40; ++i)
    {
        SCOPED_TRACE (i);
        LoopbackClient browser (port());
        const auto key = "page" + std::to_string (i);
        ASSERT_EQ (browser.upgrade (key).rfind ("HTTP/1.1 101 Switching Protocols\r\n", 0), 0u);
        // Read only once the handshake answer has arrived, so every later tick began after it.
        const int begunBefore = pushesBegun.load();

        // Frames of the pusher are short: 0x81, the length, the text.
        int firstLater = 0;

        // Earlier ticks may still arrive, since they began before the count was read. They are
        // read and skipped until one above begunBefore appears.
        while (firstLater == 0)
        {
            const auto head = browser.readExactly (2, 5000);
            ASSERT_EQ (head.size(), 2u);
            // Ticks stay under 126 bytes, so the second header byte is the whole length and the
            // text follows it directly.
            const auto text = browser.readExactly ((size_t) (unsigned char) head[1], 5000);
            ASSERT_EQ (text.rfind ("tick=", 0), 0u) << text;
            const int number = std::stoi (text.substr (5));

            if (number > begunBefore)
                firstLater = number;
        }

        // The first later tick must be the very next number, so no push that began after the
        // answer was lost.
        EXPECT_EQ (firstLater, begunBefore + 1);
        // An empty message with this key closes this browser, so connections do not pile up across
        // the loop.
        push ({}, key);
    }

    pushing = false;
    pusher.join();
}
