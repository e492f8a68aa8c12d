#include "show/media/VideoPlayerComponent.h"

#include "show/media/GStreamerSession.h"
#include "show/core/MediaRules.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <atomic>
#include <mutex>
#include <utility>

namespace
{
    constexpr int busPollIntervalMs = 20;
    constexpr GstClockTime openTimeout = 5 * GST_SECOND;
    constexpr GstClockTime openWaitSlice = 50 * GST_MSECOND;

    /** A move this close to the end counts as a move to the end: the video stops on its last
        frame at once, instead of playing a few frames into an end of stream that a move could
        race with.
    */
    constexpr double endMarginSeconds = 0.1;

    /** Where the last frame is shown from: just before the end, inside the last frame. */
    constexpr double lastFrameLeadSeconds = 0.001;
}

//==============================================================================
/** What the worker found out when it opened a file. */
struct VideoPlayerComponent::OpenedFile
{
    bool ok = false;
    double duration = 0.0;
    juce::Rectangle<int> nativeSize;
};

/** The GStreamer objects of one open file, worked by the media worker, and the slot where the
    worker and the streaming thread leave their news (the open's outcome, moves done, the newest
    frame) for the message thread.

    The worker builds the elements; the message thread reads the play bin and the bus only after
    it has taken the news that the file is open. Shared between the player and the worker's jobs,
    which all run in the file's own lane (GStreamerSession), so that a file that stalls holds only
    its own; the last reference always goes on the worker, where the pipeline is shut down.
*/
struct VideoPlayerComponent::Pipeline
{
    Pipeline (juce::AsyncUpdater& newsTarget, const juce::String& pathToOpen) : path (pathToOpen), player (&newsTarget) {}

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

    }

    //==============================================================================
    // Worker

    /** Builds the pipeline, waits (here, on the worker) for the first frame, and reports. */
    void open()
    {
        if (detached)
            return;

        OpenedFile opened;

        // Checked here, just before the open, and not on the message thread: a file on storage
        // that stopped answering holds its stat too. Only a regular file is opened (a pipe put in
        // its place would block the worker for ever).
        if (MediaRules::isRegularFile (path) && GStreamerSession::getInstance().ensureReady() && build())
        {
            auto state = gst_element_set_state (playbin, GST_STATE_PAUSED);

            if (state != GST_STATE_CHANGE_FAILURE)
                state = waitForFirstFrame();

            if (detached)
                return;

            opened.ok = state != GST_STATE_CHANGE_FAILURE && state != GST_STATE_CHANGE_ASYNC;

            if (opened.ok)
                describe (opened);
        }

        const std::lock_guard<std::mutex> lock (newsMutex);

        if (player != nullptr)
        {
            openedNews = opened;
            player->triggerAsyncUpdate();
        }
    }

    void setState (bool shouldPlay)
    {
        if (! detached && playbin != nullptr)
            gst_element_set_state (playbin, shouldPlay ? GST_STATE_PLAYING : GST_STATE_PAUSED);
    }

    /** Moves the pipeline, unless a later move is already queued (keys held down ask for many). */
    void seek (double seconds, int seekNumber)
    {
        if (! detached && playbin != nullptr && seekNumber == latestSeek.load())
        {
            // An end of stream left on the bus belongs to the stream before the move: taken by the
            // bus poll, it would end the video just moved. One posted while the move flushes is
            // gone by the second drain; a new one needs the moved stream to play to its end.
            dropEndsOfStream();
            gst_element_seek_simple (playbin, GST_FORMAT_TIME,
                                     (GstSeekFlags) (GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                     (gint64) (seconds * (double) GST_SECOND));
            dropEndsOfStream();
        }

        const std::lock_guard<std::mutex> lock (newsMutex);
        ++seeksDoneNews;

        if (player != nullptr)
            player->triggerAsyncUpdate();
    }

    //==============================================================================
    // Message thread

    /** After this, no news reaches the player and the worker skips what is still queued: the
        player may go while the pipeline is being shut down elsewhere.
    */
    void detachFromPlayer()
    {
        detached = true;
        const std::lock_guard<std::mutex> lock (newsMutex);
        player = nullptr;
    }

    struct News
    {
        std::optional<OpenedFile> opened;
        int seeksDone = 0;
        juce::Image frame;   // invalid when no new frame came
    };

    News takeNews()
    {
        const std::lock_guard<std::mutex> lock (newsMutex);
        News news { std::exchange (openedNews, std::nullopt), std::exchange (seeksDoneNews, 0),
                    std::exchange (pendingFrame, juce::Image()) };
        return news;
    }

    /** A picture the player no longer shows, to be filled with a later frame. */
    void giveBack (juce::Image picture)
    {
        const std::lock_guard<std::mutex> lock (newsMutex);

        if (! spareFrame.isValid())
            spareFrame = std::move (picture);
    }

    //==============================================================================
    /** The file opened, the lane of every job of this pipeline. */
    const juce::String path;

    GstElement* playbin = nullptr;
    GstBus* bus = nullptr;

    /** Set by the message thread when the player lets go; read by the worker's jobs. */
    std::atomic<bool> detached { false };

    /** The number of the move asked for last; a queued move with an older number is skipped. */
    std::atomic<int> latestSeek { 0 };

private:
    bool build()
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

        auto* uri = gst_filename_to_uri (path.toRawUTF8(), nullptr);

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

    /** Waits for the open to settle, in short steps so that a close does not wait for it. */
    GstStateChangeReturn waitForFirstFrame() const
    {
        for (GstClockTime waited = 0;; waited += openWaitSlice)
        {
            const auto state = gst_element_get_state (playbin, nullptr, nullptr, openWaitSlice);

            if (state != GST_STATE_CHANGE_ASYNC || detached || waited >= openTimeout)
                return state;
        }
    }

    void describe (OpenedFile& opened) const
    {
        gint64 length = 0;

        if (gst_element_query_duration (playbin, GST_FORMAT_TIME, &length) && length > 0)
            opened.duration = (double) length / (double) GST_SECOND;

        GstElement* sink = nullptr;
        g_object_get (playbin, "video-sink", &sink, nullptr);

        if (sink == nullptr)
            return;

        if (auto* pad = gst_element_get_static_pad (sink, "sink"))
        {
            if (auto* caps = gst_pad_get_current_caps (pad))
            {
                GstVideoInfo info;

                if (gst_video_info_from_caps (&info, caps))
                    opened.nativeSize = { GST_VIDEO_INFO_WIDTH (&info), GST_VIDEO_INFO_HEIGHT (&info) };

                gst_caps_unref (caps);
            }

            gst_object_unref (pad);
        }

        gst_object_unref (sink);
    }

    void dropEndsOfStream() const
    {
        while (auto* endMessage = gst_bus_pop_filtered (bus, GST_MESSAGE_EOS))
            gst_message_unref (endMessage);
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

    // Streaming thread: converts the frame here, so that the message thread only paints it;
    // replaces an unpainted older frame, then wakes the message thread.
    void keepFrame (GstSample* sample)
    {
        if (sample == nullptr)
            return;

        juce::Image picture;

        {
            const std::lock_guard<std::mutex> lock (newsMutex);

            if (player == nullptr)
            {
                gst_sample_unref (sample);
                return;
            }

            picture = std::exchange (spareFrame, juce::Image());
        }

        const bool converted = convert (sample, picture);
        gst_sample_unref (sample);

        if (! converted)
            return;

        const std::lock_guard<std::mutex> lock (newsMutex);

        if (player == nullptr)
            return;

        spareFrame = std::exchange (pendingFrame, picture);
        player->triggerAsyncUpdate();
    }

    /** Copies a BGRx sample into the picture, reusing it when it has the frame's size and
        nothing else holds it.
    */
    static bool convert (GstSample* sample, juce::Image& picture)
    {
        GstVideoInfo info;
        auto* caps = gst_sample_get_caps (sample);
        auto* buffer = gst_sample_get_buffer (sample);
        GstVideoFrame mapped;

        if (caps == nullptr || buffer == nullptr || ! gst_video_info_from_caps (&info, caps)
            || ! gst_video_frame_map (&mapped, &info, buffer, GST_MAP_READ))
            return false;

        const int width = GST_VIDEO_FRAME_WIDTH (&mapped);
        const int height = GST_VIDEO_FRAME_HEIGHT (&mapped);

        if (! picture.isValid() || picture.getWidth() != width || picture.getHeight() != height
            || picture.getReferenceCount() > 1)
            picture = juce::Image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());

        MediaRules::copyBgrxToOpaqueArgb (static_cast<const juce::uint8*> (GST_VIDEO_FRAME_PLANE_DATA (&mapped, 0)),
                                          GST_VIDEO_FRAME_PLANE_STRIDE (&mapped, 0),
                                          picture);
        gst_video_frame_unmap (&mapped);
        return true;
    }

    /** Guards player and the news: the worker and the streaming thread leave news, the message
        thread takes it and detaches the player. Never held while a frame is converted.
    */
    std::mutex newsMutex;
    juce::AsyncUpdater* player;
    std::optional<OpenedFile> openedNews;
    int seeksDoneNews = 0;
    juce::Image pendingFrame, spareFrame;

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
    releasePipeline();
    cancelPendingUpdate();
}

