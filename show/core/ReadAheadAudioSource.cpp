#include "show/core/ReadAheadAudioSource.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace
{
    constexpr int channels = 2;            // the sound output's, as the file reader's own source gives them
    constexpr int framesPerRead = 4096;
    constexpr size_t bytesPerFrame = channels * sizeof (float);
    constexpr int minFramesAhead = 32768;
    constexpr auto maxFramesAhead = (int) (ReadAheadAudioSource::maxBufferBytes / bytesPerFrame - framesPerRead);

    /** Two seconds of the file unless asked otherwise, within the byte bound. Worked out in
        floating point: a rate from a damaged header can be anything, and would overflow an int.
    */
    int framesAheadFor (double sampleRate, int asked)
    {
        const auto twoSeconds = std::isfinite (sampleRate) ? 2.0 * sampleRate : 0.0;
        const auto wanted = asked > 0 ? (double) asked : juce::jmax ((double) minFramesAhead, twoSeconds);
        return (int) juce::jmin ((double) maxFramesAhead, wanted);
    }
}

/** The samples read ahead and the reader, shared between the source and its reading thread. */
struct ReadAheadAudioSource::Buffer
{
    Buffer (std::unique_ptr<juce::AudioFormatReader> r, int capacityFrames)
        : reader (std::move (r)), ring (channels, capacityFrames), scratch (channels, framesPerRead)
    {
        ring.clear();
    }

    const std::unique_ptr<juce::AudioFormatReader> reader;   // the reading thread's alone

    /** Guards everything below. Held only while samples are copied, never while the file is read:
        taken by the audio device's thread, the message thread and the reading thread.
    */
    std::mutex lock;
    std::condition_variable wanted, read;
    juce::AudioBuffer<float> ring;
    juce::int64 position = 0;   // the next frame to play; ring holds [position, position + ready)
    int head = 0;               // where position's frame lies in the ring
    int ready = 0;
    juce::uint32 jumps = 0;     // changes of position that make a read under way useless
    bool quitting = false;
    bool inRead = false;        // the reading thread is inside the file's read

    juce::AudioBuffer<float> scratch;   // the reading thread's alone

    /** Moves the play position; what was read for it is kept. Called with the lock held. */
    void moveTo (juce::int64 newPosition)
    {
        const auto skipped = newPosition - position;

        if (skipped >= 0 && skipped <= ready)
        {
            head = (head + (int) skipped) % ring.getNumSamples();
            ready -= (int) skipped;
        }
        else
        {
            head = 0;
            ready = 0;
            ++jumps;
        }

        position = newPosition;
    }
};

ReadAheadAudioSource::ReadAheadAudioSource (std::unique_ptr<juce::AudioFormatReader> reader, int framesAhead)
    : fileSampleRate (reader->sampleRate),
      totalLength (reader->lengthInSamples)
{
    buffer = std::make_shared<Buffer> (std::move (reader), framesAheadFor (fileSampleRate, framesAhead));
    reading.run ([shared = buffer] { readAhead (shared); });
}

ReadAheadAudioSource::~ReadAheadAudioSource()
{
    bool inRead = false;

    {
        const std::lock_guard<std::mutex> sl (buffer->lock);
        buffer->quitting = true;
        inRead = buffer->inRead;
    }

    buffer->wanted.notify_all();

    // A thread waiting for room ends at once. One inside a read is not waited for: the read may
    // be one that never returns, and the caller is the message thread changing events in a show.
    // It ends by itself when the read comes back, touching only what it shares.
    reading.stop (inRead ? 0 : stopTimeoutMs);
}

int ReadAheadAudioSource::getFramesReady() const
{
    const std::lock_guard<std::mutex> sl (buffer->lock);
    return buffer->ready;
}

size_t ReadAheadAudioSource::getBufferBytes() const
{
    // Both buffers keep their size for the source's life.
    return (size_t) (buffer->ring.getNumSamples() + buffer->scratch.getNumSamples()) * bytesPerFrame;
}

