// The tests' sound output, opened through ALSA as programs open a card: the framework's ALSA code
// (blocking, its audio thread waiting in snd_pcm_wait), and a writer that opens it non-blocking and
// waits in poll itself. The test programs' ALSA_CONFIG_PATH makes it the default device.

#include <gtest/gtest.h>

#include <juce_audio_devices/juce_audio_devices.h>

#include "tests/support/core/TestHome.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <pthread.h>

using namespace velmora::test;

namespace
{
    double secondsSince (std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    double threadCpuSeconds()
    {
        timespec used {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &used);
        return (double) used.tv_sec + (double) used.tv_nsec / 1e9;
    }

    /** The default device, opened for playback in the given mode and set up for 16-bit stereo
        in periods, with playback starting once a period is written (as the framework does).
    */
    struct DefaultOutput
    {
        DefaultOutput (int mode, unsigned int rate, snd_pcm_uframes_t period, unsigned int periods)
        {
            opened = snd_pcm_open (&pcm, "default", SND_PCM_STREAM_PLAYBACK, mode);

            if (opened < 0)
                return;

            snd_pcm_hw_params_t* hardware = nullptr;
            snd_pcm_hw_params_alloca (&hardware);
            snd_pcm_sw_params_t* software = nullptr;
            snd_pcm_sw_params_alloca (&software);

            if ((opened = snd_pcm_hw_params_any (pcm, hardware)) < 0
                || (opened = snd_pcm_hw_params_set_access (pcm, hardware, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0
                || (opened = snd_pcm_hw_params_set_format (pcm, hardware, SND_PCM_FORMAT_S16_LE)) < 0
                || (opened = snd_pcm_hw_params_set_channels (pcm, hardware, 2)) < 0
                || (opened = snd_pcm_hw_params_set_rate (pcm, hardware, rate, 0)) < 0
                || (opened = snd_pcm_hw_params_set_period_size (pcm, hardware, period, 0)) < 0
                || (opened = snd_pcm_hw_params_set_periods (pcm, hardware, periods, 0)) < 0
                || (opened = snd_pcm_hw_params (pcm, hardware)) < 0
                || (opened = snd_pcm_sw_params_current (pcm, software)) < 0
                || (opened = snd_pcm_sw_params_set_start_threshold (pcm, software, period)) < 0
                || (opened = snd_pcm_sw_params (pcm, software)) < 0
                || (opened = snd_pcm_prepare (pcm)) < 0)
                return;

            silence.assign (period * periods * 2, 0);
        }

        ~DefaultOutput()
        {
            if (pcm != nullptr)
                snd_pcm_close (pcm);
        }

        snd_pcm_sframes_t write (snd_pcm_uframes_t frames)
        {
            return snd_pcm_writei (pcm, silence.data(), frames);
        }

        snd_pcm_t* pcm = nullptr;
        int opened = 0;
        std::vector<short> silence;
    };

    /** Counts what the framework's audio thread asks for, and what the thread costs. */
    struct CountingCallback : public juce::AudioIODeviceCallback
    {
        void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs,
                                               int numSamples, const juce::AudioIODeviceCallbackContext&) override
        {
            for (int i = 0; i < numOutputs; ++i)
                juce::FloatVectorOperations::clear (outputs[i], numSamples);

            if (frames.load() == 0)
            {
                firstCall = std::chrono::steady_clock::now();
                cpuAtFirstCall = threadCpuSeconds();
            }

            cpuUsed = threadCpuSeconds() - cpuAtFirstCall;
            frames += numSamples;
        }

        void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
        void audioDeviceStopped() override {}

        std::atomic<std::int64_t> frames { 0 };
        std::chrono::steady_clock::time_point firstCall;
        double cpuAtFirstCall = 0;
        std::atomic<double> cpuUsed { 0 };
    };

    void ignoreSignal (int) {}
}

TEST (PacedNullOutput, TheFrameworksAudioThreadWaitsForItAsForACard)
{
    juce::AudioDeviceManager manager;
    const auto error = manager.initialise (0, 2, nullptr, true);
    ASSERT_TRUE (error.isEmpty()) << error;
    auto* device = manager.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getTypeName(), juce::String ("ALSA"));

    const auto rate = device->getCurrentSampleRate();
    const auto block = device->getCurrentBufferSizeSamples();

    CountingCallback callback;
    manager.addAudioCallback (&callback);
    const bool played = runUntil ([&] { return (double) callback.frames.load() >= rate; }, 30000);
    manager.removeAudioCallback (&callback);

    ASSERT_TRUE (played) << callback.frames.load() << " frames in 30 s";
    const auto frames = (double) callback.frames.load();
    const auto elapsed = secondsSince (callback.firstCall);

    // Held to the pace of the sample rate: never more than a second's sound a second, beyond the
    // buffer it filled at the start (four blocks) and the block in hand. A device that takes
    // sound at once would give millions of frames.
    EXPECT_LE (frames, rate * elapsed + 6 * block) << elapsed << " s";

    // Waiting between blocks, not spinning: the audio thread uses the processor for a small part
    // of the time. (Load can only lower this share.)
    EXPECT_LT (callback.cpuUsed.load(), 0.2 * elapsed) << "the audio thread used " << callback.cpuUsed.load()
                                                        << " s of processor time in " << elapsed << " s";
    manager.closeAudioDevice();
}

// A signal interrupts a write that waits for the device. A sound output that passed the sound
// on through a pipe was left with part of a block after such a write and aborted the program.
TEST (PacedNullOutput, ASignalStormWhilePlayingAbortsNothingAndLosesNothing)
{
    const int signalNumber = SIGRTMIN + 5;
    struct sigaction handler {}, previous {};
    handler.sa_handler = ignoreSignal;   // no SA_RESTART: every wait is cut short
    sigemptyset (&handler.sa_mask);
    ASSERT_EQ (sigaction (signalNumber, &handler, &previous), 0);

    constexpr unsigned int rate = 44100;
    constexpr snd_pcm_uframes_t period = 441;
    constexpr int blocks = 100;   // a second, long enough for a pipe to be full

    // Opened three times, as a test program opens it again and again.
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        DefaultOutput output (0, rate, period, 4);
        ASSERT_GE (output.opened, 0) << snd_strerror (output.opened);

        std::vector<snd_pcm_sframes_t> written;
        int drained = 1;
        std::atomic<bool> done { false };
        const auto start = std::chrono::steady_clock::now();

        std::thread writer ([&]
        {
            for (int i = 0; i < blocks; ++i)
                written.push_back (output.write (period));

            drained = snd_pcm_drain (output.pcm);
            done = true;
        });

        int sent = 0;

        while (! done)
        {
            pthread_kill (writer.native_handle(), signalNumber);
            ++sent;
            std::this_thread::sleep_for (std::chrono::microseconds (100));
        }

        writer.join();
        const auto elapsed = secondsSince (start);

        EXPECT_GT (sent, 100);

        for (size_t i = 0; i < written.size(); ++i)
            EXPECT_EQ (written[i], (snd_pcm_sframes_t) period) << "block " << i << ": " << snd_strerror ((int) written[i]);

        EXPECT_EQ (drained, 0) << snd_strerror (drained);
        // A drain returns once everything written has been played, at the pace of the rate.
        EXPECT_GE (elapsed, (double) (blocks * period) / rate);
        EXPECT_EQ (snd_pcm_state (output.pcm), SND_PCM_STATE_SETUP);
    }

