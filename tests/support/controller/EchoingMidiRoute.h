#pragma once

#include "tests/support/controller/RecordingMidiDevices.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace velmora::test
{
    /** A MIDI route that hands every message sent to its output back to its input, as a through
        port used both ways or a desk that echoes does: at once, inside the send, for a delay of
        0; otherwise after the delay, from a thread of its own. Listens from construction to
        destruction; build it before the controller that sends, or at least before it sends.
    */
    class EchoingMidiRoute
    {
    public:
        EchoingMidiRoute (RecordingMidiDevices::Record& midi, const juce::String& output, const juce::String& input,
                          std::chrono::microseconds delay);
        ~EchoingMidiRoute();

        /** How many messages have come back to the input so far. Any thread. */
        int echoes() const { return echoed.load(); }

    private:
        struct Pending { std::chrono::steady_clock::time_point due; RecordingMidiDevices::Bytes bytes; };

        void carry();

        RecordingMidiDevices::Record& midi;
        juce::String input;
        std::chrono::microseconds delay;
        std::mutex queueLock;                  // guards queue and quitting: the sender and the courier
        std::condition_variable queueChanged;
        std::deque<Pending> queue;
        bool quitting = false;
        std::atomic<int> echoed { 0 };
        std::thread courier;                   // hands the delayed echoes back

        JUCE_DECLARE_NON_COPYABLE (EchoingMidiRoute)
    };
}
