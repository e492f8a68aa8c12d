/*
 * Builds a PCM WAV file from whatever header fields a test picks: the 44-byte RIFF header is
 * written field by field into a memory stream, then frames of one repeated sample value, and the
 * file is replaced in a single write.
 */
#include "tests/support/core/AudioFiles.h"

namespace velmora::test::AudioFiles
{

juce::File writeWav (const juce::File& file, WavHeader header, int frames)
{
    // Bytes per frame, e.g. 2 channels × 16 bits / 8 = 4, so the default 48000 frames give 192000
    // data bytes.
    const auto blockAlign = (juce::uint16) ((juce::uint32) header.channels * header.bitsPerSample / 8);
    const auto dataBytes = (juce::uint32) frames * blockAlign;

    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes: the 36 remaining header bytes plus
    // the data.
    out.writeInt ((int) (36 + dataBytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);   // PCM
    out.writeShort ((short) header.channels);
    out.writeInt ((int) header.sampleRate);
    out.writeInt ((int) (header.sampleRate * blockAlign));
    out.writeShort ((short) blockAlign);
    out.writeShort ((short) header.bitsPerSample);
    out.write ("data", 4);
    out.writeInt ((int) dataBytes);

    // A quarter of full scale, little-endian, in each sample's own size (8-bit samples are
    // unsigned, around 0x80).
    juce::MemoryBlock data ((size_t) dataBytes, true);
    const auto bits = header.bitsPerSample;

    if (bits == 8 || bits == 16 || bits == 24 || bits == 32)
    {
        const auto bytesPerSample = (size_t) bits / 8;
        // 1 << (bits - 3) is a quarter of the signed full scale (16 bits: 8192 of 32768); 8-bit
        // samples get 0x80 + 0x20.
        const auto quarter = bits == 8 ? (juce::int64) 0xA0 : (juce::int64) 1 << (bits - 3);

        for (size_t at = 0; at + bytesPerSample <= data.getSize(); at += bytesPerSample)
            for (size_t i = 0; i < bytesPerSample; ++i)
                data[at + i] = (char) ((quarter >> (8 * i)) & 0xFF);
    }

    if (! data.isEmpty())
        out.write (data.getData(), data.getSize());

    // An empty File tells the caller nothing was written.
    if (! file.replaceWithData (out.getData(), out.getDataSize()))
        return {};

    return file;
}

} // namespace velmora::test::AudioFiles
