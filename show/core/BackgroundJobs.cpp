#include "show/core/BackgroundJobs.h"

#include <atomic>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <set>

#include <pthread.h>

namespace
{
    std::atomic<int> leftBehind { 0 };
}

/** What the threads of one run share. Held by every thread of it, so that a thread left behind by
    stop() never refers to anything that has gone.
*/
struct BackgroundJobs::Queue
{
    juce::String threadName;

    struct Job
    {
        std::optional<juce::String> key;   // none: runs whenever a thread is free
        std::function<void()> work;
    };

    /** Guards everything below: taken by run(), stop() and the threads. */
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Job> jobs;
    std::set<juce::String> busyKeys;   // keys whose job runs now
    int threads = 0;        // started and not ended
    int idle = 0;           // of those, the ones waiting for a job
    bool quitting = false;
    bool abandoned = false; // stop() gave up waiting: the threads still here count as left behind

    bool isRunnable (const Job& job) const
    {
        return ! job.key.has_value() || busyKeys.count (*job.key) == 0;
    }

    /** The first job that may start now (its key is free); end() when none may. */
    std::deque<Job>::iterator firstRunnable()
    {
        return std::find_if (jobs.begin(), jobs.end(), [this] (const Job& job) { return isRunnable (job); });
    }

    /** How many threads the queued jobs could keep busy now: one per free key, one per job without. */
    int runnableCount() const
    {
        std::set<juce::String> keys;
        int count = 0;

        for (auto& job : jobs)
            if (isRunnable (job) && (! job.key.has_value() || keys.insert (*job.key).second))
                ++count;

        return count;
    }
};

BackgroundJobs::BackgroundJobs (const juce::String& name, int maxThreadsToUse)
    : threadName (name), maxThreads (juce::jmax (1, maxThreadsToUse))
{
}

BackgroundJobs::~BackgroundJobs()
{
    stop (1000);
}

int BackgroundJobs::threadsLeftBehind()
{
    return leftBehind.load();
}

void BackgroundJobs::run (std::function<void()> job)
{
    add (std::nullopt, std::move (job));
}

void BackgroundJobs::run (const juce::String& key, std::function<void()> job)
{
    add (key, std::move (job));
}

void BackgroundJobs::add (std::optional<juce::String> key, std::function<void()> job)
{
    const std::lock_guard<std::mutex> sl (startLock);

    if (queue == nullptr)
    {
        queue = std::make_shared<Queue>();
        queue->threadName = threadName;
    }

    bool startThread = false;

    {
        const std::lock_guard<std::mutex> ql (queue->lock);
        queue->jobs.push_back ({ std::move (key), std::move (job) });

        // A new thread only when every thread there is has a job already (a stuck one included),
        // and not for a job that must wait for its key anyway.
        if (queue->runnableCount() > queue->idle && queue->threads < maxThreads)
        {
            ++queue->threads;
            ++queue->idle;
            startThread = true;
        }
    }

    queue->changed.notify_one();

    if (startThread)
        threads.emplace_back (&BackgroundJobs::serve, queue);
}

bool BackgroundJobs::stop (int timeoutMs)
{
    std::shared_ptr<Queue> leaving;
    std::vector<std::thread> leavingThreads;

    {
        const std::lock_guard<std::mutex> sl (startLock);
        leaving = std::exchange (queue, nullptr);
        leavingThreads = std::exchange (threads, {});
    }

    if (leaving == nullptr)
        return true;

    std::unique_lock<std::mutex> ql (leaving->lock);
    leaving->quitting = true;
    leaving->changed.notify_all();

    const bool ended = leaving->changed.wait_for (ql, std::chrono::milliseconds (juce::jmax (0, timeoutMs)),
                                                  [&leaving] { return leaving->threads == 0; });

    if (! ended)
    {
        // What is still queued stays with them: nothing of a stuck job may run here, it could hang
        // the same way. Each one that ends later takes itself off the count.
        leaving->abandoned = true;
        leftBehind += leaving->threads;
        std::fprintf (stderr, "%d %s thread(s) did not end within %d ms; left behind.\n", leaving->threads,
                      leaving->threadName.toRawUTF8(), timeoutMs);
        ql.unlock();

        for (auto& t : leavingThreads)
            t.detach();

        return false;
    }

    ql.unlock();

    for (auto& t : leavingThreads)
        t.join();

    return true;
}

void BackgroundJobs::serve (std::shared_ptr<Queue> queue)
{
    pthread_setname_np (pthread_self(), queue->threadName.substring (0, 15).toRawUTF8());

    std::unique_lock<std::mutex> ql (queue->lock);

    for (;;)
    {
        auto next = queue->jobs.end();
        queue->changed.wait (ql, [&queue, &next]
        {
            next = queue->firstRunnable();
            return queue->quitting || next != queue->jobs.end();
        });

        // Quitting, and nothing this thread may do: a job waiting for its key runs on the thread
        // that holds the key, after the job there.
        if (next == queue->jobs.end())
            break;

        auto key = std::move (next->key);
        auto job = std::move (next->work);
        queue->jobs.erase (next);
        --queue->idle;

        if (key.has_value())
            queue->busyKeys.insert (*key);

        ql.unlock();

        try
        {
            job();
        }
        catch (const std::exception& e)
        {
            std::fprintf (stderr, "A %s job failed: %s\n", queue->threadName.toRawUTF8(), e.what());
        }
        catch (...)
        {
            std::fprintf (stderr, "A %s job failed.\n", queue->threadName.toRawUTF8());
        }

        // What the job held goes before its thread counts as free (or as ended).
        job = nullptr;
        ql.lock();
        ++queue->idle;

        if (key.has_value())
        {
            // The key's next job may run now: on this thread, or on another that waits idle.
            queue->busyKeys.erase (*key);
            queue->changed.notify_all();
        }
    }

    --queue->idle;
    --queue->threads;

    if (queue->abandoned)
        --leftBehind;

    queue->changed.notify_all();
}
