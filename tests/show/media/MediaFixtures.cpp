/*
 * Gives the media tests three helpers. A GStreamer tracer counts the end-of-stream messages that
 * pipelines post. A hold blocks the media worker on a waitable event until it is released. peakOf
 * gives the peak level of an audio buffer. The tracer is set up once, on the first count, after
 * the GStreamer session is ready.
 */
#include <gtest/gtest.h>

#include "tests/show/media/MediaFixtures.h"

#include "show/media/GStreamerSession.h"

#include <gst/gst.h>

#include <atomic>
#include <utility>

namespace MediaFixtures
{

namespace
{
    // A tracer of our own: GStreamer calls its hooks around every message an element posts.
    struct EndOfStreamTracer { GstTracer parent; };
    struct EndOfStreamTracerClass { GstTracerClass parentClass; };

    std::atomic<int> endsOfStreamPosted { 0 };
    // It is thread_local so that the pre and post hooks of one posting thread pair up, even when
    // several streaming threads post at once.
    thread_local GstElement* postingEndOfStream = nullptr;   // a pipeline posting one on this thread

    void beforePost (GObject*, GstClockTime, GstElement* element, GstMessage* message)
    {
        if (GST_MESSAGE_TYPE (message) == GST_MESSAGE_EOS && GST_IS_PIPELINE (element))
            postingEndOfStream = element;
    }

    // std::exchange clears the mark, so a later message from the same pipeline that is not an end
    // of stream is not counted.
    void afterPost (GObject*, GstClockTime, GstElement* element, gboolean)
    {
        // Counted once the message is on the bus.
        if (std::exchange (postingEndOfStream, nullptr) == element)
            ++endsOfStreamPosted;
    }
}

int countEndsOfStreamPosted()
{
    // Hooks cannot be taken back: one tracer for the whole test process.
    static const bool watching = []
    {
        // If GStreamer cannot start, no hooks are set and the count stays at zero.
        if (! GStreamerSession::getInstance().ensureReady())
            return false;

        const auto type = g_type_register_static_simple (GST_TYPE_TRACER, "VelmoraEndOfStreamTracer",
                                                         sizeof (EndOfStreamTracerClass), nullptr,
                                                         sizeof (EndOfStreamTracer), nullptr, (GTypeFlags) 0);
        auto* tracer = GST_TRACER (g_object_new (type, nullptr));
        gst_tracing_register_hook (tracer, "element-post-message-pre", G_CALLBACK (beforePost));
        gst_tracing_register_hook (tracer, "element-post-message-post", G_CALLBACK (afterPost));
        return true;
    }();

    juce::ignoreUnused (watching);
    return endsOfStreamPosted.load();
}

// The event is shared with the queued job, so it stays alive while that job waits, even after the
// hold is gone. It is a manual-reset event, so a job that starts after release does not block.
MediaWorkerHold::MediaWorkerHold (const juce::File& file) : released (std::make_shared<juce::WaitableEvent> (true))
{
    auto hold = [waitFor = released] { waitFor->wait (-1); };

    if (file == juce::File())
        GStreamerSession::getInstance().runInBackground (std::move (hold));
    else
        GStreamerSession::getInstance().runInBackground (file.getFullPathName(), std::move (hold));
}

MediaWorkerHold::~MediaWorkerHold()
{
    release();
}

void MediaWorkerHold::release()
{
    released->signal();
}

float peakOf (const juce::AudioBuffer<float>& buffer)
{
    float peak = 0.0f;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        peak = juce::jmax (peak, buffer.getMagnitude (c, 0, buffer.getNumSamples()));

    return peak;
}

} // namespace MediaFixtures
