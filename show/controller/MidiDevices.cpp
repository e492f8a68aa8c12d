/*
 * Puts the platform's MIDI inputs and outputs behind MidiDevices and opens a device by its name.
 * The named openers ask the virtual getInputs or getOutputs for the current list, take the first
 * exact match from findNamed, then hand it to the virtual openInput or openOutput, so a test's own
 * devices go through the same path. createSystemDevices returns the platform version, whose
 * wrappers own the framework device they opened.
 */
#include "show/controller/MidiDevices.h"

namespace
{
    const juce::MidiDeviceInfo* findNamed (const juce::Array<juce::MidiDeviceInfo>& devices, const juce::String& name)
    {
        // An empty name matches nothing, not even a device the platform lists without a name.
        if (name.isEmpty())
            return nullptr;

        // The first match wins, so of two devices with the same name only the earlier in the
        // platform's order can be opened by name.
        for (auto& device : devices)
            if (device.name == name)
                return &device;

        return nullptr;
    }

    class SystemOutput : public MidiDevices::Output
    {
    public:
        explicit SystemOutput (std::unique_ptr<juce::MidiOutput> o) : output (std::move (o)) {}

        juce::String getName() const override { return output->getName(); }
        void sendMessageNow (const juce::MidiMessage& message) override { output->sendMessageNow (message); }

    private:
        std::unique_ptr<juce::MidiOutput> output;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SystemOutput)
    };

    class SystemInput : public MidiDevices::Input
    {
    public:
        explicit SystemInput (std::unique_ptr<juce::MidiInput> i) : input (std::move (i)) {}
        // The input is stopped before the member releases it, so no message reaches the callback
        // once the destructor has returned.
        ~SystemInput() override { input->stop(); }

        juce::String getName() const override { return input->getName(); }
        void start() override { input->start(); }
        void stop() override { input->stop(); }

    private:
        std::unique_ptr<juce::MidiInput> input;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SystemInput)
    };

    class SystemMidiDevices : public MidiDevices
    {
    public:
        SystemMidiDevices() = default;

        juce::Array<juce::MidiDeviceInfo> getInputs() override  { return juce::MidiInput::getAvailableDevices(); }
        juce::Array<juce::MidiDeviceInfo> getOutputs() override { return juce::MidiOutput::getAvailableDevices(); }

        std::unique_ptr<Input> openInput (const juce::MidiDeviceInfo& device, juce::MidiInputCallback& callback) override
        {
            // The framework gives no device when opening fails; the caller then gets an empty
            // pointer.
            if (auto input = juce::MidiInput::openDevice (device.identifier, &callback))
                return std::make_unique<SystemInput> (std::move (input));

            return {};
        }

        std::unique_ptr<Output> openOutput (const juce::MidiDeviceInfo& device) override
        {
            if (auto output = juce::MidiOutput::openDevice (device.identifier))
                return std::make_unique<SystemOutput> (std::move (output));

            return {};
        }

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SystemMidiDevices)
    };
}

std::unique_ptr<MidiDevices::Input> MidiDevices::openInputNamed (const juce::String& name, juce::MidiInputCallback& callback)
{
    // No device wanted: the platform is not asked (ALSA reports its absence on every listing).
    if (name.isEmpty())
        return {};

    // Kept in a local: findNamed points into this array, so it must live until openInput has used
    // the device.
    const auto devices = getInputs();

    if (auto* device = findNamed (devices, name))
        return openInput (*device, callback);

    return {};
}

std::unique_ptr<MidiDevices::Output> MidiDevices::openOutputNamed (const juce::String& name)
{
    if (name.isEmpty())
        return {};

    const auto devices = getOutputs();

    if (auto* device = findNamed (devices, name))
        return openOutput (*device);

    return {};
}

std::unique_ptr<MidiDevices> MidiDevices::createSystemDevices()
{
    return std::make_unique<SystemMidiDevices>();
}
