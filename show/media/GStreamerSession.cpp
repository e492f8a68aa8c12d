#include "show/media/GStreamerSession.h"

#include <gst/gst.h>

#include <chrono>
#include <cstdio>
#include <exception>

GStreamerSession& GStreamerSession::getInstance()
{
    static GStreamerSession session;
    return session;
}

GStreamerSession::~GStreamerSession()
{
    // The program has stopped the worker by now; this is for programs that did not.
    stop (2000);
}

bool GStreamerSession::ensureReady()
{
    std::call_once (initOnce, [this]
    {
        // GStreamer would otherwise catch a crash while it loads its plugins and exit without
        // a word; the program's own crash handler writes the crash log instead.
        gst_segtrap_set_enabled (FALSE);

        GError* error = nullptr;
        ready = gst_init_check (nullptr, nullptr, &error) != FALSE;

        if (error != nullptr)
            g_error_free (error);
    });

    return ready;
}

void GStreamerSession::warmUpInBackground()
{
    std::call_once (warmUpOnce, [this]
    {
        runInBackground ([this]
        {
            if (! ensureReady())
                return;

            // The elements every file needs, and the demultiplexers and decoders of the usual
            // show media; a plug-in that is not installed is skipped.
            for (auto* name : { "coreelements", "playback", "typefindfunctions", "app", "videoconvertscale",
                                "videoconvert", "videoscale", "autodetect", "avi", "isomp4", "matroska",
                                "jpeg", "libav", "videoparsersbad", "audioparsers", "audioconvert", "audioresample" })
            {
                if (auto* plugin = gst_plugin_load_by_name (name))
                    gst_object_unref (plugin);
            }

        });
    });
}

void GStreamerSession::runInBackground (std::function<void()> job)
{
    const std::lock_guard<std::mutex> wl (workerLock);

    if (queue == nullptr)
    {
        queue = std::make_shared<Queue>();
        worker = std::thread (&GStreamerSession::runJobs, queue);
    }

    {
        const std::lock_guard<std::mutex> ql (queue->lock);
        queue->jobs.push_back (std::move (job));
    }

    queue->changed.notify_all();
}

bool GStreamerSession::stop (int timeoutMs)
{
    std::shared_ptr<Queue> leaving;
    std::thread leavingWorker;

    {
        const std::lock_guard<std::mutex> wl (workerLock);
        leaving = std::move (queue);
        leavingWorker = std::move (worker);
        queue = nullptr;
    }

    if (leaving == nullptr)
        return true;

    std::unique_lock<std::mutex> ql (leaving->lock);
    leaving->quitting = true;
    leaving->changed.notify_all();

    const bool ended = leaving->changed.wait_for (ql, std::chrono::milliseconds (timeoutMs),
                                                  [&leaving] { return leaving->finished; });
    ql.unlock();

    if (! ended)
    {
        // Its current job hangs. What is still queued stays with it (it does those, should it ever
        // come back): nothing of a pipeline may end on this thread, it could hang the same way.
        std::fprintf (stderr, "The media worker did not end within %d ms; left behind.\n", timeoutMs);
        leavingWorker.detach();
        return false;
    }

    leavingWorker.join();
    return true;
}

void GStreamerSession::runJobs (std::shared_ptr<Queue> queue)
{
    for (;;)
    {
        std::function<void()> job;

        {
            std::unique_lock<std::mutex> ql (queue->lock);
            queue->changed.wait (ql, [&queue] { return queue->quitting || ! queue->jobs.empty(); });

            if (queue->jobs.empty())
            {
                // Quitting, and nothing left to do.
                queue->finished = true;
                queue->changed.notify_all();
                return;
            }

            job = std::move (queue->jobs.front());
            queue->jobs.pop_front();
        }

        try
        {
            job();
        }
        catch (const std::exception& e)
        {
            std::fprintf (stderr, "A media job failed: %s\n", e.what());
        }
        catch (...)
        {
            std::fprintf (stderr, "A media job failed.\n");
        }
    }
}