    sigaction (signalNumber, &previous, nullptr);
}

// A non-blocking writer writes until the device is full and then waits in poll: each wake must
// come with room for at least a period, or the writer's thread would spin.
TEST (PacedNullOutput, ANonBlockingWriterIsWokenByPollOnlyWhenThereIsRoom)
{
    constexpr unsigned int rate = 48000;
    constexpr snd_pcm_uframes_t period = 480;
    constexpr snd_pcm_uframes_t total = rate / 2;

    DefaultOutput output (SND_PCM_NONBLOCK, rate, period, 4);
    ASSERT_GE (output.opened, 0) << snd_strerror (output.opened);

    const auto start = std::chrono::steady_clock::now();
    snd_pcm_uframes_t written = 0;
    int wakes = 0, emptyWakes = 0;

    const int count = snd_pcm_poll_descriptors_count (output.pcm);
    ASSERT_GT (count, 0);
    std::vector<pollfd> descriptors ((size_t) count);
    ASSERT_EQ (snd_pcm_poll_descriptors (output.pcm, descriptors.data(), (unsigned int) count), count);

    while (written < total)
    {
        const auto result = output.write (period);

        if (result > 0)
        {
            written += (snd_pcm_uframes_t) result;
            continue;
        }

        ASSERT_EQ (result, -EAGAIN) << snd_strerror ((int) result);
        ASSERT_EQ (snd_pcm_state (output.pcm), SND_PCM_STATE_RUNNING);

        ASSERT_GT (poll (descriptors.data(), (nfds_t) count, 5000), 0) << "no wake in 5 s";
        ++wakes;
        unsigned short events = 0;
        ASSERT_EQ (snd_pcm_poll_descriptors_revents (output.pcm, descriptors.data(), (unsigned int) count, &events), 0);

        if ((events & POLLOUT) == 0)
        {
            ++emptyWakes;
            continue;
        }

        EXPECT_GE (snd_pcm_avail_update (output.pcm), (snd_pcm_sframes_t) period);
    }

    // Taken at the pace of the rate, beyond the buffer filled at the start; one wake a period at
    // most, and hardly one for nothing.
    EXPECT_GE (secondsSince (start), (double) (total - 4 * period) / rate);
    EXPECT_LE (wakes, (int) (total / period) + 5);
    EXPECT_LE (emptyWakes, 5);
}

// A card that is not fed in time stops with an underrun; under load that would be a test's
// failure. This device waits for the program, and then plays on at its pace: it does not rush
// through what comes next to make up for the time it waited.
TEST (PacedNullOutput, AWriterThatFallsBehindGoesOnAtThePaceWithoutAnUnderrun)
{
    constexpr unsigned int rate = 44100;
    constexpr snd_pcm_uframes_t period = 441;
    DefaultOutput output (0, rate, period, 4);
    ASSERT_GE (output.opened, 0) << snd_strerror (output.opened);

    ASSERT_EQ (output.write (2 * period), (snd_pcm_sframes_t) (2 * period));
    ASSERT_EQ (snd_pcm_state (output.pcm), SND_PCM_STATE_RUNNING);

    // The writer is held up for four times the buffer's length: the stimulus, not a wait.
    std::this_thread::sleep_for (std::chrono::milliseconds (160));

    EXPECT_EQ (snd_pcm_avail_update (output.pcm), (snd_pcm_sframes_t) (4 * period));
    EXPECT_EQ (snd_pcm_state (output.pcm), SND_PCM_STATE_RUNNING);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ (output.write (4 * period), (snd_pcm_sframes_t) (4 * period));
    EXPECT_EQ (snd_pcm_state (output.pcm), SND_PCM_STATE_RUNNING);
    EXPECT_EQ (snd_pcm_drain (output.pcm), 0);
    EXPECT_GE (secondsSince (start), (double) (4 * period) / rate);
}
