#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <optional>

/** The decisions of media playback, apart from the players and windows that carry them out. */
namespace MediaRules
{
    /** What one audio transport command does to the loaded file. */
    struct TransportAction
    {
        bool stop = false;      // stop the transport (keeping its position)
        bool start = false;     // start the transport from its position
        bool unload = false;    // forget the loaded file, so the next load starts it afresh

        bool operator== (const TransportAction& other) const noexcept
        {
            return stop == other.stop && start == other.start && unload == other.unload;
        }
    };

    /** The audio transport command: 0 stop and unload (whether playing or paused, so Play after
        Stop starts the file from its beginning), 1 start when stopped, 2 stop keeping the
        position. Nothing at all when no audio file is loaded, nor for any other state.
    */
    TransportAction decideTransportAction (int state, bool audioLoaded, bool transportPlaying);

    /** True for an absolute path naming a regular file (symbolic links followed). Folders, FIFOs,
        sockets and device files are not media: opening them could block the show.
    */
    bool isRegularFile (const juce::String& path);

    /** The sample rates that real recordings have, in hertz: from old speech and sound-effect
        files of a few kilohertz up to 768 kHz, the highest rate that converters record and play.
        The rate sizes what plays the file (its read-ahead, the transport's resampling), so a
        header that declares any other rate is damaged or hostile.
    */
    constexpr double lowestAudioSampleRate = 1000.0;
    constexpr double highestAudioSampleRate = 768000.0;

    /** The most channels a playable audio file has: more than any recording (64-track
        recorders, high-order ambisonics). With at most 32 bits a sample, a frame then stays
        within 1 KB, which the framework's readers need to get on through a file.
    */
    constexpr unsigned int mostAudioChannels = 256;

    /** True when the reader's file declares what a real recording has: a rate from
        lowestAudioSampleRate to highestAudioSampleRate, 1 to mostAudioChannels channels and 1
        to 32 bits a sample, and, for the WAV and AIFF files whose samples the framework copies as
        they stand, a sample size it can copy (8, 16, 24 or 32 bits). Any other file counts as
        one that cannot be read. Any thread.
    */
    bool isPlayableAudio (const juce::AudioFormatReader& reader);

    /** The video window's background for the setting's number: 1 black, 2 white, 3 green,
        4 blue; nothing for any other number.
    */
    std::optional<juce::Colour> backgroundForSetting (int settingValue);

    /** The text of the video information box: "Duration: " with hundredths, the resolution. */
    juce::String describeVideo (double durationSeconds, juce::Rectangle<int> nativeSize);

    /** Copies a BGRx frame (rows `sourceStride` bytes apart, the image's size) into an ARGB
        image of our own, making every pixel opaque whatever the padding byte holds.
    */
    void copyBgrxToOpaqueArgb (const juce::uint8* source, int sourceStride, juce::Image& target);
}
