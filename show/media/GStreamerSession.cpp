#include "show/media/GStreamerSession.h"

#include <gst/gst.h>

GStreamerSession& GStreamerSession::getInstance()
{
    static GStreamerSession session;
    return session;
}

GStreamerSession::GStreamerSession()
    : worker ([this] { runJobs(); })
{
}

GStreamerSession::~GStreamerSession()
{
    {
        const std::lock_guard<std::mutex> lock (jobsMutex);
        quitting = true;
    }

    jobsChanged.notify_all();
    worker.join();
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
    {
        const std::lock_guard<std::mutex> lock (jobsMutex);
        jobs.push_back (std::move (job));
    }

    jobsChanged.notify_one();
}

void GStreamerSession::runJobs()
{
    for (;;)
    {
        std::function<void()> job;

        {
            std::unique_lock<std::mutex> lock (jobsMutex);
            jobsChanged.wait (lock, [this] { return quitting || ! jobs.empty(); });

            if (jobs.empty())
                return;   // quitting, and nothing left to do

            job = std::move (jobs.front());
            jobs.pop_front();
        }

        job();
    }
}
