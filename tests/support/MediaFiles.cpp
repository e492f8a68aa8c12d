/*
 * Builds test media on disk while the tests run: a fresh folder under the test home, WAV tones
 * written through JUCE's WAV writer, one-colour PNG images, Motion-JPEG AVI files made by running
 * gst-launch-1.0 as a child process, a text file and a named pipe. Every maker but makeJunk first
 * deletes any file of the same name, so nothing left from an earlier run is taken for a new file.
 * The PNG and AVI makers return an empty File when making fails; the others return the path in any
 * case.
 */
#include "tests/support/MediaFiles.h"

#include "tests/support/core/TestHome.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>

#include <sys/stat.h>

namespace velmora::test::MediaFiles
{

juce::File makeFolder()
{
    auto folder = getTestHome().getChildFile ("media");
    // Deleting and recreating empties out media left in the test home by an earlier run.
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

juce::File makeToneWav (const juce::File& folder, const juce::String& name, float level,
                        double seconds, double sampleRate, int channels)
{
    auto file = folder.getChildFile (name);
    file.deleteFile();

    // The sample count is truncated: 2.0 s at 44100 Hz gives 88200 samples, and a span shorter
    // than one sample gives an empty buffer.
    const auto length = (int) (seconds * sampleRate);
    juce::AudioBuffer<float> tone (channels, length);

    for (int i = 0; i < length; ++i)
    {
        // A 440 Hz sine whose peak is level; sample 0 is always 0, and every channel gets the same
        // value.
        const auto value = level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / sampleRate);

        for (int c = 0; c < channels; ++c)
            tone.setSample (c, i, value);
    }

    juce::WavAudioFormat wav;
    // A 16-bit file with no metadata. The WAV header is finished when the writer is destroyed at
    // return, so the file is only complete once this function has returned.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), sampleRate, (unsigned int) channels, 16, {}, 0));

    // When no writer could be made nothing is written, yet the path still comes back; its size
    // tells the caller.
    if (writer != nullptr)
        writer->writeFromAudioSampleBuffer (tone, 0, length);

    return file;
}

juce::File makePng (const juce::File& folder, const juce::String& name, int width, int height, juce::Colour colour)
{
    auto file = folder.getChildFile (name);
    file.deleteFile();

    // An RGB image stores no alpha, so the colour's alpha is not kept in the PNG.
    juce::Image image (juce::Image::RGB, width, height, false);
    image.clear (image.getBounds(), colour);

    juce::FileOutputStream out (file);

    if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
        return {};

    return file;
}

juce::File makeAvi (const juce::File& folder, const juce::String& name, juce::Colour colour,
                    int width, int height, int frames, int framesPerSecond, bool withSound)
{
    auto file = folder.getChildFile (name);
    file.deleteFile();

    // Pipeline: a solid-colour test source of `frames` buffers, held to the requested size and
    // rate, JPEG-encoded into an avimux named mux that writes to the file. The colour goes in as
    // ARGB hex, left-padded to eight digits.
    juce::StringArray command {
        "gst-launch-1.0", "-q",
        "avimux", "name=mux", "!", "filesink", "location=" + file.getFullPathName(),
        "videotestsrc", "pattern=solid-color",
        "foreground-color=0x" + juce::String::toHexString ((int) colour.getARGB()).paddedLeft ('0', 8),
        "num-buffers=" + juce::String (frames),
        "!", "video/x-raw,width=" + juce::String (width) + ",height=" + juce::String (height)
                 + ",framerate=" + juce::String (framesPerSecond) + "/1",
        "!", "jpegenc", "!", "mux."
    };

    // audiotestsrc makes 1024 samples per buffer, so the count covers the video length plus one
    // buffer: 50 frames at 25 fps gives 50*44100/25/1024 + 1 = 87 buffers (89088 samples, just
    // over 2 s).
    if (withSound)
        command.addArray ({ "audiotestsrc", "num-buffers=" + juce::String (frames * 44100 / framesPerSecond / 1024 + 1),
                            "!", "audio/x-raw,rate=44100,channels=2", "!", "mux." });

    juce::ChildProcess process;

    // A launch failure, a run of more than 30 s or a nonzero exit all count as failure.
    if (! process.start (command, 0) || ! process.waitForProcessToFinish (30000) || process.getExitCode() != 0)
        return {};

    // A successful exit that still left an empty file also counts as failure.
    return file.getSize() > 0 ? file : juce::File();
}

juce::File makeTwoColourAvi (const juce::File& folder, const juce::String& name, juce::Colour first,
                             juce::Colour last, int width, int height, int framesEach, int framesPerSecond)
{
    auto file = folder.getChildFile (name);
    file.deleteFile();

    const auto format = "video/x-raw,width=" + juce::String (width) + ",height=" + juce::String (height)
                        + ",framerate=" + juce::String (framesPerSecond) + "/1";
    // concat plays its inputs one after the other, so the file holds framesEach frames of each
    // colour, 2 * framesEach in all.
    juce::StringArray command { "gst-launch-1.0", "-q",
                                "concat", "name=parts", "!", "jpegenc", "!", "avimux",
                                "!", "filesink", "location=" + file.getFullPathName() };

    // Inputs link to concat in this order, first before last, which fixes the order of the colours
    // in the file.
    for (auto colour : { first, last })
        command.addArray ({ "videotestsrc", "pattern=solid-color",
                            "foreground-color=0x" + juce::String::toHexString ((int) colour.getARGB()).paddedLeft ('0', 8),
                            "num-buffers=" + juce::String (framesEach), "!", format, "!", "parts." });

    juce::ChildProcess process;

    if (! process.start (command, 0) || ! process.waitForProcessToFinish (30000) || process.getExitCode() != 0)
        return {};

    return file.getSize() > 0 ? file : juce::File();
}

juce::File makeJunk (const juce::File& folder, const juce::String& name)
{
    auto file = folder.getChildFile (name);
    // replaceWithText overwrites any existing file, so no delete is needed first.
    file.replaceWithText ("This is not media, only text that looks like nothing a decoder reads.\n");
    return file;
}

juce::File makeFifo (const juce::File& folder, const juce::String& name)
{
    auto file = folder.getChildFile (name);
    // The old file goes first because mkfifo does not replace an existing path. The pipe is made
    // with owner read and write only (0600) and is never opened here.
    file.deleteFile();
    ::mkfifo (file.getFullPathName().toRawUTF8(), 0600);
    return file;
}

} // namespace velmora::test::MediaFiles
