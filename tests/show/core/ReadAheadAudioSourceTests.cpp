#include <gtest/gtest.h>

#include "show/core/ReadAheadAudioSource.h"
#include "tests/support/core/StallGate.h"

#include <atomic>
#include <future>
#include <limits>

using velmora::test::StallGate;
using velmora::test::waitOnThisThread;

namespace
{
    constexpr int fileLength = 20000;
    constexpr int blockSize = 512;

    /** A mono file whose every sample holds its own frame number (as a float, exact up to 2^24),
        so that what plays shows where it was read from. Reads from the frame `stallFrom` on wait
        at the gate, as reads of a file on a dropped network share do.
    */
    class NumberedReader : public juce::AudioFormatReader
    {
    public:
        NumberedReader (std::shared_ptr<StallGate> gateToUse, juce::int64 stallFromFrame)
            : juce::AudioFormatReader (nullptr, "numbered"), gate (std::move (gateToUse)), stallFrom (stallFromFrame)
        {
            sampleRate = 10000.0;
            bitsPerSample = 32;
            lengthInSamples = fileLength;
            numChannels = 1;
            usesFloatingPointData = true;
        }

        bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                          juce::int64 startSampleInFile, int numSamples) override
        {
            if (startSampleInFile + numSamples > stallFrom)
                gate->pass();

            ++reads;

            for (int c = 0; c < numDestChannels; ++c)
                if (auto* dest = reinterpret_cast<float*> (destChannels[c]))
                    for (int i = 0; i < numSamples; ++i)
                    {
                        const auto frame = startSampleInFile + i;
                        dest[startOffsetInDestBuffer + i] = frame < lengthInSamples ? (float) frame : 0.0f;
                    }

            return true;
        }

        std::shared_ptr<StallGate> gate;
        const juce::int64 stallFrom;
        std::atomic<int> reads { 0 };
    };

    /** The audio device's side: one block from the source, on the calling thread. */
    juce::AudioBuffer<float> pull (ReadAheadAudioSource& source, int frames = blockSize)
    {
        juce::AudioBuffer<float> block (2, frames);

        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), -1.0f, frames);   // must be overwritten

        juce::AudioSourceChannelInfo info (block);
        source.getNextAudioBlock (info);
        return block;
    }

    /** True when both channels hold the frame numbers from `first` on (-1: silence). */
    bool holdsFrames (const juce::AudioBuffer<float>& block, juce::int64 first)
    {
        for (int c = 0; c < block.getNumChannels(); ++c)
            for (int i = 0; i < block.getNumSamples(); ++i)
                if (block.getSample (c, i) != (first < 0 ? 0.0f : (float) (first + i)))
                    return false;

        return true;
    }

    /** Runs the call on a thread of its own: true when it returned within the time. */
    bool returnsPromptly (std::function<void()> call)
    {
        auto done = std::async (std::launch::async, std::move (call));
        return done.wait_for (std::chrono::seconds (5)) == std::future_status::ready;
    }
}

TEST (ReadAheadAudioSource, PlaysWhatItReadAheadAndMovesWhereItIsTold)
{
    auto gate = std::make_shared<StallGate>();
    gate->open();
    ReadAheadAudioSource source (std::make_unique<NumberedReader> (gate, fileLength), 8192);

    EXPECT_EQ (source.getTotalLength(), fileLength);
    EXPECT_EQ (source.getFileSampleRate(), 10000.0);
    ASSERT_TRUE (waitOnThisThread ([&] { return source.getFramesReady() == 8192; }));

    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_TRUE (holdsFrames (pull (source), i * blockSize));
    }

    EXPECT_EQ (source.getNextReadPosition(), 4 * blockSize);

    // A move inside what was read plays on at once; one past it plays once read there.
    for (auto to : { (juce::int64) 3000, (juce::int64) 15000, (juce::int64) 100 })
    {
        SCOPED_TRACE (to);
        source.setNextReadPosition (to);
        EXPECT_EQ (source.getNextReadPosition(), to);
        ASSERT_TRUE (waitOnThisThread ([&] { return source.getFramesReady() >= blockSize; }));
        EXPECT_TRUE (holdsFrames (pull (source), to));
    }

    // Past the end of the file: silence, and the position goes on (the transport stops there).
    source.setNextReadPosition (fileLength - 100);
    ASSERT_TRUE (waitOnThisThread ([&] { return source.getFramesReady() == 100; }));
    const auto last = pull (source);
    EXPECT_EQ (last.getSample (0, 99), (float) (fileLength - 1));
    EXPECT_EQ (last.getSample (1, 100), 0.0f);
    EXPECT_EQ (last.getSample (0, blockSize - 1), 0.0f);
    EXPECT_EQ (source.getNextReadPosition(), fileLength - 100 + blockSize);
}

