#pragma once

#include <juce_graphics/juce_graphics.h>

/** Media files made by the tests themselves: nothing binary is kept in the source tree. The
    component tests and the program tests make theirs here alike. Message thread or any other;
    a file that could not be made comes back invalid or empty as each says.
*/
namespace velmora::test::MediaFiles
{
    /** A folder for this test's media under the test HOME (created, emptied). */
    juce::File makeFolder();

    /** A 16-bit WAV file holding a sine tone of the given peak level on every channel. */
    juce::File makeToneWav (const juce::File& folder, const juce::String& name, float level,
                            double seconds = 2.0, double sampleRate = 44100.0, int channels = 2);

    /** A PNG image filled with one colour; an invalid File when it could not be written. */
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

    /** A file of the given name holding text that no decoder reads as media. */
    juce::File makeJunk (const juce::File& folder, const juce::String& name);

    /** A named pipe (FIFO): opening it for reading would block until a writer comes. */
    juce::File makeFifo (const juce::File& folder, const juce::String& name);
}
