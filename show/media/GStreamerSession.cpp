#include "show/media/GStreamerSession.h"

#include <gst/gst.h>

GStreamerSession& GStreamerSession::getInstance()
{
    static GStreamerSession session;
    return session;
}

GStreamerSession::~GStreamerSession()
{
    // The program has stopped the workers by now; their own destructor stops them for programs
    // that did not.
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
    // The session's own lane: no file's path is empty.
    workers.run (juce::String(), std::move (job));
}

void GStreamerSession::runInBackground (const juce::String& file, std::function<void()> job)
{
    jassert (file.isNotEmpty());
    workers.run (file, std::move (job));
}

bool GStreamerSession::stop (int timeoutMs)
{
    // A worker stuck in a job keeps what is still queued for its file: nothing of a pipeline may
    // end on this thread, it could hang the same way.
    return workers.stop (timeoutMs);
}
