// How long an event's media takes to start: from the refresh that loads the event's media
// (MainComponent::loadEventMedia) to its first audible audio block and to its first painted video
// frame. Targets: audio under 50 ms, video under 150 ms.
//
// Needs a display (run it under xvfb-run) and gst-launch-1.0. A thread stands in for the sound
// card: it pulls 512-sample blocks at 44.1 kHz in real time, as an audio device would, so a
// start includes the wait for the device's next block.
//
//     xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/bench_media_start

#include "bench/BenchSupport.h"
#include "show/controller/MainComponent.h"
#include "show/controller/OrvVideoWindow.h"
#include "show/core/SettingsKeys.h"
#include "show/core/SettingsStore.h"
#include "tests/support/controller/MainComponentProbe.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

using bench::nowMs;
using bench::Stats;

namespace
{
    constexpr int blockSize = 512;
    constexpr double sampleRate = 44100.0;
    constexpr int runs = 30;

    void pumpUntil (const std::function<bool()>& done, double timeoutMs)
    {
        const auto deadline = nowMs() + timeoutMs;

        while (! done() && nowMs() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    juce::File makeTone (const juce::File& folder, const juce::String& name, float level)
    {
        auto file = folder.getChildFile (name);
        juce::AudioBuffer<float> tone (2, (int) (sampleRate * 3));

        for (int i = 0; i < tone.getNumSamples(); ++i)
            for (int c = 0; c < 2; ++c)
                tone.setSample (c, i, level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / sampleRate));

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (file), sampleRate, 2, 16, {}, 0));
        writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
        return file;
    }

    juce::File makeVideo (const juce::File& folder, const juce::String& name, const juce::String& colour)
    {
        auto file = folder.getChildFile (name);
        juce::ChildProcess process;
        process.start (juce::StringArray { "gst-launch-1.0", "-q", "videotestsrc", "pattern=solid-color",
                                           "foreground-color=" + colour, "num-buffers=250",
                                           "!", "video/x-raw,width=1280,height=720,framerate=25/1",
                                           "!", "jpegenc", "!", "avimux",
                                           "!", "filesink", "location=" + file.getFullPathName() }, 0);
        process.waitForProcessToFinish (60000);
        return file;
    }

    /** Pulls the controller's audio in real time, like a sound card, and notes when the first
        audible block after a mark arrives.
    */
    class PullingDevice
    {
    public:
        explicit PullingDevice (MainComponent& source) : controller (source)
        {
            controller.prepareToPlay (blockSize, sampleRate);
            thread = std::thread ([this] { run(); });
        }

        ~PullingDevice()
        {
            running = false;
            thread.join();
        }

        void mark()                { firstAudibleMs = -1.0; watching = true; }
        double firstAudible() const { return firstAudibleMs; }

    private:
        void run()
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            const double period = 1000.0 * blockSize / sampleRate;
            auto next = nowMs();

            while (running)
            {
                buffer.clear();
                juce::AudioSourceChannelInfo info (buffer);
                controller.getNextAudioBlock (info);

                if (watching && buffer.getMagnitude (0, 0, blockSize) > 0.01f)
                {
                    firstAudibleMs = nowMs();
                    watching = false;
                }

                next += period;
                const auto wait = next - nowMs();

                if (wait > 0)
                    std::this_thread::sleep_for (std::chrono::microseconds ((int) (wait * 1000)));
            }
        }

        MainComponent& controller;
        std::thread thread;
        std::atomic<bool> running { true }, watching { false };
        std::atomic<double> firstAudibleMs { -1.0 };
    };
}

int main()
{
    const bench::GuiBench guiBench;

    if (! guiBench.hasDisplay())
        return 1;

    int exitCode = 0;
    {
        const auto folder = guiBench.makeMediaFolder();
        const auto toneA = makeTone (folder, "a.wav", 0.5f);
        const auto toneB = makeTone (folder, "b.wav", 0.5f);
        const auto videoA = makeVideo (folder, "a.avi", "0xFFE01010");
        const auto videoB = makeVideo (folder, "b.avi", "0xFF1010E0");

        if (! videoA.existsAsFile() || ! videoB.existsAsFile())
        {
            std::printf ("gst-launch-1.0 could not make the test videos.\n");
            return 1;
        }

        bench::ShownController shown;
        auto& controller = shown.controller;
        auto& probe = *shown.probe;
        controller->shutdownAudio();   // the pulling thread below is the audio device

        probe.setEvents (bench::mediaEvents ({ toneA, toneB, videoA, videoB }, 10));

        auto& video = MainComponentProbe::videoComponentOf (probe.videoWindow());

        // A show starts some time after the program: give the start-up's background work (the
        // GStreamer plug-ins) the moment it has then.
        pumpUntil ([] { return false; }, 2000);
        Stats audioStart, videoStart, videoAfterAudio, audioAfterVideo, loadCall;
        double coldAudio = -1.0, coldVideo = -1.0;

        {
            PullingDevice device (*controller);

            auto startAudio = [&] (int index)
            {
                device.mark();
                const auto t0 = nowMs();
                controller->loadEventMedia (index);
                loadCall.values.push_back (nowMs() - t0);
                pumpUntil ([&] { return device.firstAudible() > 0.0; }, 2000);
                return device.firstAudible() > 0.0 ? device.firstAudible() - t0 : -1.0;
            };

            auto startVideo = [&] (int index)
            {
                const auto paintedBefore = video.getPaintedFrameCount();
                const auto t0 = nowMs();
                controller->loadEventMedia (index);
                pumpUntil ([&] { return video.getPaintedFrameCount() > paintedBefore; }, 5000);
                const auto t1 = nowMs();
                return video.getPaintedFrameCount() > paintedBefore ? t1 - t0 : -1.0;
            };

            coldAudio = startAudio (0);
            coldVideo = startVideo (2);

            for (int i = 0; i < runs; ++i)
            {
                audioStart.values.push_back (startAudio (i % 2));
                juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
            }

            for (int i = 0; i < runs; ++i)
            {
                videoStart.values.push_back (startVideo (2 + i % 2));
                juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
            }

            // The common show steps: an audio cue after a video cue, and the other way round.
            for (int i = 0; i < runs; ++i)
            {
                audioAfterVideo.values.push_back (startAudio (i % 2));
                juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
                videoAfterAudio.values.push_back (startVideo (2 + i % 2));
                juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
            }

            controller->setAudioTransportState (0);
        }

        std::printf ("Media start latency (event start -> first audible block / first painted frame)\n");
        std::printf ("%-28s %.1f ms\n", "first audio start (cold)", coldAudio);
        std::printf ("%-28s %.1f ms\n", "first video start (cold)", coldVideo);
        audioStart.print ("audio start", 50.0);
        videoStart.print ("video start (1280x720 MJPEG)", 150.0);
        videoAfterAudio.print ("video after audio", 150.0);
        audioAfterVideo.print ("audio after video", 50.0);
        loadCall.print ("  audio load call itself", 50.0);

    }

    return exitCode;
}
