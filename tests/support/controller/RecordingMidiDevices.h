#pragma once

#include "show/controller/MidiDevices.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace velmora::test
{
    /** MIDI devices of the test's own: lists of names the test sets, outputs that record what is
        sent to them, inputs that the test feeds from any thread. The controller owns the device
        layer; the test keeps the shared record, which outlives it.
    */
    class RecordingMidiDevices : public MidiDevices
    {
    public:
        using Bytes = std::vector<juce::uint8>;

        /** What the devices saw; every member is safe to use from any thread. */
        class Record
        {
        public:
            /** The device lists, in order; an empty name stands for a nameless device. */
            void setDevices (const juce::StringArray& inputNames, const juce::StringArray& outputNames);

            /** Devices that are listed but fail to open. */
            void setRefused (const juce::StringArray& names);

            /** Every message sent to the output of that name so far, as bytes. */
            std::vector<Bytes> sentTo (const juce::String& outputName) const;

            /** Every message sent to any output, as "name: F0 7F ..." lines. */
            juce::StringArray allSent() const;

            void clearSent();

            /** Opening and closing in order: "open in X", "start in X", "stop in X",
                "close in X", "open out Y", "close out Y".
            */
            juce::StringArray events() const;

            void clearEvents();

            /** The names of the devices open now, inputs and outputs. */
            juce::StringArray openInputs() const;
            juce::StringArray openOutputs() const;

            /** Hands the bytes to the open, started input of that name, on the calling thread, as
                a device's own thread would. False when no such input listens.
            */
            bool deliver (const juce::String& inputName, const Bytes& bytes);

            /** Called with every message sent, on the sending thread, under the lock (a route
                that hands messages back, for example). Set before the controller is built.
            */
            std::function<void (const juce::String& outputName, const Bytes& bytes)> onSent;

            // Written by the devices of the layer below, always under the lock.
            struct OpenInput { juce::String name; juce::MidiInputCallback* callback; bool started; const void* owner; };

            mutable std::recursive_mutex lock;   // guards everything below; held through a delivery
            juce::StringArray inputNames, outputNames, refused;
            std::vector<std::pair<juce::String, Bytes>> sent;
            juce::StringArray eventLog;
            std::vector<OpenInput> inputs;
            juce::StringArray outputs;
        };

        explicit RecordingMidiDevices (std::shared_ptr<Record> record);

        juce::Array<juce::MidiDeviceInfo> getInputs() override;
        juce::Array<juce::MidiDeviceInfo> getOutputs() override;
        std::unique_ptr<Input> openInput (const juce::MidiDeviceInfo& device, juce::MidiInputCallback& callback) override;
        std::unique_ptr<Output> openOutput (const juce::MidiDeviceInfo& device) override;

    private:
        std::shared_ptr<Record> record;

        JUCE_DECLARE_NON_COPYABLE (RecordingMidiDevices)
    };
}