TEST (ReadAheadAudioSource, AReadThatStallsHoldsNeitherTheAudioCallbackNorAMove)
{
    auto gate = std::make_shared<StallGate>();
    constexpr int readable = 4096;
    ReadAheadAudioSource source (std::make_unique<NumberedReader> (gate, readable), 8192);

    // What was read before the stall plays; then silence, as the clock goes on.
    ASSERT_TRUE (gate->waitForWaiting (1, 5000));
    ASSERT_EQ (source.getFramesReady(), readable);

    juce::AudioBuffer<float> block;

    for (int i = 0; i < readable / blockSize; ++i)
    {
        ASSERT_TRUE (returnsPromptly ([&] { block = pull (source); }));
        EXPECT_TRUE (holdsFrames (block, i * blockSize));
    }

    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE (returnsPromptly ([&] { block = pull (source); })) << "the audio callback waited for the stalled read";
        EXPECT_TRUE (holdsFrames (block, -1));
    }

    EXPECT_EQ (source.getNextReadPosition(), readable + 3 * blockSize);
    EXPECT_TRUE (returnsPromptly ([&] { source.setNextReadPosition (0); })) << "a move waited for the stalled read";
    EXPECT_TRUE (returnsPromptly ([&] { block = pull (source); }));

    // The storage answers again: the source reads where the show stands by then.
    source.setNextReadPosition (10000);
    gate->open();
    ASSERT_TRUE (waitOnThisThread ([&] { return source.getFramesReady() >= blockSize; }));
    EXPECT_TRUE (holdsFrames (pull (source), 10000));
}

TEST (ReadAheadAudioSource, LettingGoOfItNeverWaitsForAStalledRead)
{
    auto gate = std::make_shared<StallGate>();
    auto source = std::make_unique<ReadAheadAudioSource> (std::make_unique<NumberedReader> (gate, 0), 8192);
    ASSERT_TRUE (gate->waitForWaiting (1, 5000));

    EXPECT_TRUE (returnsPromptly ([&] { source = nullptr; })) << "the destructor waited for the stalled read";
    EXPECT_EQ (BackgroundJobs::threadsLeftBehind(), 1);

    // The thread left behind holds the reader and its buffer; it ends once the read returns.
    gate->open();
    EXPECT_TRUE (waitOnThisThread ([] { return BackgroundJobs::threadsLeftBehind() == 0; }));
}

TEST (ReadAheadAudioSource, ItsBuffersStayWithinTheirBoundWhateverRateTheReaderDeclares)
{
    auto gate = std::make_shared<StallGate>();
    gate->open();
    constexpr auto bound = ReadAheadAudioSource::maxBufferBytes;
    constexpr size_t bytesPerFrame = 2 * sizeof (float);

    struct Case { double rate; int framesAhead; size_t atLeast; };
    const Case cases[] = {
        { 10000.0, 0, 32768 * bytesPerFrame },
        // Two seconds of the highest rate that a playable file has still fit.
        { 768000.0, 0, 2 * 768000 * bytesPerFrame },
        { 20.0e6, 0, 0 }, { 2147483647.0, 0, 0 }, { 1.0e300, 0, 0 },
        { std::numeric_limits<double>::infinity(), 0, 0 }, { std::numeric_limits<double>::quiet_NaN(), 0, 0 },
        { -1.0, 0, 0 },
        { 44100.0, std::numeric_limits<int>::max(), 0 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, " + juce::String (c.framesAhead) + " frames asked");
        auto reader = std::make_unique<NumberedReader> (gate, fileLength);
        reader->sampleRate = c.rate;
        ReadAheadAudioSource source (std::move (reader), c.framesAhead);

        EXPECT_LE (source.getBufferBytes(), bound);
        EXPECT_GE (source.getBufferBytes(), c.atLeast);

        // It still reads and plays from the start.
        ASSERT_TRUE (waitOnThisThread ([&] { return source.getFramesReady() == fileLength; }));
        EXPECT_TRUE (holdsFrames (pull (source), 0));
    }
}
