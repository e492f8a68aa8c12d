/*
 * Checks how the server answers control frames from WebSocket clients: pings, pongs, closes and
 * fragments. The first test feeds client bytes straight into a WebSocketInput, both whole and one
 * byte at a time, and compares the frames it asks to send back and whether it saw a close. The
 * fixture tests then run the same exchanges over a loopback connection to a started server. The
 * last test runs a Python websockets client with fast keepalive pings and checks that it stays
 * connected and receives every pushed message.
 */
#include "tests/support/net/LoopbackClient.h"
#include "support/ServerFixture.h"

#include "net/WebSocketFrame.h"
#include "net/WebSocketInput.h"
#include "tests/support/core/TestHome.h"

namespace
{
    // A frame as a client sends it: masked, with the given first byte (FIN and opcode).
    std::string clientFrame (unsigned char firstByte, const std::string& payload,
                             const std::string& maskKey = std::string ("\x12\x34\x56\x78", 4))
    {
        // Builds the frame in wire order: first byte, mask bit with length, any extended length,
        // mask key, then the masked payload. For example, "hello" gives a second byte of 0x85,
        // which is 0x80 | 5.
        std::string frame;
        frame += (char) firstByte;

        // Lengths up to 125 fit in the second byte. Larger ones use marker 126 with two length
        // bytes, or marker 127 with eight, most significant byte first. For example, 300 bytes
        // gives 0xFE, 0x01, 0x2C.
        if (payload.size() < 126)
        {
            frame += (char) (0x80 | payload.size());
        }
        else if (payload.size() <= 65535)
        {
            frame += (char) (0x80 | 126);
            frame += (char) (payload.size() >> 8);
            frame += (char) (payload.size() & 0xFF);
        }
        else
        {
            frame += (char) (0x80 | 127);

            // Writes the 64-bit length eight bits at a time, from shift 56 down to 0. A 70000-byte
            // payload therefore gives five zero bytes followed by 0x01, 0x11, 0x70.
            for (int shift = 56; shift >= 0; shift -= 8)
                frame += (char) (((uint64_t) payload.size() >> shift) & 0xFF);
        }

        frame += maskKey;

        // Each payload byte is XORed with the mask byte at its position modulo 4, so the key's
        // four bytes repeat across the payload.
        for (size_t i = 0; i < payload.size(); ++i)
            frame += (char) (payload[i] ^ maskKey[i % 4]);

        return frame;
    }

    // Builds the unmasked frame the server sends back, with the length in a single byte. This is
    // only correct for payloads under 126 bytes, which is all these tests use.
    const std::string pong (const std::string& payload)  { return std::string (1, '\x8A') + (char) payload.size() + payload; }
    const std::string close (const std::string& payload) { return std::string (1, '\x88') + (char) payload.size() + payload; }

    // One scenario: the bytes the client sends, the exact bytes the server should answer with
    // (empty if it sends nothing), and whether a close should be recorded.
    struct InputCase
    {
        const char* name;
        std::string received;
        std::string answers;
        bool closed;
    };
}

TEST (WebSocketInput, AnswersPingAndCloseAndSkipsEverythingElse)
{
    // The two-byte close status named by the variable; the expected close reply echoes only these
    // two bytes and drops any reason text.
    const std::string code1000 ("\x03\xE8", 2);
    // Text, binary, continuation and pong frames get no answer. A ping of 126 bytes, or one
    // without its FIN bit (0x09), is skipped without a pong, and the next ping is still answered.
    // Once a close is read, later frames are ignored.
    const InputCase cases[] =
    {
        { "ping", clientFrame (0x89, "hello"), pong ("hello"), false },
        { "empty ping", clientFrame (0x89, ""), pong (""), false },
        { "unmasked ping", std::string ("\x89\x02hi", 4), pong ("hi"), false },
        { "text, then ping", clientFrame (0x81, "Line1=x") + clientFrame (0x89, "p"), pong ("p"), false },
        { "long binary, then ping", clientFrame (0x82, std::string (70000, 'b')) + clientFrame (0x89, "p"), pong ("p"), false },
        { "fragments around a ping", clientFrame (0x01, "ab") + clientFrame (0x89, "x") + clientFrame (0x80, "cd"), pong ("x"), false },
        { "two pings", clientFrame (0x89, "1") + clientFrame (0x89, "2"), pong ("1") + pong ("2"), false },
        { "pong from the client", clientFrame (0x8A, "u"), "", false },
        { "ping longer than a control frame may be", clientFrame (0x89, std::string (126, 'x')) + clientFrame (0x89, "ok"), pong ("ok"), false },
        { "unfinished ping fragment", clientFrame (0x09, "no") + clientFrame (0x89, "ok"), pong ("ok"), false },
        { "close with code and reason", clientFrame (0x88, code1000 + "bye"), close (code1000), true },
        { "close without code", clientFrame (0x88, ""), close (""), true },
        { "nothing read after close", clientFrame (0x88, code1000) + clientFrame (0x89, "late"), close (code1000), true },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Whole, and byte by byte: the answers do not depend on how the bytes arrive.
        WebSocketInput whole;
        // receive returns the bytes to send back for everything it could parse from this chunk.
        EXPECT_EQ (whole.receive (c.received.data(), c.received.size()), c.answers);
        EXPECT_EQ (whole.hasReceivedClose(), c.closed);

        // A fresh input object, so state from the whole-buffer run cannot carry over. Feeding
        // single bytes means it must keep partial headers, lengths and payloads between calls.
        WebSocketInput pieces;
        std::string answers;

        for (auto byte : c.received)
            answers += pieces.receive (&byte, 1);

        EXPECT_EQ (answers, c.answers);
        EXPECT_EQ (pieces.hasReceivedClose(), c.closed);
    }
}