void VideoPlayerComponent::releasePipeline()
{
    if (pipeline == nullptr)
        return;

    pipeline->detachFromPlayer();

    // Moved into the job after every job queued for it, so that the worker drops the last
    // reference: a copy left here could be the last one, and the pipeline would end on this thread.
    // A pipeline whose file stalls may never end: only its own lane waits for it.
    const auto lane = pipeline->path;
    GStreamerSession::getInstance().runInBackground (lane, [leaving = std::move (pipeline)]() mutable { leaving.reset(); });
    pipeline = nullptr;
}

void VideoPlayerComponent::forgetVideo()
{
    stopTimer();
    releasePipeline();
    cancelPendingUpdate();

    currentFile = juce::File();
    ready = playing = ended = false;
    positionOnOpen.reset();
    seeksUnderWay = 0;
    lastSeekTarget = lastKnownPosition = duration = 0.0;
    nativeSize = {};
}

void VideoPlayerComponent::requestState (bool shouldPlay)
{
    GStreamerSession::getInstance().runInBackground (pipeline->path, [working = pipeline, shouldPlay]
                                                     { working->setState (shouldPlay); });
}

void VideoPlayerComponent::requestSeek (double seconds)
{
    const auto number = ++pipeline->latestSeek;
    ++seeksUnderWay;
    lastSeekTarget = seconds;
    lastKnownPosition = seconds;

    GStreamerSession::getInstance().runInBackground (pipeline->path, [working = pipeline, seconds, number]
                                                     { working->seek (seconds, number); });
}

