#pragma once

#include <juce_core/juce_core.h>

#include <deque>
#include <mutex>
#include <vector>

/** Tells an incoming MIDI message that is the echo of one the show has just sent from a command
    of a desk or of another device.

    A MIDI route that hands back what it receives (a "Midi Through" port used for input and
    output, a desk that echoes) would otherwise turn every Stop and Play sent into a received
    command, which sends it again, for ever. A received message equal byte for byte to one sent
    within the echo window (250 ms) counts as an echo; one sent message marks every equal echo
    within its window, so a route that echoes twice is covered too.

    Times are milliseconds of any steady clock, given by the caller (tests use their own).
    Thread-safe: the message thread notes what it sends, the MIDI input thread asks.
*/
class MidiEchoFilter
{
public:
    static constexpr double echoWindowMs = 250.0;

    MidiEchoFilter() = default;

    /** Remembers a message just sent on an output. */
    void noteSent (const juce::uint8* data, int size, double nowMs);

    /** True when a message with the same bytes was sent within the echo window before now. */
    bool isEcho (const juce::uint8* data, int size, double nowMs);

private:
    struct Sent
    {
        std::vector<juce::uint8> bytes;
        double timeMs;
    };

    void forgetOlderThan (double nowMs);

    /** Guards sent: the sending thread and the receiving thread, briefly. */
    std::mutex lock;
    std::deque<Sent> sent;   // oldest first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiEchoFilter)
};
