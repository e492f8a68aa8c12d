#include "show/media/VideoPlayerComponent.h"

#include "show/media/GStreamerSession.h"
#include "show/media/MediaRules.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <mutex>
#include <utility>

namespace
{
    constexpr int busPollIntervalMs = 20;
    constexpr GstClockTime openTimeout = 5 * GST_SECOND;
    constexpr GstClockTime seekTimeout = 2 * GST_SECOND;

    juce::String takeBusError (GstBus* bus)
    {
        juce::String text;

        while (auto* message = gst_bus_pop_filtered (bus, GST_MESSAGE_ERROR))
        {
            GError* error = nullptr;
            gst_message_parse_error (message, &error, nullptr);

            if (error != nullptr && text.isEmpty())
                text = juce::String::fromUTF8 (error->message);

            if (error != nullptr)
                g_error_free (error);

            gst_message_unref (message);
        }

        return text;
    }
}

//==============================================================================
/** The GStreamer objects of one open file, and the slot where the streaming thread leaves the
    newest frame for the message thread.
*/
struct VideoPlayerComponent::Pipeline
{
    explicit Pipeline (juce::AsyncUpdater& frameReadyTarget) : frameReady (&frameReadyTarget) {}

    ~Pipeline()
    {
        if (playbin != nullptr)
        {
            // Joins the streaming threads: no frame callback runs after this.
            gst_element_set_state (playbin, GST_STATE_NULL);
            gst_object_unref (playbin);
        }

        if (bus != nullptr)
            gst_object_unref (bus);

        if (pendingFrame != nullptr)
            gst_sample_unref (pendingFrame);
    }