juce::Result VideoPlayerComponent::load (const juce::File& file)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const bool wasPlaying = pipeline != nullptr && playing;

    // The old video's last picture stays until the new one's first frame replaces it.
    forgetVideo();
    auto result = juce::Result::ok();

    if (juce::File::isAbsolutePath (file.getFullPathName()))
    {
        pipeline = std::make_shared<Pipeline> (static_cast<juce::AsyncUpdater&> (*this), file.getFullPathName());
        currentFile = file;

        // In the file's own lane: after a shut-down of the same file still under way, beside any
        // other file's (one that stalls included).
        GStreamerSession::getInstance().runInBackground (pipeline->path, [opening = pipeline] { opening->open(); });
        startTimer (busPollIntervalMs);
    }
    else
    {
        frame = juce::Image();
        repaint();
        result = juce::Result::fail ("Not a video file: " + file.getFullPathName());
    }

    if (wasPlaying)
        reportStopped();

    return result;
}

void VideoPlayerComponent::closeVideo()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (pipeline == nullptr)
        return;

    const bool wasPlaying = playing;

    forgetVideo();
    frame = juce::Image();
    repaint();

    if (wasPlaying)
        reportStopped();
}

bool VideoPlayerComponent::isVideoOpen() const
{
    return pipeline != nullptr;
}

bool VideoPlayerComponent::isVideoReady() const
{
    return pipeline != nullptr && ready;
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

    if (ended)
    {
        ended = false;
        requestSeek (0.0);
    }

    playing = true;

    // While the file opens, the open's end sets the state asked for by then.
    if (ready)
        requestState (true);

    if (onPlaybackStarted != nullptr)
        onPlaybackStarted();
}

void VideoPlayerComponent::stop()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (pipeline == nullptr || ! playing)
        return;

    playing = false;

    if (ready)
        requestState (false);

    reportStopped();
}

