/*
 * Echoes MIDI sent to one recorded output back into a recorded input, through the record's onSent
 * hook. With no delay, the echo runs inside the send, under the record's lock. Otherwise the hook
 * queues the bytes with a due time, and the courier thread delivers them in order once they are
 * due.
 */
#include "tests/support/controller/EchoingMidiRoute.h"

namespace velmora::test
{
EchoingMidiRoute::EchoingMidiRoute (RecordingMidiDevices::Record& midiToUse, const juce::String& output,
                                    const juce::String& inputToUse, std::chrono::microseconds delayToUse)
    : midi (midiToUse), input (inputToUse), delay (delayToUse)
{
    // The thread starts before the hook is installed, so a queued echo always has a carrier.
    if (delay.count() > 0)
        courier = std::thread ([this] { carry(); });

    const std::lock_guard<std::recursive_mutex> sl (midi.lock);
    midi.onSent = [this, output] (const juce::String& outputName, const RecordingMidiDevices::Bytes& bytes)
    {
        if (outputName != output)
            return;

        if (delay.count() == 0)
        {
            midi.deliver (input, bytes);
            ++echoed;
            return;
        }

        {
            const std::lock_guard<std::mutex> ql (queueLock);
            queue.push_back ({ std::chrono::steady_clock::now() + delay, bytes });
        }

        queueChanged.notify_one();
    };
}

EchoingMidiRoute::~EchoingMidiRoute()
{
    {
        const std::lock_guard<std::recursive_mutex> sl (midi.lock);
        // The hook is cleared under the record's lock, which each send holds while calling it, so
        // no call is still running once this returns.
        midi.onSent = nullptr;
    }

    {
        const std::lock_guard<std::mutex> ql (queueLock);
        quitting = true;
    }

    queueChanged.notify_one();

    if (courier.joinable())
        courier.join();
}

void EchoingMidiRoute::carry()
{
    std::unique_lock<std::mutex> ql (queueLock);

    for (;;)
    {
        queueChanged.wait (ql, [this] { return quitting || ! queue.empty(); });

        // Echoes still queued at quitting are dropped.
        if (quitting)
            return;

        // The device's own delay: the echo is not due before it.
        if (queueChanged.wait_until (ql, queue.front().due, [this] { return quitting; }))
            return;

        auto next = std::move (queue.front());
        queue.pop_front();
        // Delivery takes the record's lock, and a sender holds that lock while it takes queueLock;
        // keeping queueLock here would take the two locks in the opposite order.
        ql.unlock();
        midi.deliver (input, next.bytes);
        ++echoed;
        ql.lock();
    }
}
}