    bool build (const juce::File& file)
    {
        playbin = gst_element_factory_make ("playbin", nullptr);
        auto* sink = gst_element_factory_make ("appsink", nullptr);

        if (playbin == nullptr || sink == nullptr)
        {
            if (sink != nullptr)
                gst_object_unref (sink);

            return false;
        }

        gst_object_ref_sink (playbin);

        auto* caps = gst_caps_new_simple ("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
        gst_app_sink_set_caps (GST_APP_SINK (sink), caps);
        gst_caps_unref (caps);
        gst_app_sink_set_max_buffers (GST_APP_SINK (sink), 1);
        gst_app_sink_set_drop (GST_APP_SINK (sink), TRUE);

        GstAppSinkCallbacks callbacks {};
        callbacks.new_preroll = &Pipeline::onNewPreroll;
        callbacks.new_sample = &Pipeline::onNewSample;
        gst_app_sink_set_callbacks (GST_APP_SINK (sink), &callbacks, this, nullptr);

        auto* uri = gst_filename_to_uri (file.getFullPathName().toRawUTF8(), nullptr);

        if (uri == nullptr)
        {
            gst_object_unref (sink);
            return false;
        }

        // The play bin takes ownership of the sink.
        g_object_set (playbin, "uri", uri, "video-sink", sink, nullptr);
        g_free (uri);

        bus = gst_element_get_bus (playbin);
        return bus != nullptr;
    }

    /** Waits for a pending state change (an open or a seek) to settle. */
    GstStateChangeReturn waitForState (GstClockTime timeout) const
    {
        return gst_element_get_state (playbin, nullptr, nullptr, timeout);
    }

    /** After this, frames are no longer announced: the player may go while the pipeline is
        being shut down elsewhere.
    */
    void detachFromPlayer()
    {
        const std::lock_guard<std::mutex> lock (frameMutex);
        frameReady = nullptr;
    }

    /** Takes the newest frame left by the streaming thread (null when there is none). */
    GstSample* takeFrame()
    {
        const std::lock_guard<std::mutex> lock (frameMutex);
        return std::exchange (pendingFrame, nullptr);
    }

    static GstFlowReturn onNewPreroll (GstAppSink* sink, gpointer self)
    {
        static_cast<Pipeline*> (self)->keepFrame (gst_app_sink_pull_preroll (sink));
        return GST_FLOW_OK;
    }

    static GstFlowReturn onNewSample (GstAppSink* sink, gpointer self)
    {
        static_cast<Pipeline*> (self)->keepFrame (gst_app_sink_pull_sample (sink));
        return GST_FLOW_OK;
    }

    // Streaming thread: replaces an unpainted older frame, then wakes the message thread.
    void keepFrame (GstSample* sample)
    {
        if (sample == nullptr)
            return;

        const std::lock_guard<std::mutex> lock (frameMutex);

        if (frameReady == nullptr)
        {
            gst_sample_unref (sample);
            return;
        }

        if (pendingFrame != nullptr)
            gst_sample_unref (pendingFrame);

        pendingFrame = sample;
        frameReady->triggerAsyncUpdate();
    }

    juce::AsyncUpdater* frameReady;
    GstElement* playbin = nullptr;
    GstBus* bus = nullptr;

    /** Guards pendingFrame and frameReady: the streaming thread leaves frames, the message thread
        takes them and detaches the player.
    */
    std::mutex frameMutex;
    GstSample* pendingFrame = nullptr;

    JUCE_DECLARE_NON_COPYABLE (Pipeline)
};

//==============================================================================
VideoPlayerComponent::VideoPlayerComponent()
{
    setOpaque (false);
    setInterceptsMouseClicks (false, false);

    GStreamerSession::getInstance().warmUpInBackground();
}

VideoPlayerComponent::~VideoPlayerComponent()
{
    stopTimer();
    shutDownInBackground (std::move (pipeline));
    cancelPendingUpdate();
}

void VideoPlayerComponent::shutDownInBackground (std::unique_ptr<Pipeline> finished)
{
    if (finished == nullptr)
        return;

    finished->detachFromPlayer();

    // Moved into the job, so that the worker holds the only reference: a copy left here could be
    // the last one when the worker is quicker, and the pipeline would end on this thread.
    GStreamerSession::getInstance().runInBackground ([leaving = std::shared_ptr<Pipeline> (std::move (finished))]() mutable
                                                     { leaving.reset(); });
}

juce::Result VideoPlayerComponent::load (const juce::File& file)
{
    JUCE_ASSERT_MESSAGE_THREAD
    closeVideo();

    if (! MediaRules::isRegularFile (file.getFullPathName()))
        return juce::Result::fail ("Not a video file: " + file.getFullPathName());

    if (! GStreamerSession::getInstance().ensureReady())
        return juce::Result::fail ("GStreamer could not be initialised");

    auto opened = std::make_unique<Pipeline> (static_cast<juce::AsyncUpdater&> (*this));

    if (! opened->build (file))
        return juce::Result::fail ("GStreamer lacks the playbin or appsink element");

    auto state = gst_element_set_state (opened->playbin, GST_STATE_PAUSED);

    if (state != GST_STATE_CHANGE_FAILURE)
        state = opened->waitForState (openTimeout);

    if (state == GST_STATE_CHANGE_FAILURE || state == GST_STATE_CHANGE_ASYNC)
    {
        auto error = takeBusError (opened->bus);
        return juce::Result::fail (error.isNotEmpty() ? error : "The video could not be opened in time");
    }

    gint64 length = 0;

    if (gst_element_query_duration (opened->playbin, GST_FORMAT_TIME, &length) && length > 0)
        duration = (double) length / (double) GST_SECOND;

    GstElement* sink = nullptr;
    g_object_get (opened->playbin, "video-sink", &sink, nullptr);

    if (sink != nullptr)
    {
        if (auto* pad = gst_element_get_static_pad (sink, "sink"))
        {
            if (auto* caps = gst_pad_get_current_caps (pad))
            {
                GstVideoInfo info;

                if (gst_video_info_from_caps (&info, caps))
                    nativeSize = { GST_VIDEO_INFO_WIDTH (&info), GST_VIDEO_INFO_HEIGHT (&info) };

                gst_caps_unref (caps);
            }

            gst_object_unref (pad);
        }

        gst_object_unref (sink);
    }

    pipeline = std::move (opened);
    currentFile = file;
    startTimer (busPollIntervalMs);
    return juce::Result::ok();
}

void VideoPlayerComponent::closeVideo()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (pipeline == nullptr)
        return;

    const bool wasPlaying = playing;

    stopTimer();
    shutDownInBackground (std::move (pipeline));
    cancelPendingUpdate();

    playing = false;
    currentFile = juce::File();
    duration = 0.0;
    nativeSize = {};
    frame = juce::Image();
    repaint();

    if (wasPlaying)
        reportStopped();
}

bool VideoPlayerComponent::isVideoOpen() const
{
    return pipeline != nullptr;
}

juce::File VideoPlayerComponent::getCurrentVideoFile() const
{
    return currentFile;
}

void VideoPlayerComponent::play()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (pipeline == nullptr || playing)
        return;

    if (gst_element_set_state (pipeline->playbin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        return;

    playing = true;

    if (onPlaybackStarted != nullptr)
        onPlaybackStarted();
}

void VideoPlayerComponent::stop()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (pipeline == nullptr || ! playing)
        return;

    gst_element_set_state (pipeline->playbin, GST_STATE_PAUSED);
    playing = false;
    reportStopped();
}

bool VideoPlayerComponent::isPlaying() const
{
    return pipeline != nullptr && playing;
}