void ReadAheadAudioSource::waitUntilStarted()
{
    std::unique_lock<std::mutex> sl (buffer->lock);
    auto& b = *buffer;
    b.read.wait (sl, [&b, this] { return b.ready >= juce::jmin ((juce::int64) framesPerRead, totalLength - b.position); });
}

void ReadAheadAudioSource::prepareToPlay (int, double)
{
}

void ReadAheadAudioSource::releaseResources()
{
}

void ReadAheadAudioSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    auto& out = *info.buffer;
    const auto wanted = info.numSamples;
    bool wantsMore = false;

    {
        const std::lock_guard<std::mutex> sl (buffer->lock);
        auto& b = *buffer;
        const auto capacity = b.ring.getNumSamples();
        const auto available = (int) juce::jmin ((juce::int64) b.ready, (juce::int64) wanted);

        for (int c = 0; c < out.getNumChannels(); ++c)
        {
            if (c >= channels)
            {
                out.clear (c, info.startSample, wanted);
                continue;
            }

            const auto first = juce::jmin (available, capacity - b.head);
            out.copyFrom (c, info.startSample, b.ring, c, b.head, first);
            out.copyFrom (c, info.startSample + first, b.ring, c, 0, available - first);
            out.clear (c, info.startSample + available, wanted - available);
        }

        // Silence where nothing was read yet, and the position moves on all the same.
        b.moveTo (b.position + wanted);
        wantsMore = b.ready < capacity / 2;
    }

    if (wantsMore)
        buffer->wanted.notify_one();
}

void ReadAheadAudioSource::setNextReadPosition (juce::int64 newPosition)
{
    {
        const std::lock_guard<std::mutex> sl (buffer->lock);
        buffer->moveTo (juce::jmax ((juce::int64) 0, newPosition));
    }

    buffer->wanted.notify_one();
}

juce::int64 ReadAheadAudioSource::getNextReadPosition() const
{
    const std::lock_guard<std::mutex> sl (buffer->lock);
    return buffer->position;
}

juce::int64 ReadAheadAudioSource::getTotalLength() const
{
    return totalLength;
}

void ReadAheadAudioSource::readAhead (std::shared_ptr<Buffer> shared)
{
    auto& b = *shared;
    const auto capacity = b.ring.getNumSamples();
    const auto length = b.reader->lengthInSamples;
    std::unique_lock<std::mutex> sl (b.lock);

    while (! b.quitting)
    {
        const auto from = b.position + b.ready;
        const auto count = (int) juce::jmin ((juce::int64) framesPerRead, (juce::int64) (capacity - b.ready), length - from);

        if (count <= 0)
        {
            // Full, or read to the end: the audio callback or a move asks for more. The time-out
            // only guards against a wake-up that came between the test and the wait.
            b.wanted.wait_for (sl, std::chrono::milliseconds (50));
            continue;
        }

        const auto jumps = b.jumps;
        b.inRead = true;
        sl.unlock();

        // The read that may stall, outside the lock. A file that cannot be read plays silence, and
        // so does a part that a reader reports as read without writing it.
        b.scratch.clear (0, count);

        if (! b.reader->read (&b.scratch, 0, count, from, true, true))
            b.scratch.clear (0, count);

        sl.lock();
        b.inRead = false;

        // A move meanwhile made these samples useless; otherwise they follow what was there
        // (the audio callback may have played some of that meanwhile).
        if (jumps != b.jumps || from != b.position + b.ready)
            continue;

        const auto start = (b.head + b.ready) % capacity;
        const auto first = juce::jmin (count, capacity - start);

        for (int c = 0; c < channels; ++c)
        {
            b.ring.copyFrom (c, start, b.scratch, c, 0, first);
            b.ring.copyFrom (c, 0, b.scratch, c, first, count - first);
        }

        b.ready += count;
        b.read.notify_all();
    }
}
