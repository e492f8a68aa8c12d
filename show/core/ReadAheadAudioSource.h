#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include "show/core/BackgroundJobs.h"

#include <memory>

/** Plays an audio file's reader from a buffer that a thread of its own keeps filled ahead of the
    play position, so that neither the audio device's thread nor the message thread ever reads
    the file or waits for a read.

    The framework's own read-ahead (BufferingAudioSource on a TimeSliceThread) holds the lock that
    its audio callback takes while it reads the file, and the thread's removal of a source waits
    for the read under way: a file on storage that stopped answering would hold the audio callback,
    and with it the transport's lock, setSource() and stop(). Here the lock that the audio callback
    takes is held only to copy samples that have been read; reads happen outside it.

    While nothing has been read at the play position (the file stalls, or a move went past what
    was read), blocks are silent and the position moves on all the same, so that the file stays in
    step with the show once it answers again. Past the end of the file blocks are silent too.

    Any thread may call it (the transport calls it on the audio device's thread and the message
    thread). The destructor never waits for a read: a reading thread stuck in the file is left
    behind with the reader and the buffer it shares (see BackgroundJobs).
*/
class ReadAheadAudioSource : public juce::PositionableAudioSource
{
public:
    /** Takes the reader (not null) and starts reading from the beginning of the file at once.
        framesAhead: how much it reads ahead of the play position; 0 takes two seconds of the
        file, at least 32768 frames. Either way its buffers stay within maxBufferBytes, whatever
        rate the file declares.
    */
    explicit ReadAheadAudioSource (std::unique_ptr<juce::AudioFormatReader> reader, int framesAhead = 0);
    ~ReadAheadAudioSource() override;

    /** The file's own sample rate (the transport corrects for it). */
    double getFileSampleRate() const noexcept { return fileSampleRate; }

    /** Frames read ahead of the play position, ready to play. */
    int getFramesReady() const;

    /** The bytes of samples that its buffers hold (what it reads ahead and what one read
        brings), at most maxBufferBytes.
    */
    size_t getBufferBytes() const;

    /** The most its buffers take: two seconds of the highest rate a playable file has (768 kHz,
        MediaRules) fit, with room to spare. The bound holds for any reader; a header's rate
        sizes nothing beyond it.
    */
    static constexpr size_t maxBufferBytes = 16 * 1024 * 1024;

    /** Waits until the first frames at the play position have been read (or the file has none
        left there): a source handed over after this starts with the file's own first samples.
        Waits as long as that takes, a read that stalls included: never on the message thread or
        the audio device's.
    */
    void waitUntilStarted();

    //==============================================================================
    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& bufferToFill) override;
    void setNextReadPosition (juce::int64 newPosition) override;
    juce::int64 getNextReadPosition() const override;
    juce::int64 getTotalLength() const override;
    bool isLooping() const override { return false; }

    /** How long the destructor waits for a reading thread that is not inside a read (one that
        is, is left behind at once).
    */
    static constexpr int stopTimeoutMs = 50;

private:
    struct Buffer;
    static void readAhead (std::shared_ptr<Buffer> buffer);

    const double fileSampleRate;
    const juce::int64 totalLength;
    std::shared_ptr<Buffer> buffer;
    BackgroundJobs reading { "Velmora audio" };   // last: it ends (or is left behind) first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReadAheadAudioSource)
};