void VideoPlayerComponent::setPlayPosition (double newPositionSeconds)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (pipeline == nullptr)
        return;

    auto seconds = juce::jmax (0.0, newPositionSeconds);

    if (duration > 0.0)
        seconds = juce::jmin (seconds, duration);

    const auto target = (gint64) (seconds * (double) GST_SECOND);

    // An end of stream the bus poll has not taken yet belongs to the stream before the seek:
    // handled later, it would rewind and stop the video just moved.
    while (auto* ended = gst_bus_pop_filtered (pipeline->bus, GST_MESSAGE_EOS))
        gst_message_unref (ended);

    if (gst_element_seek_simple (pipeline->playbin, GST_FORMAT_TIME,
                                 (GstSeekFlags) (GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), target))
        pipeline->waitForState (seekTimeout);
}

double VideoPlayerComponent::getPlayPosition() const
{
    if (pipeline == nullptr)
        return 0.0;

    gint64 position = 0;

    if (gst_element_query_position (pipeline->playbin, GST_FORMAT_TIME, &position) && position > 0)
        return (double) position / (double) GST_SECOND;

    return 0.0;
}

double VideoPlayerComponent::getVideoDuration() const
{
    return pipeline != nullptr ? duration : 0.0;
}

juce::Rectangle<int> VideoPlayerComponent::getVideoNativeSize() const
{
    return pipeline != nullptr ? nativeSize : juce::Rectangle<int>();
}

//==============================================================================
void VideoPlayerComponent::paint (juce::Graphics& g)
{
    if (! frame.isValid())
        return;

    const auto area = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                          .appliedTo (frame.getBounds().toFloat(), getLocalBounds().toFloat());

    g.drawImage (frame, area);
    ++paintedFrames;
}

void VideoPlayerComponent::handleAsyncUpdate()
{
    if (pipeline == nullptr)
        return;

    auto* sample = pipeline->takeFrame();

    if (sample == nullptr)
        return;

    GstVideoInfo info;
    auto* caps = gst_sample_get_caps (sample);
    auto* buffer = gst_sample_get_buffer (sample);

    if (caps != nullptr && buffer != nullptr && gst_video_info_from_caps (&info, caps))
    {
        GstVideoFrame mapped;

        if (gst_video_frame_map (&mapped, &info, buffer, GST_MAP_READ))
        {
            const int width = GST_VIDEO_FRAME_WIDTH (&mapped);
            const int height = GST_VIDEO_FRAME_HEIGHT (&mapped);

            if (! frame.isValid() || frame.getWidth() != width || frame.getHeight() != height)
                frame = juce::Image (juce::Image::ARGB, width, height, false);

            MediaRules::copyBgrxToOpaqueArgb (static_cast<const juce::uint8*> (GST_VIDEO_FRAME_PLANE_DATA (&mapped, 0)),
                                              GST_VIDEO_FRAME_PLANE_STRIDE (&mapped, 0),
                                              frame);
            gst_video_frame_unmap (&mapped);
            repaint();
        }
    }

    gst_sample_unref (sample);
}

void VideoPlayerComponent::timerCallback()
{
    pollBus();
}

void VideoPlayerComponent::pollBus()
{
    if (pipeline == nullptr)
        return;

    while (pipeline != nullptr)
    {
        auto* message = gst_bus_pop_filtered (pipeline->bus,
                                              (GstMessageType) (GST_MESSAGE_EOS | GST_MESSAGE_ERROR));

        if (message == nullptr)
            return;

        const auto type = GST_MESSAGE_TYPE (message);
        gst_message_unref (message);

        if (type == GST_MESSAGE_EOS)
        {
            handleEndOfStream();
        }
        else if (playing)
        {
            // A decoding error ends playback; the video stays open at its last frame.
            gst_element_set_state (pipeline->playbin, GST_STATE_PAUSED);
            playing = false;
            reportStopped();
        }
    }
}

void VideoPlayerComponent::handleEndOfStream()
{
    // As the platform players do: pause, go back to the start, report stopped.
    gst_element_set_state (pipeline->playbin, GST_STATE_PAUSED);
    pipeline->waitForState (seekTimeout);

    if (gst_element_seek_simple (pipeline->playbin, GST_FORMAT_TIME,
                                 (GstSeekFlags) (GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), 0))
        pipeline->waitForState (seekTimeout);

    const bool wasPlaying = playing;
    playing = false;

    if (wasPlaying)
        reportStopped();
}

void VideoPlayerComponent::reportStopped()
{
    if (onPlaybackStopped != nullptr)
        onPlaybackStopped();
}
