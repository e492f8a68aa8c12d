#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

/** GStreamer for the whole process: initialised once, and a worker thread for the slow steps
    that must stay away from the message thread.

    A first run scans the installed plug-ins (seconds), and the first file of a kind loads its
    decoders; the first player starts both in the background so that the first cue of a show
    does not wait for them. Shutting a running pipeline down joins its streaming threads, which
    takes tens of milliseconds; that also happens on the worker, so the next cue starts at once.
    Opening a video, moving in it and changing its play state run there too, one after the
    other in the order asked for, so that the show clock never waits for the decoder.

    The process waits for the worker's unfinished jobs when it ends. Thread-safe.
*/
class GStreamerSession
{
public:
    static GStreamerSession& getInstance();

    /** Starts initialising GStreamer and loading the usual decoders on the worker (once). */
    void warmUpInBackground();

    /** Initialises GStreamer unless done already (waiting for a warm-up in progress); false
        when GStreamer cannot be initialised.
    */
    bool ensureReady();

    /** Runs a job on the worker, after the jobs given before it. */
    void runInBackground (std::function<void()> job);

    ~GStreamerSession();

private:
    GStreamerSession();
    void runJobs();

    std::once_flag initOnce, warmUpOnce;
    bool ready = false;

    /** Guards jobs and quitting: taken by callers of runInBackground and by the worker. */
    std::mutex jobsMutex;
    std::condition_variable jobsChanged;
    std::deque<std::function<void()>> jobs;
    bool quitting = false;
    std::thread worker;
};