class WebSocketControlTest : public ServerFixture
{
protected:
    // Connects and completes the upgrade. It then waits until the server lists exactly one client,
    // so pushes made right after this are sure to reach it.
    std::unique_ptr<LoopbackClient> connectClient()
    {
        auto client = std::make_unique<LoopbackClient> (port());
        const auto reply = client->upgrade ("dGhlIHNhbXBsZSBub25jZQ==");
        EXPECT_EQ (reply.rfind ("HTTP/1.1 101 Switching Protocols\r\n", 0), 0u) << reply;
        EXPECT_TRUE (velmora::test::runUntil ([this] { return server().getNumWebSocketClients() == 1; }));
        return client;
    }
};

TEST_F (WebSocketControlTest, PingIsAnsweredByPongBetweenPushes)
{
    startServer();
    auto client = connectClient();

    handle->sendToWebSocket ("Line1=before", {});
    // readExactly reads exactly the size of the expected frame, so any extra or missing bytes show
    // up in a later read.
    EXPECT_EQ (client->readExactly (makeWebSocketFrame ("Line1=before").size()), makeWebSocketFrame ("Line1=before"));

    ASSERT_TRUE (client->send (clientFrame (0x89, "keepalive")));
    // The pong must come back with the ping's payload unchanged.
    EXPECT_EQ (client->readExactly (pong ("keepalive").size()), pong ("keepalive"));

    // Text from the client is still ignored, and pushes go on.
    ASSERT_TRUE (client->send (clientFrame (0x81, "hello server")));
    handle->sendToWebSocket ("Line1=after", {});
    EXPECT_EQ (client->readExactly (makeWebSocketFrame ("Line1=after").size()), makeWebSocketFrame ("Line1=after"));
    // The text frame from the client did not close or drop the connection.
    EXPECT_EQ (server().getNumWebSocketClients(), 1);
}

TEST_F (WebSocketControlTest, CloseIsAnsweredByCloseAndTheConnectionEnds)
{
    startServer();
    auto client = connectClient();

    const std::string code1001 ("\x03\xE9", 2);
    ASSERT_TRUE (client->send (clientFrame (0x88, code1001 + "going away")));

    // The server answers with a close that carries only the status code, then closes its end.
    // readUntilClosed returns everything that arrived before that.
    EXPECT_EQ (client->readUntilClosed (5000), close (code1001));
    EXPECT_TRUE (client->closedByPeer);
    // The server removes the client from its list after the close exchange.
    EXPECT_TRUE (velmora::test::runUntil ([this] { return server().getNumWebSocketClients() == 0; }));

    // Nothing is pushed to it afterwards, and the server goes on.
    handle->sendToWebSocket ("Line1=x", {});
    // A push with no listed clients should leave reports() empty.
    EXPECT_TRUE (reports().empty());
}

TEST_F (WebSocketControlTest, AStandardClientWithKeepalivePingsStaysConnectedAndGetsEveryMessage)
{
    const juce::File python ("/usr/bin/python3");
    ASSERT_TRUE (python.existsAsFile()) << "Debian's python3 with python3-websockets is needed";

    // The library's own keepalive, made quick: a ping every 0.2 s that must be answered
    // within 0.5 s, or the library drops the connection. Each message is printed as it comes.
    const auto script = velmora::test::getTestHome().getChildFile ("keepalive.py");
    // The script waits up to 10 s for each message and prints each one at once. After the last it
    // closes normally and prints the close code, so the expected output ends with "closed 1000".
    script.replaceWithText (
        "import asyncio, sys\n"
        "import websockets\n"
        "async def main():\n"
        "    async with websockets.connect(sys.argv[1], ping_interval=0.2, ping_timeout=0.5) as ws:\n"
        "        for _ in range(int(sys.argv[2])):\n"
        "            print(await asyncio.wait_for(ws.recv(), 10), flush=True)\n"
        "        await ws.close()\n"
        "        print('closed', ws.close_code, flush=True)\n"
        "asyncio.run(main())\n", false, false, "\n");

    startServer();

    constexpr int ticks = 12;
    juce::ChildProcess peer;
    ASSERT_TRUE (peer.start (juce::StringArray { python.getFullPathName(), script.getFullPathName(),
                                                 "ws://127.0.0.1:" + juce::String (port()) + "/", juce::String (ticks) },
                             juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));

    // The Python process can take a while to start, so the wait here is longer. If it fails, the
    // message includes the child's output.
    ASSERT_TRUE (velmora::test::runUntil ([this] { return server().getNumWebSocketClients() == 1; }, 10000))
        << peer.readAllProcessOutput();

    // A tick every 0.25 s: the show runs for several ping intervals and time-outs.
    for (int tick = 1; tick <= ticks; ++tick)
    {
        // Each tick pumps for 250 ms before pushing. Twelve ticks span about three seconds,
        // roughly fifteen ping intervals, so any ping left unanswered for 0.5 s would drop the
        // connection.
        velmora::test::pumpFor (250);
        handle->sendToWebSocket ("Event=" + juce::String (tick), {});
    }

    // readAllProcessOutput waits for the child to exit, which happens only after it has received
    // all twelve messages and closed.
    const auto output = juce::StringArray::fromLines (peer.readAllProcessOutput().trim());
    juce::StringArray expected;

    for (int tick = 1; tick <= ticks; ++tick)
        expected.add ("Event=" + juce::String (tick));

    expected.add ("closed 1000");
    EXPECT_EQ (output.joinIntoString ("\n"), expected.joinIntoString ("\n"));
    // After the client's normal close, the server's list is empty again.
    EXPECT_TRUE (velmora::test::runUntil ([this] { return server().getNumWebSocketClients() == 0; }));
}
