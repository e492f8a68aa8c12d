#pragma once

#include "tests/support/net/LoopbackClient.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora::test
{
    /** A WebSocket client on 127.0.0.1 that keeps every text message the server pushes, read on
        a thread of its own.
    */
    class WebSocketRecorder
    {
    public:
        /** Connects and completes the handshake; isOpen tells whether it worked. */
        explicit WebSocketRecorder (unsigned int port);
        ~WebSocketRecorder();

        bool isOpen() const { return open; }

        /** Every message received so far, in order. */
        juce::StringArray messages() const;

        /** Forgets what was received so far. */
        void clear();

        /** Waits (pumping the message loop) until at least count messages arrived. */
        bool waitForCount (int count, int timeoutMs = 5000);

        /** Waits until a message equal to the text arrived. */
        bool waitFor (const juce::String& message, int timeoutMs = 5000);

    private:
        void readLoop();

        LoopbackClient client;
        bool open = false;
        std::atomic<bool> stopping { false };
        mutable std::mutex lock;            // guards received
        std::vector<juce::String> received;
        std::thread reader;
    };

    /** A TCP port on 127.0.0.1 that nobody listens on at the moment of asking. */
    int findFreePort();

    /** True while a socket of this process listens on the TCP port. Unlike a test connection,
        it cannot be fooled by another program that has since taken the port, nor by a connection
        the kernel made to itself (its source port chosen equal to the freed port).
    */
    bool thisProcessListensOn (int port);
}
