#include "tests/support/allocation/LargestAllocation.h"
#include "tests/support/core/AudioFiles.h"
#include "tests/support/core/EventTestHelpers.h"
#include "tests/support/core/StallGate.h"

#include "show/core/MediaFileProbes.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <sys/stat.h>

#include <atomic>
#include <map>

using namespace velmora::test;

namespace
{
    /** A short mono WAV of a constant level. */
    juce::File writeWav (const juce::File& file, float level, int frames)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), 8000.0, 1, 16, {}, 0));

        if (writer == nullptr)
            return {};

        juce::AudioBuffer<float> samples (1, frames);
        juce::FloatVectorOperations::fill (samples.getWritePointer (0), level, frames);
        writer->writeFromAudioSampleBuffer (samples, 0, frames);
        return file;
    }

    /** The answers, by path, as the message thread got them. */
    struct Answers
    {
        explicit Answers (MediaFileProbes& probes)
        {
            probes.onAnswer = [this] (MediaFileProbes::Answer& answer)
            {
                JUCE_ASSERT_MESSAGE_THREAD
                ++count[answer.path];
                regular[answer.path] = answer.isRegularFile;
                opened[answer.path] = std::move (answer.audio);
            };
        }

        std::map<juce::String, int> count;
        std::map<juce::String, bool> regular;
        std::map<juce::String, std::unique_ptr<ReadAheadAudioSource>> opened;
    };

    /** Opens the audio file through the probes, as the controller does for an audio event: the
        source, or null when none plays it.
    */
    std::unique_ptr<ReadAheadAudioSource> openThroughProbes (MediaFileProbes& probes, Answers& answers, const juce::File& file)
    {
        const auto path = file.getFullPathName();
        probes.openAudio (path);

        if (! runUntil ([&] { return answers.count[path] == 1; }))
            ADD_FAILURE() << "no answer";

        EXPECT_TRUE (answers.regular[path]);
        return std::move (answers.opened[path]);
    }

    /** Plays the source as the controller does: handed to a transport on this thread (the
        message thread), which the audio device then pulls blocks from (here on this thread
        too). The loudest sample of the first blocks.
    */
    float playThroughTransport (ReadAheadAudioSource& source)
    {
        juce::AudioTransportSource transport;
        transport.prepareToPlay (512, 44100.0);
        transport.setSource (&source, 0, nullptr, source.getFileSampleRate());
        transport.setPosition (0.0);
        transport.start();

        juce::AudioBuffer<float> block (2, 512);
        float loudest = 0.0f;

        for (int i = 0; i < 8; ++i)
        {
            block.clear();
            transport.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
            loudest = juce::jmax (loudest, block.getMagnitude (0, 0, block.getNumSamples()));
        }

        transport.setSource (nullptr);
        return loudest;
    }

    /** The real file system, except that calls about paths containing "stalled" wait at the gate. */
    MediaFileProbes::FileSystem stallingFileSystem (std::shared_ptr<StallGate> gate, std::shared_ptr<std::atomic<int>> stalledCalls)
    {
        auto real = MediaFileProbes::realFileSystem();

        return { [real, gate, stalledCalls] (const juce::String& path)
                 {
                     if (path.contains ("stalled"))
                     {
                         ++*stalledCalls;
                         gate->pass();
                     }

                     return real.isRegularFile (path);
                 },
                 real.openAudio };
    }
}

