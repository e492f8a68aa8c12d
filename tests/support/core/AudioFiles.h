#pragma once

#include <juce_core/juce_core.h>

/** Audio files that the tests make themselves, with headers that say whatever a test needs:
    a rate, channel count or sample size that no recording has, as a damaged or hostile file
    declares them. Any thread; no display needed.
*/
namespace velmora::test::AudioFiles
{
    /** What a WAV file's header declares. The bytes a second and a frame follow from these as
        a writer works them out (in 32 and 16 bits, cut as the fields are).
    */
    struct WavHeader
    {
        juce::uint32 sampleRate = 48000;
        juce::uint16 channels = 2;
        juce::uint16 bitsPerSample = 16;
    };

    /** A PCM WAV file of that header holding `frames` frames of a steady level (a quarter of
        full scale at 8, 16, 24 or 32 bits; zero bytes at any other size). The default is a
        192 KB file. An invalid File when it could not be written.
    */
    juce::File writeWav (const juce::File& file, WavHeader header, int frames = 48000);
}
