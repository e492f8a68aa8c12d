#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace velmora::test
{
    /** Waits on this thread, without the message loop, until a condition that other threads make
        true holds; false when it did not within timeoutMs.
    */
    inline bool waitOnThisThread (const std::function<bool()>& condition, int timeoutMs = 5000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

        while (! condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;

            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        return true;
    }

    /** Storage that stops answering, for a test: a call that passes through the gate waits there
        until the test opens it (for good), as a read on a dropped network share waits. Held by
        shared pointer, so that a thread still waiting when the test ends holds it too; open() it
        before the test ends, so that no thread is left waiting.
    */
    class StallGate
    {
    public:
        /** Waits until the gate is open. */
        void pass()
        {
            std::unique_lock<std::mutex> sl (lock);
            ++waiting;
            changed.notify_all();
            changed.wait (sl, [this] { return isOpen; });
            --waiting;
        }

        void open()
        {
            const std::lock_guard<std::mutex> sl (lock);
            isOpen = true;
            changed.notify_all();
        }

        /** How many calls wait at the gate now. */
        int getNumWaiting()
        {
            const std::lock_guard<std::mutex> sl (lock);
            return waiting;
        }

        /** Waits (on this thread, not the message loop) until this many calls wait at the gate;
            false when they did not within timeoutMs.
        */
        bool waitForWaiting (int count, int timeoutMs)
        {
            std::unique_lock<std::mutex> sl (lock);
            return changed.wait_for (sl, std::chrono::milliseconds (timeoutMs), [this, count] { return waiting >= count; });
        }

    private:
        std::mutex lock;
        std::condition_variable changed;
        bool isOpen = false;
        int waiting = 0;
    };
}
