// What a JPEG of several scans (a progressive one) costs to decode, and how soon a stop ends the
// reading of its scans.
//
// For each picture: how far this process's peak resident memory rose while PictureDecoder read
// it (VmHWM, reset before each through /proc/self/clear_refs) and how long it took to decide,
// which is the time to show the picture, or the background in its place: a progressive picture
// of 156 megapixels (12000 x 13000), the largest progressive one allowed, and one of 8000 x 8000
// as the JPEG library writes it (10 scans), with empty scans added up to the most allowed, and
// with 20,000 of them (a few bytes each, every one passing over every block of the picture's
// brightness). Then, for the last two, the time from a stop asked for while the scans are read
// to the moment the decoder sees it, and to the end of the decoding. No display needed.
//
//     build/test/bench/bench_progressive_jpeg [folder for the pictures]

#include "bench/BenchHome.h"
#include "bench/BenchMemory.h"
#include "show/core/PictureDecoder.h"
#include "tests/support/core/PictureFiles.h"

#include <atomic>
#include <cstdio>
#include <thread>

namespace PF = velmora::test::PictureFiles;

namespace
{
    double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

    const char* describe (PictureDecoder::Outcome outcome)
    {
        switch (outcome)
        {
            case PictureDecoder::Outcome::decoded:    return "decoded";
            case PictureDecoder::Outcome::unreadable: return "cannot be decoded";
            case PictureDecoder::Outcome::tooLarge:   return "refused: too large";
            case PictureDecoder::Outcome::stopped:    return "stopped";
        }

        return "?";
    }

    /** Decodes the file, printing the rise of the peak memory and the time taken; returns the time. */
    double measure (const char* name, const juce::File& file)
    {
        bench::resetPeak();
        const auto before = bench::statusKilobytes ("VmRSS");
        const auto start = nowMs();
        const auto outcome = PictureDecoder::decodeFile (file).outcome;
        const auto took = nowMs() - start;
        std::printf ("  %-46s %5.1f MB file  peak +%7.1f MB  %8.0f ms  %s\n", name, (double) file.getSize() / 1048576.0,
                     bench::megabytes (bench::statusKilobytes ("VmHWM") - before), took, describe (outcome));
        std::fflush (stdout);
        return took;
    }

    /** Decodes the file on a thread, asks it to stop after that long, and prints when the
        decoder saw the stop (its stop check answered yes) and when the decoding ended, its
        memory let go.
    */
    void measureStop (const char* name, const juce::File& file, double afterMs)
    {
        std::atomic<bool> stop { false }, ended { false };
        PictureDecoder::Outcome outcome = PictureDecoder::Outcome::unreadable;
        double seenAt = 0.0, endedAt = 0.0;

        std::thread decoding ([&]
        {
            outcome = PictureDecoder::decodeFile (file, [&]
            {
                if (stop && seenAt == 0.0)
                    seenAt = nowMs();

                return stop.load();
            }).outcome;

            endedAt = nowMs();
            ended = true;
        });

        const auto start = nowMs();

        while (! ended && nowMs() - start < afterMs)
            juce::Thread::sleep (1);

        const auto askedAt = nowMs();
        const bool endedBefore = ended;
        stop = true;
        decoding.join();

        if (endedBefore)
            std::printf ("  %-46s ended before the stop, %5.0f ms in (%s)\n", name, endedAt - start, describe (outcome));
        else
            std::printf ("  %-46s stop asked %5.0f ms in: seen %6.2f ms later, ended %6.2f ms later (%s)\n", name,
                         askedAt - start, seenAt - askedAt, endedAt - askedAt, describe (outcome));

        std::fflush (stdout);
    }
}

int main (int argc, char* argv[])
{
    const BenchHome home ({});
    auto folder = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                           : home.getFolder().getChildFile ("pictures");
    folder.createDirectory();

    if (! bench::resetPeak())
    {
        std::printf ("cannot reset the peak memory through /proc/self/clear_refs\n");
        return 1;
    }

    std::printf ("making the pictures in %s ...\n", folder.getFullPathName().toRawUTF8());
    std::fflush (stdout);

    const auto orange = juce::Colour (0xFFF08020), blue = juce::Colour (0xFF2040E0);
    const auto square = PF::make (PF::Kind::jpegProgressive, 8000, 8000, orange, blue);
    const auto mostScans = PictureDecoder::maxJpegScans;

    struct Picture
    {
        const char* name;
        juce::File file;
    };

    const Picture pictures[] = {
        { "progressive 12000 x 13000 (156 MP)", PF::write (folder, "156mp.jpg", PF::make (PF::Kind::jpegProgressive, 12000, 13000, orange, blue)) },
        { "largest progressive allowed, 16000 x 6656", PF::write (folder, "largest.jpg", PF::make (PF::Kind::jpegProgressive, 16000, 6656, orange, blue)) },
        { "progressive 8000 x 8000, 10 scans", PF::write (folder, "8000.jpg", square) },
        { "the same, the most scans allowed", PF::write (folder, "8000-most.jpg", PF::withScanCount (square, mostScans)) },
        { "the same, 20,000 scans", PF::write (folder, "8000-20000.jpg", PF::withScanCount (square, 20'000)) },
    };

    for (auto& p : pictures)
    {
        if (p.file.getSize() == 0)
        {
            std::printf ("could not write %s\n", p.name);
            return 1;
        }
    }

    std::printf ("\nDecoding (%.1f MB resident before; the most scans allowed: %d)\n",
                 bench::megabytes (bench::statusKilobytes ("VmRSS")), mostScans);

    double decodingMs[5] = {};

    for (size_t i = 0; i < std::size (pictures); ++i)
        decodingMs[i] = measure (pictures[i].name, pictures[i].file);

    std::printf ("\nA stop asked for while the scans are read\n");

    for (size_t i : { 3u, 4u })
        for (const double share : { 0.25, 0.5, 0.75 })
            measureStop (pictures[i].name, pictures[i].file, decodingMs[i] * share);

    return 0;
}
