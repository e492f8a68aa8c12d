#include "show/core/MidiControlBytes.h"

#include "show/core/Commands.h"

namespace MidiControlBytes
{

std::vector<juce::uint8> commandMessage (juce::uint8 command)
{
    return { 0xF0, 0x7F, 0x7F, 0x06, (juce::uint8) (command & 0x7F), 0xF7 };
}

std::vector<juce::uint8> fullFrameMessage (juce::int64 seconds)
{
    const auto t = std::max<juce::int64> (0, seconds);

    // Five bits of hours: hours past 23 would run into the rate bits (and past 127 out of the
    // data range), so the clock wraps like a wall clock.
    const auto hours = (juce::uint8) ((t / 3600) % 24);
    const auto minutes = (juce::uint8) ((t / 60) % 60);
    const auto secs = (juce::uint8) (t % 60);

    return { 0xF0, 0x7F, 0x7F, 0x01, 0x01, hours, minutes, secs, 0x00, 0xF7 };
}

juce::String commandNameForMessage (const juce::uint8* data, int size)
{
    if (data == nullptr || size < 6 || data[0] != 0xF0 || data[1] != 0x7F || data[3] != 0x06)
        return {};

    switch (data[4])
    {
        case stop:        return Commands::stop;
        case play:        return Commands::play;
        case fastForward: return Commands::next;
        case rewind:      return Commands::prev;
        case pause:       return Commands::pause;
        default:          return {};
    }
}

juce::int64 timeCodeSeconds (const juce::String& timerViewSetting, juce::int64 elapsedSeconds,
                             juce::int64 countdownSeconds)
{
    return timerViewSetting == "2" ? elapsedSeconds : countdownSeconds;
}

} // namespace MidiControlBytes
