#include "show/core/MediaRules.h"

#include "show/core/TimeText.h"

#include <sys/stat.h>

namespace MediaRules
{

TransportAction decideTransportAction (int state, bool audioLoaded, bool transportPlaying)
{
    TransportAction action;

    if (! audioLoaded)
        return action;

    switch (state)
    {
        case 0:
            action.stop = transportPlaying;
            action.unload = true;
            break;

        case 1:
            action.start = ! transportPlaying;
            break;

        case 2:
            action.stop = transportPlaying;
            break;

        default:
            break;
    }

    return action;
}

bool isRegularFile (const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return false;

    struct stat info {};
    return ::stat (path.toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

bool isPlayableAudio (const juce::AudioFormatReader& reader)
{
    // The framework's WAV and AIFF readers copy 8, 16, 24 and 32-bit samples only; for any other
    // size they report success and write nothing, so the player would sound what its block held.
    const auto& format = reader.getFormatName();
    const auto copiesSamplesAsTheyStand = format == "WAV file" || format == "AIFF file";
    const auto bits = reader.bitsPerSample;

    // Written so that a rate that is not a number fails too.
    return reader.sampleRate >= lowestAudioSampleRate && reader.sampleRate <= highestAudioSampleRate
        && reader.numChannels >= 1 && reader.numChannels <= mostAudioChannels
        && bits >= 1 && bits <= 32
        && (! copiesSamplesAsTheyStand || bits == 8 || bits == 16 || bits == 24 || bits == 32);
}

std::optional<juce::Colour> backgroundForSetting (int settingValue)
{
    switch (settingValue)
    {
        case 1:  return juce::Colour (0xFF000000);
        case 2:  return juce::Colour (0xFFFFFFFF);
        case 3:  return juce::Colour (0xFF00FF00);
        case 4:  return juce::Colour (0xFF0000FF);
        default: return std::nullopt;
    }
}

juce::String describeVideo (double durationSeconds, juce::Rectangle<int> nativeSize)
{
    return "Duration: " + formatTime ((float) durationSeconds, true)
         + "\nResolution: " + juce::String (nativeSize.getWidth()) + " x " + juce::String (nativeSize.getHeight())
         + "\n";
}

void copyBgrxToOpaqueArgb (const juce::uint8* source, int sourceStride, juce::Image& target)
{
    const juce::Image::BitmapData pixels (target, juce::Image::BitmapData::writeOnly);

    // BGRx in memory is the byte order of the framework's ARGB pixels on a little-endian
    // machine; only the padding byte needs to become full alpha.
    static_assert (juce::PixelARGB::indexA == 3 && juce::PixelARGB::indexB == 0,
                   "ARGB pixels are expected in BGRA byte order");

    for (int y = 0; y < pixels.height; ++y)
    {
        auto* in = source + (size_t) y * (size_t) sourceStride;
        auto* out = pixels.getLinePointer (y);

        for (int x = 0; x < pixels.width; ++x)
        {
            out[4 * x + 0] = in[4 * x + 0];
            out[4 * x + 1] = in[4 * x + 1];
            out[4 * x + 2] = in[4 * x + 2];
            out[4 * x + 3] = 0xFF;
        }
    }
}

} // namespace MediaRules
