#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

/** The MIDI devices the show can open: the platform's lists of inputs and outputs, opening by
    name, sending, receiving. The controller works only through this layer, so that tests give it
    devices of their own. Listing and opening run on the message thread.
*/
class MidiDevices
{
public:
    /** An open output; closing it is its destruction. */
    class Output
    {
    public:
        virtual ~Output() = default;

        /** The device's name as the platform reports it. */
        virtual juce::String getName() const = 0;

        /** Sends the message at once, with no queue of ours. Message thread. */
        virtual void sendMessageNow (const juce::MidiMessage& message) = 0;
    };

    /** An open input. Between start and stop its messages reach the callback given at opening,
        on a thread of the device layer; once stop (or the destructor) returns, none arrives.
    */
    class Input
    {
    public:
        virtual ~Input() = default;

        virtual juce::String getName() const = 0;
        virtual void start() = 0;
        virtual void stop() = 0;
    };

    MidiDevices() = default;
    virtual ~MidiDevices() = default;

    /** The devices present now, in the platform's order (a name may be empty). */
    virtual juce::Array<juce::MidiDeviceInfo> getInputs() = 0;
    virtual juce::Array<juce::MidiDeviceInfo> getOutputs() = 0;

    /** Opens the device by its identifier; nullptr when it cannot be opened. The input is not
        started yet. The callback must outlive the input.
    */
    virtual std::unique_ptr<Input> openInput (const juce::MidiDeviceInfo& device, juce::MidiInputCallback& callback) = 0;
    virtual std::unique_ptr<Output> openOutput (const juce::MidiDeviceInfo& device) = 0;

    /** Opens the first device of the current list whose name equals the name exactly; nullptr
        for an empty name, a name no device has, or a device that fails to open.
    */
    std::unique_ptr<Input> openInputNamed (const juce::String& name, juce::MidiInputCallback& callback);
    std::unique_ptr<Output> openOutputNamed (const juce::String& name);

    /** The platform's devices (the ALSA sequencer on Linux, through the framework). */
    static std::unique_ptr<MidiDevices> createSystemDevices();

    JUCE_DECLARE_NON_COPYABLE (MidiDevices)
};
