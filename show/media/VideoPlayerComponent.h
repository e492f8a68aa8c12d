#pragma once

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

/** Plays one video file with GStreamer and paints its frames itself, so the picture is an
    ordinary part of the component tree (snapshots show it).

    A `playbin` decodes the file into an app sink that hands over BGRx frames; the newest frame is
    painted scaled to fit and centred, keeping its proportions. The component paints nothing
    else, so whatever lies behind it shows in the margins. The file's sound goes to the system's
    default audio output, or nowhere when there is none.

    Nothing here waits for GStreamer: opening a file, every state change and every move of the
    position run on the media worker (GStreamerSession), in the order they were asked for, while
    this object keeps the state that was asked for and answers from it at once. They run in the
    file's own lane there: a file whose opening or reading stalls (storage that stopped answering)
    holds only its own open and shut-down, never the next file's. Until the frame
    of an open or a move arrives, the picture that was there stays (or nothing, when there was
    none). No GLib main loop runs: the pipeline's bus is polled by a timer while a video is open.

    Message thread only. The callbacks are called on the message thread, from inside play(),
    stop(), load(), closeVideo() and setPlayPosition(), or from the bus poll and the worker's
    answers (end of stream, decoding error, a file that could not be opened).
*/
class VideoPlayerComponent : public juce::Component,
                             private juce::Timer,
                             private juce::AsyncUpdater
{
public:
    VideoPlayerComponent();
    ~VideoPlayerComponent() override;

    /** Closes the open video (its last picture stays until the new file's first frame arrives)
        and starts opening the file on the media worker; returns at once. The video counts as
        open from here on, paused at its start; play(), stop() and setPlayPosition() may be
        called at once and take effect when the file is open.

        Fails at once (no video open, no picture) for a path that is not absolute. What is no
        regular file, a file that GStreamer cannot decode, or one that takes too long to open,
        closes itself when the worker finds out (the file system is asked there, never here): no
        video open, no picture, and stopped is reported when playback had been asked for.
    */
    juce::Result load (const juce::File& file);

    /** Stops and forgets the open video; the component then paints nothing. Reports stopped when
        the video was playing.
    */
    void closeVideo();

    /** True while a video file is open or being opened (playing or not). */
    bool isVideoOpen() const;

    /** True once the open file's first frame is decoded: duration and native size are known. */
    bool isVideoReady() const;

    /** The open file, or File() when none is open. */
    juce::File getCurrentVideoFile() const;

    /** Starts or resumes playback from the current position (from the start after the end of
        the stream); reports started when it was not playing. Nothing when no video is open.
    */
    void play();

    /** Pauses, keeping the position and the frame on screen; reports stopped when it was playing. */
    void stop();

    /** True while the open video plays (or is asked to, while it opens). */
    bool isPlaying() const;

    /** True once the video has played to its end (or was moved to it): it stands paused on its
        last frame until it is moved before its end, played again, or closed.
    */
    bool hasEnded() const;

    /** Moves to a position in seconds (clamped to the video) without waiting for the frame there.
        A position at the video's end (within a frame or so) ends it: it stops on its last frame
        and reports stopped when it was playing. A position before the end of a video that had
        ended takes it back from its end, paused. Nothing when no video is open.
    */
    void setPlayPosition (double newPositionSeconds);

    /** The position in seconds: 0 at the start and while no video is open; the position asked for
        while a move or an open is under way; the duration once the video has ended.
    */
    double getPlayPosition() const;

    /** The length in seconds; 0 when unknown, not known yet, or when no video is open. */
    double getVideoDuration() const;

    /** Width and height of the video's frames; empty when no video is open or not known yet. */
    juce::Rectangle<int> getVideoNativeSize() const;

    /** How many times a video frame has been painted (for start-up latency measurements). */
    juce::int64 getPaintedFrameCount() const noexcept { return paintedFrames; }

    /** Called when playback starts. */
    std::function<void()> onPlaybackStarted;

    /** Called when playback stops: stop(), closing a playing video, the end of the stream (the
        video stays on its last frame), a move to its end, a decoding error, or a file that could
        not be opened.
    */
    std::function<void()> onPlaybackStopped;

    /** @internal */
    void paint (juce::Graphics&) override;

private:
    struct Pipeline;
    struct OpenedFile;

    void timerCallback() override;
    void handleAsyncUpdate() override;
    void takeWorkerNews();
    void fileOpened (const OpenedFile& opened);
    void pollBus();
    void handleEndOfStream();
    void reportStopped();

    /** Detaches the open pipeline from this player and lets the worker shut it down. */
    void releasePipeline();

    /** Lets the open video go and forgets everything about it but its picture. */
    void forgetVideo();

    /** Queues a state change of the open pipeline on the worker. */
    void requestState (bool shouldPlay);

    /** Queues a move of the open pipeline on the worker. */
    void requestSeek (double seconds);

    std::shared_ptr<Pipeline> pipeline;
    juce::File currentFile;
    bool ready = false;                      // the worker has opened the file
    bool playing = false;                    // as asked: the worker follows in order
    bool ended = false;
    std::optional<double> positionOnOpen;    // a move asked for while the file opens
    int seeksUnderWay = 0;                   // moves queued that the worker has not reported done
    double lastSeekTarget = 0.0;
    mutable double lastKnownPosition = 0.0;
    double duration = 0.0;
    juce::Rectangle<int> nativeSize;
    juce::Image frame;                       // the newest frame, converted by the streaming thread
    juce::int64 paintedFrames = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VideoPlayerComponent)
};