bool VideoPlayerComponent::isPlaying() const
{
    return pipeline != nullptr && playing;
}

bool VideoPlayerComponent::hasEnded() const
{
    return pipeline != nullptr && ended;
}

void VideoPlayerComponent::setPlayPosition (double newPositionSeconds)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (pipeline == nullptr)
        return;

    const auto seconds = juce::jmax (0.0, newPositionSeconds);

    if (! ready)
    {
        positionOnOpen = seconds;
        return;
    }

    if (duration > 0.0 && seconds >= duration - endMarginSeconds)
    {
        if (ended)
            return;

        // At the end: the last frame stays, as after playing to it.
        const bool wasPlaying = playing;
        ended = true;
        playing = false;

        if (wasPlaying)
            requestState (false);

        requestSeek (juce::jmax (0.0, duration - lastFrameLeadSeconds));

        if (wasPlaying)
            reportStopped();

        return;
    }

    ended = false;
    requestSeek (seconds);
}

double VideoPlayerComponent::getPlayPosition() const
{
    if (pipeline == nullptr)
        return 0.0;

    if (ended)
        return duration;

    if (! ready)
        return positionOnOpen.value_or (0.0);

    if (seeksUnderWay > 0)
        return lastSeekTarget;

    // A query may fail while the pipeline changes state: the last answer stands then.
    gint64 position = 0;

    if (gst_element_query_position (pipeline->playbin, GST_FORMAT_TIME, &position) && position >= 0)
        lastKnownPosition = (double) position / (double) GST_SECOND;

    return lastKnownPosition;
}

double VideoPlayerComponent::getVideoDuration() const
{
    return isVideoReady() ? duration : 0.0;
}

juce::Rectangle<int> VideoPlayerComponent::getVideoNativeSize() const
{
    return isVideoReady() ? nativeSize : juce::Rectangle<int>();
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
    takeWorkerNews();
}

void VideoPlayerComponent::takeWorkerNews()
{
    if (pipeline == nullptr)
        return;

    auto news = pipeline->takeNews();
    seeksUnderWay = juce::jmax (0, seeksUnderWay - news.seeksDone);

    if (news.opened.has_value())
        fileOpened (*news.opened);

    // A file that could not be opened after all shows nothing of itself.
    if (! news.frame.isValid() || pipeline == nullptr)
        return;

    pipeline->giveBack (std::exchange (frame, news.frame));
    repaint();
}

void VideoPlayerComponent::fileOpened (const OpenedFile& opened)
{
    if (! opened.ok)
    {
        // As if it had never opened: the background shows (and stopped is reported when
        // playback had been asked for).
        closeVideo();
        return;
    }

    ready = true;
    duration = opened.duration;
    nativeSize = opened.nativeSize;

    // What was asked for while the file opened: the move first, then the play state.
    if (auto position = std::exchange (positionOnOpen, std::nullopt); position.has_value() && *position > 0.0)
        setPlayPosition (*position);

    if (playing)
        requestState (true);
}

void VideoPlayerComponent::timerCallback()
{
    pollBus();
}

void VideoPlayerComponent::pollBus()
{
    // Moves reported done first: an end of stream taken while one is under way is an old one.
    takeWorkerNews();

    while (pipeline != nullptr && ready)
    {
        auto* message = gst_bus_pop_filtered (pipeline->bus,
                                              (GstMessageType) (GST_MESSAGE_EOS | GST_MESSAGE_ERROR));

        if (message == nullptr)
            return;

        const auto type = GST_MESSAGE_TYPE (message);
        gst_message_unref (message);

        if (type == GST_MESSAGE_EOS)
        {
            if (seeksUnderWay == 0)
                handleEndOfStream();
        }
        else if (playing)
        {
            // A decoding error ends playback; the video stays open at its last frame.
            playing = false;
            requestState (false);
            reportStopped();
        }
    }
}

void VideoPlayerComponent::handleEndOfStream()
{
    if (ended)
        return;

    // The last frame stays on screen; the video waits there until it is moved or played again.
    const bool wasPlaying = playing;
    ended = true;
    playing = false;
    requestState (false);

    if (wasPlaying)
        reportStopped();
}

void VideoPlayerComponent::reportStopped()
{
    if (onPlaybackStopped != nullptr)
        onPlaybackStopped();
}
