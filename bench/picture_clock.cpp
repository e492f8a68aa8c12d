// How late the show clock's ticks come while picture events follow each other every 2 s: 24-
// megapixel JPEGs (6000x4000, photographs' detail, several MB each) and 4K PNGs (3840x2160), each
// event its own file, in a 640x360 video window (or a full-screen one). Target: no tick later
// than 50 ms. Also prints how long after its event's tick each picture showed (that one may take
// its time: the clock must not), and how long each file takes to decode, which is what a tick
// waited while pictures were decoded on the message thread.
//
// Needs a display (run it under xvfb-run).
//
//     xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/bench_picture_clock [seconds=70] [fullscreen]

#include "bench/BenchSupport.h"
#include "show/controller/MainComponent.h"
#include "show/controller/OrvVideoWindow.h"
#include "show/core/Commands.h"
#include "tests/support/controller/MainComponentProbe.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using bench::nowMs;
using bench::Stats;

namespace
{
    constexpr int eventSeconds = 2;

    /** A picture with a photograph's fine detail (gradients under noise), so that it compresses
        as a camera's does.
    */
    juce::Image makePicture (int width, int height, juce::uint32 seed)
    {
        juce::Image picture (juce::Image::RGB, width, height, false);
        juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::writeOnly);
        juce::Random random ((juce::int64) seed);

        for (int y = 0; y < height; ++y)
        {
            auto* row = pixels.getLinePointer (y);

            for (int x = 0; x < width; ++x)
            {
                auto* p = row + x * pixels.pixelStride;
                const auto noise = random.nextInt (64);
                p[0] = (juce::uint8) ((x * 191 / width + noise + (int) seed * 40) & 0xFF);
                p[1] = (juce::uint8) ((y * 191 / height + noise) & 0xFF);
                p[2] = (juce::uint8) (((x + y) * 127 / (width + height) + noise) & 0xFF);
            }
        }

        return picture;
    }

    juce::File writePicture (const juce::File& file, const juce::Image& picture, juce::ImageFileFormat& format)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);
        return out.openedOk() && format.writeImageToStream (picture, out) ? file : juce::File();
    }
}

int main (int argc, char* argv[])
{
    const int runSeconds = argc > 1 ? juce::jmax (10, std::atoi (argv[1])) : 70;
    const bool fullScreen = argc > 2 && std::strcmp (argv[2], "fullscreen") == 0;

    const bench::GuiBench guiBench;

    if (! guiBench.hasDisplay())
        return 1;

    int exitCode = 0;
    {
        const auto folder = guiBench.makeMediaFolder();
        std::printf ("making the test pictures...\n");
        std::fflush (stdout);

        juce::JPEGImageFormat jpeg;
        jpeg.setQuality (0.92f);
        juce::PNGImageFormat png;
        juce::Array<juce::File> files;
        Stats jpegDecode, pngDecode, paint, release;

        for (juce::uint32 i = 0; i < 4; ++i)
            files.add (writePicture (folder.getChildFile ("camera-" + juce::String (i) + ".jpg"), makePicture (6000, 4000, i), jpeg));

        for (juce::uint32 i = 0; i < 2; ++i)
            files.add (writePicture (folder.getChildFile ("screen-" + juce::String (i) + ".png"), makePicture (3840, 2160, i), png));

        for (auto& file : files)
        {
            if (! file.existsAsFile())
            {
                std::printf ("could not write the test pictures.\n");
                return 1;
            }

            auto start = nowMs();
            auto decoded = juce::ImageFileFormat::loadFrom (file);
            (file.hasFileExtension ("jpg") ? jpegDecode : pngDecode).values.push_back (nowMs() - start);

            // What the message thread does with it: paint it into the window, let it go.
            juce::Image window (juce::Image::ARGB, fullScreen ? 1920 : 640, fullScreen ? 1080 : 360, true);
            start = nowMs();
            {
                juce::Graphics g (window);
                g.drawImage (decoded, window.getBounds().toFloat(), juce::RectanglePlacement::centred);
            }
            paint.values.push_back (nowMs() - start);
            start = nowMs();
            decoded = juce::Image();
            release.values.push_back (nowMs() - start);
            std::printf ("  %s: %.1f MB\n", file.getFileName().toRawUTF8(), (double) file.getSize() / 1.0e6);
        }

        // Events in turn JPEG, PNG, JPEG, JPEG, PNG, JPEG, ...: a file comes back every 12 s, long
        // after the image cache has let it go, so that each event reads its picture anew.
        juce::Array<juce::File> show;
        const int order[] = { 0, 4, 1, 2, 5, 3 };

        for (int i = 0; i * eventSeconds < runSeconds + 10; ++i)
            show.add (files[order[i % 6]]);

        bench::ShownController shown;
        auto& controller = shown.controller;
        auto& probe = *shown.probe;
        probe.setEvents (bench::mediaEvents (show, eventSeconds));

        auto& picture = MainComponentProbe::imageComponentOf (probe.videoWindow());
        auto* mm = juce::MessageManager::getInstance();

        if (fullScreen)
        {
            controller->loadEventMedia (0);
            probe.videoWindow().toggleFullScreen();
            controller->handleCommand (Commands::stop);
        }

        mm->runDispatchLoopUntil (2000);

        Stats pictureShown, loopStep;
        const auto origin = nowMs();
        controller->handleCommand (Commands::play);

        bench::TickFollower ticks (probe, origin);
        auto stepStart = nowMs();
        juce::String shownPicture = picture.getComponentID();
        double eventStartedAt = origin;

        while (nowMs() - origin < runSeconds * 1000.0 + 500.0)
        {
            mm->runDispatchLoopUntil (1);
            const auto now = nowMs();
            loopStep.values.push_back (now - stepStart);

            if (now - stepStart >= 40.0)
                std::printf ("  the message loop was held %.1f ms, %.0f ms after the event's tick\n",
                             now - stepStart, stepStart - eventStartedAt);

            stepStart = now;

            if (ticks.note (now) && probe.elapsedSeconds() % eventSeconds == 0)
                eventStartedAt = origin + ticks.ticksSeen * 1000.0;

            if (picture.getComponentID() != shownPicture && picture.isVisible())
            {
                shownPicture = picture.getComponentID();
                pictureShown.values.push_back (now - eventStartedAt);
            }
        }

        controller->handleCommand (Commands::stop);

        std::printf ("Show clock while picture events follow each other every %d s (%d s, %s window)\n",
                     eventSeconds, runSeconds, fullScreen ? "full-screen" : "640x360");
        const bool met = bench::printTickLateness ("tick lateness", ticks.lateness);
        pictureShown.print ("  picture shown after its tick");
        jpegDecode.print ("  decoding a 24 MP JPEG takes");
        pngDecode.print ("  decoding a 4K PNG takes");
        paint.print ("  painting one into the window takes");
        release.print ("  letting one go takes");
        loopStep.print ("message loop step (1 ms asked)");

        if (! met)
            exitCode = 1;
    }

    return exitCode;
}
