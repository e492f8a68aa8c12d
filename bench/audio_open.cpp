// How long an audio event's file takes to open on the message thread (the show clock's thread):
// MainComponent::loadEventMedia for an event whose audio file is not loaded yet, which asks the
// framework for a reader of the file. Files: a long MP3 written without a length header (the
// reader must walk it to learn its length) and a long WAV. Each is opened several times, another
// file in between, so that each open is a first open. A slow disk adds its latency to each of
// the reads counted below (the opening's reads of the file: how many, and how many bytes).
//
// Needs a display (run it under xvfb-run) and gst-launch-1.0 with the lame encoder.
//
//     xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/bench_audio_open [minutes=30]

#include "bench/BenchSupport.h"
#include "show/controller/MainComponent.h"
#include "show/core/Commands.h"
#include "tests/support/controller/MainComponentProbe.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdio>
#include <cstdlib>

using bench::nowMs;
using bench::Stats;

namespace
{
    bool run (const juce::StringArray& command)
    {
        juce::ChildProcess process;
        return process.start (command, 0) && process.waitForProcessToFinish (600000) && process.getExitCode() == 0;
    }

    juce::File makeAudio (const juce::File& folder, const juce::String& name, int minutes, const juce::StringArray& encoding)
    {
        auto file = folder.getChildFile (name);
        juce::StringArray command { "gst-launch-1.0", "-q", "audiotestsrc", "wave=pink-noise", "samplesperbuffer=4410",
                                    "num-buffers=" + juce::String (minutes * 60 * 10), "!",
                                    "audio/x-raw,rate=44100,channels=2,format=S16LE", "!" };
        command.addArray (encoding);
        command.addArray ({ "!", "filesink", "location=" + file.getFullPathName() });
        return run (command) ? file : juce::File();
    }

    /** Counts what a reader reads from its file. */
    struct CountingStream : public juce::InputStream
    {
        explicit CountingStream (std::unique_ptr<juce::InputStream> s) : source (std::move (s)) {}
        juce::int64 getTotalLength() override { return source->getTotalLength(); }
        bool isExhausted() override { return source->isExhausted(); }
        int read (void* dest, int bytes) override { ++reads; const auto n = source->read (dest, bytes); bytesRead += n; return n; }
        juce::int64 getPosition() override { return source->getPosition(); }
        bool setPosition (juce::int64 p) override { return source->setPosition (p); }

        std::unique_ptr<juce::InputStream> source;
        static inline juce::int64 reads = 0, bytesRead = 0;
    };
}

int main (int argc, char* argv[])
{
    const int minutes = argc > 1 ? juce::jmax (1, std::atoi (argv[1])) : 30;
    const bench::GuiBench guiBench;

    if (! guiBench.hasDisplay())
        return 1;

    const auto folder = guiBench.makeMediaFolder();
    std::printf ("making %d-minute test files...\n", minutes);
    std::fflush (stdout);

    // lamemp3enc writes bare frames: no Xing or VBRI header tells the length.
    const auto mp3 = makeAudio (folder, "no-length-header.mp3", minutes, { "lamemp3enc", "target=bitrate", "bitrate=192", "cbr=true" });
    const auto wav = makeAudio (folder, "long.wav", minutes, { "wavenc" });

    if (! mp3.existsAsFile() || ! wav.existsAsFile())
    {
        std::printf ("gst-launch-1.0 could not make the test files.\n");
        return 1;
    }

    {
        bench::ShownController shown;
        auto& probe = *shown.probe;
        probe.setEvents (bench::mediaEvents ({ mp3, wav }, 60));

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();

        for (auto& file : { mp3, wav })
        {
            const auto index = file == mp3 ? 0 : 1;
            Stats call;

            for (int i = 0; i < 5; ++i)
            {
                // The other file first, so that this one opens anew.
                shown.controller->loadEventMedia (1 - index);
                const auto start = nowMs();
                shown.controller->loadEventMedia (index);
                call.values.push_back (nowMs() - start);
            }

            CountingStream::reads = CountingStream::bytesRead = 0;
            std::unique_ptr<juce::AudioFormatReader> reader (
                formats.createReaderFor (std::make_unique<CountingStream> (file.createInputStream())));

            std::printf ("%s (%.1f MB, %d min)\n", file.getFileName().toRawUTF8(),
                         (double) file.getSize() / 1.0e6, minutes);
            call.print ("  opening on the message thread", 50.0);
            std::printf ("  the opening reads the file %lld times, %.2f MB; reader: %s, %.1f s long\n",
                         (long long) CountingStream::reads, (double) CountingStream::bytesRead / 1.0e6,
                         reader != nullptr ? reader->getFormatName().toRawUTF8() : "none",
                         reader != nullptr ? (double) reader->lengthInSamples / reader->sampleRate : 0.0);
        }

        shown.controller->handleCommand (Commands::stop);
    }

    return 0;
}
