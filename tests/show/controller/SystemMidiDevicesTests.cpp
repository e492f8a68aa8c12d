/*
 * Checks that the system MIDI device layer finds and opens real ALSA sequencer ports by name. Two
 * virtual ports play the sound desk. The show opens the desk's output as an input and the desk's
 * input as an output. It then sends messages both ways, and each ReceivedMessages collector is
 * compared as hex lines. The test skips when there is no sequencer or it refuses a virtual port.
 */
#include <gtest/gtest.h>

#include "show/core/MidiControlBytes.h"
#include "show/controller/MidiDevices.h"
#include "tests/support/TestEnvironment.h"

#include <mutex>

namespace
{
    /** Keeps what arrives on a MIDI input thread, as hex lines. */
    class ReceivedMessages : public juce::MidiInputCallback
    {
    public:
        // Runs on the MIDI input thread. Each message becomes one uppercase hex line with bytes
        // separated by spaces, so whole messages compare as strings like "F0 7F 10 06 02 F7".
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
        {
            const std::lock_guard<std::mutex> sl (lock);
            lines.add (juce::String::toHexString (message.getRawData(), message.getRawDataSize()).toUpperCase());
        }

        // Returns a copy taken under the lock, so the test thread can poll the count while the
        // input thread keeps adding lines.
        juce::StringArray get() const
        {
            const std::lock_guard<std::mutex> sl (lock);
            return lines;
        }

    private:
        mutable std::mutex lock;   // guards lines between the input thread and the test
        juce::StringArray lines;
    };

    // Wraps the raw bytes in one message with timestamp 0; the bytes must form a single complete
    // message.
    juce::MidiMessage messageOf (const std::vector<juce::uint8>& bytes)
    {
        return juce::MidiMessage (bytes.data(), (int) bytes.size(), 0.0);
    }
}

// The platform's own devices, on virtual ports of the ALSA sequencer that stand for a sound desk:
// its output is one of our inputs, its input one of our outputs.
TEST (SystemMidiDevices, VirtualSequencerPortsCarryCommandsAndFramesBothWays)
{
    if (! juce::File ("/dev/snd/seq").exists())
        GTEST_SKIP() << "no ALSA sequencer on this machine (/dev/snd/seq is missing): no real MIDI port can be opened";

    ReceivedMessages atDesk, atShow;
    auto deskOut = juce::MidiOutput::createNewDevice ("Velmora Test Desk Out");
    auto deskIn = juce::MidiInput::createNewDevice ("Velmora Test Desk In", &atDesk);

    if (deskOut == nullptr || deskIn == nullptr)
        GTEST_SKIP() << "the ALSA sequencer exists but refused a virtual port (no access to /dev/snd/seq?)";

    // A JUCE input delivers nothing to its callback until started, so atDesk would stay empty
    // without this.
    deskIn->start();

    auto devices = MidiDevices::createSystemDevices();
    auto input = devices->openInputNamed ("Velmora Test Desk Out", atShow);
    auto output = devices->openOutputNamed ("Velmora Test Desk In");
    ASSERT_NE (input, nullptr) << "the desk's output is not listed as an input";
    ASSERT_NE (output, nullptr) << "the desk's input is not listed as an output";
    // An unknown name gives nullptr rather than some other device.
    EXPECT_EQ (devices->openOutputNamed ("Velmora Test No Such Port"), nullptr);

    input->start();
    deskOut->sendMessageNow (messageOf ({ 0xF0, 0x7F, 0x10, 0x06, 0x02, 0xF7 }));
    // Delivery happens on another thread, so the check waits for exactly one line before reading
    // it.
    ASSERT_TRUE (velmora::test::runUntil ([&] { return atShow.get().size() == 1; }));
    EXPECT_EQ (atShow.get()[0], "F0 7F 10 06 02 F7");

    output->sendMessageNow (messageOf (MidiControlBytes::commandMessage (MidiControlBytes::stop)));
    output->sendMessageNow (messageOf (MidiControlBytes::fullFrameMessage (3725)));
    ASSERT_TRUE (velmora::test::runUntil ([&] { return atDesk.get().size() == 2; }));
    // The two lines arrive in the order they were sent.
    EXPECT_EQ (atDesk.get(), juce::StringArray ({ "F0 7F 7F 06 01 F7", "F0 7F 7F 01 01 01 02 05 00 F7" }));

    // The show's input is stopped and released first; the desk's ports close when they leave
    // scope.
    input->stop();
    input = nullptr;
    deskIn->stop();
}
