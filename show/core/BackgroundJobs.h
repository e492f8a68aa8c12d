#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

/** Runs jobs on threads of its own, for work that may never come back: a read or a file-system
    query on storage that stopped answering (a network share that dropped, a pulled disk) blocks
    for minutes or for good, and neither the caller nor the program's quit may wait for it.

    Up to maxThreads jobs run at once; a job given while every thread is busy waits for the first
    one that is free, so that with one thread the jobs run one after the other in the order given.
    A thread stuck in a job stays busy: maxThreads counts the jobs that may be stuck at once. Jobs
    given under a key (a file's path) run one after the other in the order given, never two at
    once, while jobs under other keys go on beside them: a job stuck in one file holds that file's
    later jobs and one thread, and nothing else.

    stop() is bounded. Threads still busy when it gives up are left behind with the queue they
    share (nothing of this object): should their job ever return, they run what is still queued
    and end. threadsLeftBehind() counts, for the whole process, the ones that have not ended yet,
    so that the program knows it must end without them.

    A job that throws is reported on stderr; its thread goes on with the next. Thread-safe, but
    stop() and the destructor are never called from one of this object's own jobs.
*/
class BackgroundJobs
{
public:
    /** threadName: what the threads are called (at most 15 characters are kept). */
    explicit BackgroundJobs (const juce::String& threadName, int maxThreads = 1);

    /** Stops, waiting at most one second. */
    ~BackgroundJobs();

    /** Runs the job on a free thread, starting one when none is free and fewer than maxThreads
        exist; otherwise it waits for the first thread that becomes free. After stop(), new
        threads start for it.
    */
    void run (std::function<void()> job);

    /** As run(), but after every job given before it under the same key has ended, and never at
        the same time as one of them. A job whose key is busy takes no thread until its turn: jobs
        under other keys (or none) given after it may run first.
    */
    void run (const juce::String& key, std::function<void()> job);

    /** Lets the threads finish the jobs given so far and ends them, waiting at most timeoutMs.
        True when all of them ended in time; false when some were left behind (see above).
    */
    bool stop (int timeoutMs);

    /** Threads of any BackgroundJobs that a stop() left behind and that have not ended since. */
    static int threadsLeftBehind();

private:
    struct Queue;
    static void serve (std::shared_ptr<Queue> queue);
    void add (std::optional<juce::String> key, std::function<void()> job);

    const juce::String threadName;
    const int maxThreads;

    /** Guards queue and threads (which queue is the current one): taken by run() and stop(). */
    std::mutex startLock;
    std::shared_ptr<Queue> queue;
    std::vector<std::thread> threads;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackgroundJobs)
};
