#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The bytes of the MIDI Machine Control commands and Time Code full frames that the show sends
    and understands. Built by hand: the framework's own command message addresses device 00,
    while the show addresses every device (7F). Plain functions, any thread.
*/
namespace MidiControlBytes
{
    /** Machine Control command numbers (the MMC standard's numbering). */
    enum Command : juce::uint8
    {
        stop = 0x01,
        play = 0x02,
        fastForward = 0x04,
        rewind = 0x05,
        pause = 0x09
    };

    /** F0 7F 7F 06 cc F7: the command to all devices. */
    std::vector<juce::uint8> commandMessage (juce::uint8 command);

    /** F0 7F 7F 01 01 hr mn sc 00 F7 for a whole number of seconds: hours modulo 24 in the five
        hour bits (the rate bits stay 0, 24 frames a second), minutes and seconds modulo 60,
        frame 0. Negative seconds are sent as 0, so that no byte leaves the 7-bit data range.
    */
    std::vector<juce::uint8> fullFrameMessage (juce::int64 seconds);

    /** The command name that a received message stands for ("btn_Play", ...), or an empty text:
        F0 7F dd 06 cc ... of at least 6 bytes, any device ID dd, cc one of the five commands.
    */
    juce::String commandNameForMessage (const juce::uint8* data, int size);

    /** The seconds the Time Code carries: the running time when the view setting is exactly
        "2", the current event's countdown for every other value.
    */
    juce::int64 timeCodeSeconds (const juce::String& timerViewSetting, juce::int64 elapsedSeconds,
                                 juce::int64 countdownSeconds);
}
