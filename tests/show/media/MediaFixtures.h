#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <memory>

/** Media files made by the tests themselves: nothing binary is kept in the source tree. */
namespace MediaFixtures
{
    /** A folder for this test's media under the test HOME (created, emptied). */
    juce::File makeFolder();

    /** A 16-bit WAV file holding a sine tone of the given peak level on every channel. */
    juce::File makeToneWav (const juce::File& folder, const juce::String& name, float level,
                            double seconds = 2.0, double sampleRate = 44100.0, int channels = 2);

    /** A PNG image filled with one colour. */
    juce::File makePng (const juce::File& folder, const juce::String& name, int width, int height,
                        juce::Colour colour);

    /** A Motion-JPEG AVI of one colour, with a tone as its sound track when asked, made with
        gst-launch-1.0; an invalid File on failure.
    */
    juce::File makeAvi (const juce::File& folder, const juce::String& name, juce::Colour colour,
                        int width, int height, int frames, int framesPerSecond = 25, bool withSound = false);

    /** A Motion-JPEG AVI that shows one colour for its first framesEach frames and another for
        the next framesEach, so that its first and last frames tell apart; an invalid File on
        failure.
    */
    juce::File makeTwoColourAvi (const juce::File& folder, const juce::String& name, juce::Colour first,
                                 juce::Colour last, int width, int height, int framesEach, int framesPerSecond = 25);

    /** Keeps the media worker busy from construction until release() or destruction: whatever is
        queued on it behind (opening a video, moving it, its state changes) waits, as behind a
        slow disk or a long decode.
    */
    class MediaWorkerHold
    {
    public:
        MediaWorkerHold();
        ~MediaWorkerHold();

        /** Lets the worker go on; it then does what was queued behind the hold. */
        void release();

    private:
        std::shared_ptr<juce::WaitableEvent> released;
    };

    /** How many ends of stream the GStreamer pipelines of this process have posted on their
        buses so far; counted as each one is posted (on the streaming thread), so a test can wait
        for one while its own message thread handles nothing. Any thread may ask; the count
        starts with the first call.
    */
    int countEndsOfStreamPosted();

    /** A file of the given name holding text that no decoder reads as media. */
    juce::File makeJunk (const juce::File& folder, const juce::String& name);

    /** A named pipe (FIFO): opening it for reading would block until a writer comes. */
    juce::File makeFifo (const juce::File& folder, const juce::String& name);

    /** True when the colours differ by at most the tolerance in each of red, green and blue. */
    bool isNear (juce::Colour actual, juce::Colour expected, int tolerance = 16);

    /** The highest absolute sample value of a buffer. */
    float peakOf (const juce::AudioBuffer<float>& buffer);
}