TEST (MediaFileProbes, AnswersWhetherAPathNamesARegularFileOnTheMessageThread)
{
    TempFolder temp;
    ASSERT_TRUE (temp["clip.mp4"].replaceWithText ("x"));
    ASSERT_TRUE (temp["folder.mp4"].createDirectory().wasOk());
    ASSERT_EQ (mkfifo (temp["pipe.mp4"].getFullPathName().toRawUTF8(), 0600), 0);

    MediaFileProbes probes;
    Answers answers (probes);

    struct Case { juce::String path; bool regular; };
    const Case cases[] = {
        { temp["clip.mp4"].getFullPathName(), true },
        { temp["missing.mp4"].getFullPathName(), false },
        { temp["folder.mp4"].getFullPathName(), false },
        { temp["pipe.mp4"].getFullPathName(), false },
        { "/dev/null", false },
    };

    for (auto& c : cases)
    {
        EXPECT_FALSE (probes.lastKnown (c.path).has_value());
        probes.check (c.path);
        EXPECT_TRUE (probes.isAsking (c.path));
    }

    // Never from inside the call: the answers come from the message loop.
    EXPECT_TRUE (answers.count.empty());

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        ASSERT_TRUE (runUntil ([&] { return answers.count[c.path] == 1; }));
        EXPECT_EQ (answers.regular[c.path], c.regular);
        EXPECT_EQ (probes.lastKnown (c.path), std::optional<bool> (c.regular));
        EXPECT_FALSE (probes.isAsking (c.path));
    }
}

TEST (MediaFileProbes, OpensAudioFilesIntoSourcesThatPlayThem)
{
    TempFolder temp;
    const auto wav = writeWav (temp["tone.wav"], 0.5f, 8000).getFullPathName();
    ASSERT_TRUE (temp["junk.wav"].replaceWithText ("not a sound"));
    ASSERT_EQ (mkfifo (temp["pipe.wav"].getFullPathName().toRawUTF8(), 0600), 0);
    const auto junk = temp["junk.wav"].getFullPathName(), pipe = temp["pipe.wav"].getFullPathName();

    MediaFileProbes probes;
    Answers answers (probes);

    for (auto& path : { wav, junk, pipe })
        probes.openAudio (path);

    ASSERT_TRUE (runUntil ([&] { return answers.count.size() == 3; }));

    ASSERT_NE (answers.opened[wav], nullptr);
    auto& source = *answers.opened[wav];
    EXPECT_EQ (source.getFileSampleRate(), 8000.0);
    EXPECT_EQ (source.getTotalLength(), 8000);
    ASSERT_TRUE (waitOnThisThread ([&] { return source.getFramesReady() > 0; }));

    juce::AudioBuffer<float> block (2, 64);
    juce::AudioSourceChannelInfo info (block);
    source.getNextAudioBlock (info);
    EXPECT_NEAR (block.getMagnitude (0, 0, 64), 0.5f, 0.001f);
    EXPECT_NEAR (block.getMagnitude (1, 0, 64), 0.5f, 0.001f);

    // A file no reader reads opens nothing; a pipe is not opened at all (that would block).
    EXPECT_TRUE (answers.regular[junk]);
    EXPECT_EQ (answers.opened[junk], nullptr);
    EXPECT_FALSE (answers.regular[pipe]);
    EXPECT_EQ (answers.opened[pipe], nullptr);
}

TEST (MediaFileProbes, AFileThatStallsHoldsOneThreadHoweverOftenItIsAskedAbout)
{
    TempFolder temp;
    ASSERT_TRUE (temp["stalled.mp4"].replaceWithText ("x"));
    ASSERT_TRUE (temp["clip.mp4"].replaceWithText ("x"));
    const auto stalled = temp["stalled.mp4"].getFullPathName(), clip = temp["clip.mp4"].getFullPathName();

    auto gate = std::make_shared<StallGate>();
    auto stalledCalls = std::make_shared<std::atomic<int>> (0);

    {
        MediaFileProbes probes (stallingFileSystem (gate, stalledCalls));
        Answers answers (probes);

        for (int i = 0; i < 5; ++i)
        {
            probes.check (stalled);
            probes.check (clip);
            ASSERT_TRUE (runUntil ([&] { return answers.count[clip] == i + 1; })) << "an answer waited behind the stalled file";
        }

        EXPECT_EQ (answers.count[stalled], 0);
        EXPECT_EQ (*stalledCalls, 1);
        EXPECT_TRUE (probes.isAsking (stalled));
        EXPECT_FALSE (probes.lastKnown (stalled).has_value());

        // Letting go of the probes does not wait for the stalled call.
    }

    EXPECT_EQ (BackgroundJobs::threadsLeftBehind(), 1);

    // Its answer, should it come, goes nowhere: the probes have gone.
    gate->open();
    EXPECT_TRUE (waitOnThisThread ([] { return BackgroundJobs::threadsLeftBehind() == 0; }));
    pumpFor (100);
}

