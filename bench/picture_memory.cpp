// What decoding a picture from outside costs in memory and time, and how soon a quit ends it.
//
// For each picture: how far this process's peak resident memory rose (VmHWM, reset between cases
// through /proc/self/clear_refs) and how long the decoding took, by the framework's own loader
// (as the video window read pictures before) and by PictureDecoder (as it reads them now). The
// pictures refused by their declared size go only through PictureDecoder: the framework's loader
// takes gigabytes on them or dies. Then as the video window reads, through PictureLoader: the
// peak for the largest picture allowed fitted to a full-HD window, and how long destroying the
// loader (what the quit does) takes while that picture is being decoded. No display needed.
//
//     build/release/bench/bench_picture_memory [folder for the pictures]

#include "bench/BenchHome.h"
#include "bench/BenchMemory.h"
#include "show/controller/PictureLoader.h"
#include "show/core/PictureDecoder.h"
#include "tests/support/core/PictureFiles.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace PF = velmora::test::PictureFiles;

namespace
{
    using bench::megabytes;
    using bench::resetPeak;
    using bench::statusKilobytes;

    double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

    /** Runs the decoding and prints the rise of the peak memory and the time it took. */
    void measure (const char* how, const juce::String& picture, const std::function<juce::String()>& decode)
    {
        resetPeak();
        const auto before = statusKilobytes ("VmRSS");
        const auto start = nowMs();
        const auto outcome = decode();
        const auto took = nowMs() - start;
        std::printf ("  %-44s %-22s peak +%7.1f MB  %7.0f ms  %s\n", picture.toRawUTF8(), how,
                     megabytes (statusKilobytes ("VmHWM") - before), took, outcome.toRawUTF8());
        std::fflush (stdout);
    }

    juce::String describe (const PictureDecoder::Result& result)
    {
        switch (result.outcome)
        {
            case PictureDecoder::Outcome::decoded:    return "decoded " + result.picture.getBounds().toString();
            case PictureDecoder::Outcome::unreadable: return "cannot be decoded";
            case PictureDecoder::Outcome::tooLarge:   return "refused: too large";
            case PictureDecoder::Outcome::stopped:    return "stopped";
        }

        return {};
    }

    struct Picture
    {
        const char* name;
        juce::File file;
        bool trusted;   // the framework's loader survives it
    };
}

int main (int argc, char* argv[])
{
    const BenchHome home ({});
    const juce::ScopedJuceInitialiser_GUI framework;
    auto folder = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                           : home.getFolder().getChildFile ("pictures");
    folder.createDirectory();

    if (! resetPeak())
    {
        std::printf ("cannot reset the peak memory through /proc/self/clear_refs\n");
        return 1;
    }

    std::printf ("making the pictures in %s ...\n", folder.getFullPathName().toRawUTF8());
    std::fflush (stdout);

    const auto orange = juce::Colour (0xFFF08020), blue = juce::Colour (0x802040E0);
    const auto small = PF::make (PF::Kind::png, 800, 600, orange, blue);
    const Picture pictures[] = {
        { "100 MP JPEG, 11600 x 8700", PF::write (folder, "100mp.jpg", PF::make (PF::Kind::jpeg, 11600, 8700, orange, blue)), true },
        { "100 MP PNG, 11600 x 8700", PF::write (folder, "100mp.png", PF::make (PF::Kind::png, 11600, 8700, orange, blue)), true },
        { "largest JPEG allowed, 16000 x 10000", PF::write (folder, "largest.jpg", PF::make (PF::Kind::jpeg, 16000, 10000, orange, blue)), true },
        { "largest PNG allowed, RGBA 16000 x 10000", PF::write (folder, "largest.png", PF::make (PF::Kind::pngWithAlpha, 16000, 10000, orange, blue)), true },
        { "PNG declaring 16000 x 10001 (refused)", PF::write (folder, "beyond.png", PF::withDeclaredSize (small, 16000, 10001)), false },
        { "PNG declaring 60000 x 60000 (refused)", PF::write (folder, "huge.png", PF::withDeclaredSize (small, 60000, 60000)), false },
        { "JPEG declaring 65500 x 65500 (refused)", PF::write (folder, "huge.jpg", PF::withDeclaredSize (PF::make (PF::Kind::jpeg, 800, 600, orange, blue), 65500, 65500)), false },
        { "PNG declaring 8000 x 8000, holding 800 x 600", PF::write (folder, "lies.png", PF::withDeclaredSize (small, 8000, 8000)), false },
    };

    for (auto& p : pictures)
    {
        if (! p.file.existsAsFile())
        {
            std::printf ("could not write %s\n", p.name);
            return 1;
        }
    }

    std::printf ("\nDecoding (%.1f MB resident before)\n", megabytes (statusKilobytes ("VmRSS")));

    for (auto& p : pictures)
    {
        if (p.trusted)
            measure ("framework's loader", p.name, [&]
            {
                const auto image = juce::ImageFileFormat::loadFrom (p.file);
                return image.isValid() ? "decoded " + image.getBounds().toString() : juce::String ("cannot be decoded");
            });

        measure ("PictureDecoder", p.name, [&] { return describe (PictureDecoder::decodeFile (p.file)); });
    }

    // As the video window reads: decoded, kept in the image cache, fitted to the window.
    const auto largest = pictures[3].file.getFullPathName();
    const juce::Rectangle<int> fullHd (1920, 1080);
    std::printf ("\nThrough PictureLoader, fitted to %s\n", fullHd.toString().toRawUTF8());

    measure ("PictureLoader", pictures[3].name, [&]
    {
        juce::Image shown;
        PictureLoader loader ([&] (const juce::String&, const juce::Image& picture) { shown = picture; });
        loader.load (largest, fullHd);

        while (loader.getLoadingPath().isNotEmpty())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        return "shown at " + shown.getBounds().toString();
    });
    juce::ImageCache::releaseUnusedImages();

    // What the quit waits for: the loader is destroyed while it decodes the largest picture.
    for (int run = 0; run < 3; ++run)
    {
        const auto before = statusKilobytes ("VmRSS");
        auto loader = std::make_unique<PictureLoader> ([] (const juce::String&, const juce::Image&) {});
        const auto start = nowMs();
        loader->load (largest, fullHd);

        while (statusKilobytes ("VmRSS") < before + 160 * 1024 && nowMs() - start < 30000.0)
            juce::Thread::sleep (1);

        const auto decodingFor = nowMs() - start;
        const auto during = statusKilobytes ("VmRSS");
        const auto stopStart = nowMs();
        loader.reset();
        std::printf ("  destroying the loader %5.0f ms into the decoding (%.1f MB resident) took %6.1f ms;"
                     " %.1f MB resident after\n", decodingFor, megabytes (during), nowMs() - stopStart,
                     megabytes (statusKilobytes ("VmRSS")));
    }

    return 0;
}
