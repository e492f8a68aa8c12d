#pragma once

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** Plays one video file with GStreamer and paints its frames itself, so the picture is an
    ordinary part of the component tree (snapshots show it).

    A `playbin` decodes the file into an app sink that hands over BGRx frames; the newest frame is
    painted scaled to fit and centred, keeping its proportions. The component paints nothing
    else, so whatever lies behind it shows in the margins. The file's sound goes to the system's
    default audio output, or nowhere when there is none.

    No GLib main loop runs: the pipeline's bus is polled by a timer while a video is open.

    Everything here runs on the message thread. The callbacks are called on the message thread,
    from inside play() and stop() or from the bus poll (end of stream, decoding error).
*/
class VideoPlayerComponent : public juce::Component,
                             private juce::Timer,
                             private juce::AsyncUpdater
{
public:
    VideoPlayerComponent();
    ~VideoPlayerComponent() override;

    /** Closes the open video, then opens the file and waits (up to a few seconds) until its first
        frame is decoded, so that duration, native size and position are known on return. The
        video is left paused at its start.

        Fails (and leaves no video open) for a path that is not an absolute path of a regular file,
        a file that GStreamer cannot decode, or one that takes too long to open.
    */
    juce::Result load (const juce::File& file);

    /** Stops and forgets the open video; the component then paints nothing. Reports stopped when
        the video was playing.
    */
    void closeVideo();

    /** True while a video file is open (playing or not). */
    bool isVideoOpen() const;

    /** The open file, or File() when none is open. */
    juce::File getCurrentVideoFile() const;

    /** Starts or resumes playback from the current position; reports started when it was not
        playing. Nothing when no video is open.
    */
    void play();

    /** Pauses, keeping the position and the frame on screen; reports stopped when it was playing. */
    void stop();

    /** True while the open video is playing. */
    bool isPlaying() const;

    /** Moves to a position in seconds (clamped to the video) and waits briefly for the frame
        there. Nothing when no video is open.
    */
    void setPlayPosition (double newPositionSeconds);

    /** The position in seconds; exactly 0 at the start and after the end of the stream rewound
        the video; 0 when no video is open.
    */
    double getPlayPosition() const;

    /** The length in seconds; 0 when unknown or when no video is open. */
    double getVideoDuration() const;

    /** Width and height of the video's frames; empty when no video is open. */
    juce::Rectangle<int> getVideoNativeSize() const;

    /** How many times a video frame has been painted (for start-up latency measurements). */
    juce::int64 getPaintedFrameCount() const noexcept { return paintedFrames; }

    /** Called when playback starts. */
    std::function<void()> onPlaybackStarted;

    /** Called when playback stops: stop(), closing a playing video, the end of the stream (after
        the video has been paused and moved back to its start) or a decoding error.
    */
    std::function<void()> onPlaybackStopped;

    /** @internal */
    void paint (juce::Graphics&) override;

private:
    struct Pipeline;

    void timerCallback() override;
    void handleAsyncUpdate() override;
    void pollBus();
    void handleEndOfStream();
    void reportStopped();

    /** Detaches a pipeline from this player and lets the session's worker shut it down. */
    static void shutDownInBackground (std::unique_ptr<Pipeline> finished);

    std::unique_ptr<Pipeline> pipeline;
    juce::File currentFile;
    bool playing = false;
    double duration = 0.0;
    juce::Rectangle<int> nativeSize;
    juce::Image frame;              // the newest frame, converted on the message thread
    juce::int64 paintedFrames = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VideoPlayerComponent)
};
