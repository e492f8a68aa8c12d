#pragma once

#include "show/core/BackgroundJobs.h"

#include <functional>
#include <mutex>

/** GStreamer for the whole process: initialised once, and media workers for the slow steps
    that must stay away from the message thread.

    A first run scans the installed plug-ins (seconds), and the first file of a kind loads its
    decoders; the first player starts both in the background so that the first cue of a show
    does not wait for them. Shutting a running pipeline down joins its streaming threads, which
    takes tens of milliseconds; that also happens on a worker, so the next cue starts at once.
    Opening a video, moving in it and changing its play state run there too, one after the
    other in the order asked for, so that the show clock never waits for the decoder.

    Each file has a lane of its own: its jobs run in the order given, never two at once, and
    never wait for another file's. A file on storage that stopped answering (a dropped network
    share) holds its own open, or its pipeline's shut-down (which waits for a streaming thread
    stuck in a read), and one worker; the next video opens on another worker as if nothing had
    stalled. Asked for again while it is stuck, the same file queues behind itself and holds no
    second worker. At most maxWorkers are busy at once, stuck ones included; more jobs wait.

    The program stops the workers as part of its shut-down (stop()), with a bound: GStreamer may
    hang in a job for ever, and the program must still end. A job that throws is reported on
    stderr and its worker goes on with the next. Thread-safe.
*/
class GStreamerSession
{
public:
    static GStreamerSession& getInstance();

    /** Starts initialising GStreamer and loading the usual decoders on a worker (once). */
    void warmUpInBackground();

    /** Initialises GStreamer unless done already (waiting for a warm-up in progress); false
        when GStreamer cannot be initialised.
    */
    bool ensureReady();

    /** Runs a job of the session's own (a warm-up) on a worker, after the session's jobs given
        before it. After stop() new workers start for it (tests run many players one after the
        other in one process).
    */
    void runInBackground (std::function<void()> job);

    /** Runs a job for the file on a worker, after the jobs given before it for the same file
        (the full path as given), never at the same time as one of them; other files' jobs do
        not wait for it, nor it for theirs.
    */
    void runInBackground (const juce::String& file, std::function<void()> job);

    /** Lets the workers finish the jobs queued so far and ends them, waiting at most timeoutMs.
        True when they ended in time. A worker still busy then is left to itself: should its
        current job ever return, it runs the jobs still queued for its file and then ends, and
        nothing here waits for it again (jobs given later go to new workers). Any thread but a
        worker; the program calls it from its shut-down, after the windows have gone.
    */
    bool stop (int timeoutMs);

    /** At most this many workers at once: the files that may be stuck at one time. */
    static constexpr int maxWorkers = 16;

    /** Stops the workers, waiting at most one second. */
    ~GStreamerSession();

private:
    GStreamerSession() = default;

    std::once_flag initOnce, warmUpOnce;
    bool ready = false;

    BackgroundJobs workers { "Velmora media", maxWorkers };
};