TEST (MediaFileProbes, AnAudioFileDeclaringARateNoRecordingHasCountsAsUnreadable)
{
    // Real recordings go up to 768 kHz; a header may say anything its 32 bits hold.
    struct Case { juce::uint32 rate; bool plays; };
    const Case cases[] = { { 44100, true }, { 192000, true }, { 768000, true }, { 100000000, false },
                           { 500000000, false }, { 1073741823, false }, { 2147483647, false }, { 0, false } };

    TempFolder temp;
    MediaFileProbes probes;
    Answers answers (probes);

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        const auto file = AudioFiles::writeWav (temp.folder.getChildFile ("rate-" + juce::String (c.rate) + ".wav"), { c.rate });
        ASSERT_TRUE (file.existsAsFile());

        // What the file's rate sizes, from its opening to its first blocks played: the
        // read-ahead (on the opening's thread) and the transport's resampling (on the message
        // thread) take no more than the read-ahead's fixed bound at any rate.
        const LargestAllocation largest;
        auto source = openThroughProbes (probes, answers, file);
        ASSERT_EQ (source != nullptr, c.plays);

        if (source != nullptr)
        {
            EXPECT_EQ (source->getFileSampleRate(), (double) c.rate);
            EXPECT_LE (source->getBufferBytes(), ReadAheadAudioSource::maxBufferBytes);
            EXPECT_NEAR (playThroughTransport (*source), 0.25f, 0.05f) << "it plays its quarter-scale level";
            EXPECT_GE (largest.anywhere(), source->getBufferBytes() / 2) << "the watch missed the read-ahead's buffer";
            source = nullptr;
        }

        EXPECT_LE (largest.onThisThread(), ReadAheadAudioSource::maxBufferBytes) << "on the message thread";
        EXPECT_LE (largest.anywhere(), ReadAheadAudioSource::maxBufferBytes);
    }
}

TEST (MediaFileProbes, AnAudioFileDeclaringChannelsOrSampleSizesNoRecordingHasCountsAsUnreadable)
{
    struct Case { juce::uint16 channels, bits; int frames; bool plays; };
    const Case cases[] = {
        { 1, 16, 4800, true }, { 2, 8, 4800, true }, { 2, 24, 4800, true }, { 2, 32, 4800, true },
        { 256, 16, 4800, true },
        // More channels than any recording has, up to frames wider than the framework's readers
        // can get through (which then spin for ever on a read).
        { 257, 16, 4800, false }, { 1441, 32, 64, false }, { 65535, 16, 16, false },
        // No channels, no bits, or more bits than a sample has.
        { 0, 16, 4800, false }, { 2, 0, 4800, false }, { 2, 64, 4800, false }, { 65535, 65535, 1, false },
        // Sizes the framework's WAV reader cannot turn into samples: it would hand back what its
        // block held before (noise at the start).
        { 2, 12, 4800, false }, { 2, 20, 4800, false }, { 1, 4, 4800, false },
    };

    TempFolder temp;
    MediaFileProbes probes;
    Answers answers (probes);

    for (auto& c : cases)
    {
        const auto name = juce::String (c.channels) + "x" + juce::String (c.bits);
        SCOPED_TRACE (name);
        const AudioFiles::WavHeader header { 48000, c.channels, c.bits };
        const auto file = AudioFiles::writeWav (temp.folder.getChildFile (name + ".wav"), header, c.frames);
        ASSERT_TRUE (file.existsAsFile());

        const LargestAllocation largest;
        auto source = openThroughProbes (probes, answers, file);
        ASSERT_EQ (source != nullptr, c.plays);

        if (source != nullptr)
        {
            EXPECT_NEAR (playThroughTransport (*source), 0.25f, 0.05f) << "it plays its quarter-scale level";
        }

        EXPECT_LE (largest.anywhere(), ReadAheadAudioSource::maxBufferBytes);
    }
}
