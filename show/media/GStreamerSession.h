#pragma once

#include "show/core/BackgroundJobs.h"

#include <functional>
#include <mutex>

/** GStreamer for the whole process: initialised once, and a worker thread for the slow steps
    that must stay away from the message thread.

    A first run scans the installed plug-ins (seconds), and the first file of a kind loads its
    decoders; the first player starts both in the background so that the first cue of a show
    does not wait for them. Shutting a running pipeline down joins its streaming threads, which
    takes tens of milliseconds; that also happens on the worker, so the next cue starts at once.
    Opening a video, moving in it and changing its play state run there too, one after the
    other in the order asked for, so that the show clock never waits for the decoder.

    The program stops the worker as part of its shut-down (stop()), with a bound: GStreamer may
    hang in a job for ever (a file on a stalled network mount), and the program must still end.
    A job that throws is reported on stderr and the worker goes on with the next. Thread-safe.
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

    /** Runs a job on the worker, after the jobs given before it. After stop() a new worker
        starts for it (tests run many players one after the other in one process).
    */
    void runInBackground (std::function<void()> job);

    /** Lets the worker finish the jobs queued so far and ends it, waiting at most timeoutMs.
        True when it ended in time. A worker still busy then is left to itself: should its current
        job ever return, it runs the jobs still queued for it and then ends, and nothing here
        waits for it again (jobs given later go to a new worker). Any thread but the
        worker; the program calls it from its shut-down, after the windows have gone.
    */
    bool stop (int timeoutMs);

    /** Stops the worker, waiting at most one second. */
    ~GStreamerSession();

private:
    GStreamerSession() = default;

    std::once_flag initOnce, warmUpOnce;
    bool ready = false;

    BackgroundJobs worker { "Velmora media" };   // one thread: the jobs run in the order given
};
