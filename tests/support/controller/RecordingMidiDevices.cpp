/*
 * Stands in for the platform's MIDI devices in tests. Device lists, opened ports, sent bytes and
 * an event log all live in one shared Record, guarded by its recursive lock. RecordingMidiDevices
 * lists the Record's names and opens inputs and outputs unless a name is refused. Each opened port
 * registers itself in the Record and logs its opening; its destructor removes it and logs the
 * close. Outputs store every message and call the onSent hook, while deliver hands bytes to a
 * started input's callback, as an arriving message would.
 */
#include "tests/support/controller/RecordingMidiDevices.h"
#include "tests/support/core/TestHome.h"

namespace velmora::test
{

namespace
{
    using Record = RecordingMidiDevices::Record;

    // Each device's identifier is the kind followed by its position; for example, names A and B
    // with "in-" give in-0 and in-1, so two devices of one name still differ.
    juce::Array<juce::MidiDeviceInfo> listOf (const juce::StringArray& names, const char* kind)
    {
        juce::Array<juce::MidiDeviceInfo> devices;

        for (int i = 0; i < names.size(); ++i)
            devices.add ({ names[i], juce::String (kind) + juce::String (i) });

        return devices;
    }
}

//==============================================================================
void Record::setDevices (const juce::StringArray& newInputNames, const juce::StringArray& newOutputNames)
{
    const std::lock_guard<std::recursive_mutex> sl (lock);
    inputNames = newInputNames;
    outputNames = newOutputNames;
}

void Record::setRefused (const juce::StringArray& names)
{
    const std::lock_guard<std::recursive_mutex> sl (lock);
    refused = names;
}

// Returns copies in sending order, skipping messages to other outputs.
std::vector<RecordingMidiDevices::Bytes> Record::sentTo (const juce::String& outputName) const
{
    const std::lock_guard<std::recursive_mutex> sl (lock);
    std::vector<Bytes> result;

    for (auto& [name, bytes] : sent)
        if (name == outputName)
            result.push_back (bytes);

    return result;
}

juce::StringArray Record::allSent() const
{
    const std::lock_guard<std::recursive_mutex> sl (lock);
    juce::StringArray lines;

    // One line per message in sending order, with the output's name before its bytes in hex.
    for (auto& [name, bytes] : sent)
        lines.add (name + ": " + velmora::test::toHex (bytes));

    return lines;
}

void Record::clearSent()
{
    const std::lock_guard<std::recursive_mutex> sl (lock);
    sent.clear();
}

juce::StringArray Record::events() const
{
    const std::lock_guard<std::recursive_mutex> sl (lock);
    return eventLog;
}

void Record::clearEvents()
{
    const std::lock_guard<std::recursive_mutex> sl (lock);
    eventLog.clear();
}

juce::StringArray Record::openInputs() const
{
    const std::lock_guard<std::recursive_mutex> sl (lock);
    juce::StringArray names;

    for (auto& input : inputs)
        names.add (input.name);

    return names;
}

juce::StringArray Record::openOutputs() const
{
    const std::lock_guard<std::recursive_mutex> sl (lock);
    return outputs;
}

bool Record::deliver (const juce::String& inputName, const Bytes& bytes)
{
    // Held through the callback, so that a stop or close returns only once no delivery runs,
    // as the platform's inputs promise.
    const std::lock_guard<std::recursive_mutex> sl (lock);

    for (auto& input : inputs)
    {
        // Only the first started input of that name gets the bytes; a closed, unstarted or unknown
        // input makes the call return false.
        if (input.name == inputName && input.started)
        {
            // The message carries timestamp 0, and no source port is passed.
            input.callback->handleIncomingMidiMessage (nullptr, juce::MidiMessage (bytes.data(), (int) bytes.size(), 0.0));
            return true;
        }
    }

    return false;
}

//==============================================================================
namespace
{
    using Lock = std::lock_guard<std::recursive_mutex>;

    class RecordingOutput : public MidiDevices::Output
    {
    public:
        // The shared pointer keeps the Record alive for as long as the port exists.
        RecordingOutput (std::shared_ptr<Record> r, juce::String n) : record (std::move (r)), name (std::move (n)) {}

        ~RecordingOutput() override
        {
            const Lock sl (record->lock);
            record->outputs.remove (record->outputs.indexOf (name));   // one of them: two roles may share a device
            record->eventLog.add ("close out " + name);
        }

        juce::String getName() const override { return name; }

        void sendMessageNow (const juce::MidiMessage& message) override
        {
            const Lock sl (record->lock);
            const auto* data = message.getRawData();
            record->sent.emplace_back (name, RecordingMidiDevices::Bytes (data, data + message.getRawDataSize()));

            // The hook runs with the lock held; since the lock is recursive, a hook may deliver or
            // send again on this thread.
            if (record->onSent)
                record->onSent (name, record->sent.back().second);
        }

    private:
        std::shared_ptr<Record> record;
        juce::String name;

        JUCE_DECLARE_NON_COPYABLE (RecordingOutput)
    };

    class RecordingInput : public MidiDevices::Input
    {
    public:
        RecordingInput (std::shared_ptr<Record> r, juce::String n) : record (std::move (r)), name (std::move (n)) {}

        ~RecordingInput() override
        {
            const Lock sl (record->lock);
            auto& inputs = record->inputs;
            // Entries are matched by owner, not by name, so closing one of two inputs with the
            // same name leaves the other open.
            inputs.erase (std::remove_if (inputs.begin(), inputs.end(), [this] (auto& i) { return i.owner == this; }),
                          inputs.end());
            record->eventLog.add ("close in " + name);
        }

        juce::String getName() const override { return name; }

        void start() override { setStarted (true, "start in "); }
        void stop() override  { setStarted (false, "stop in "); }

    private:
        // Marks only this port's entry, and logs the change even when the state was already so.
        void setStarted (bool started, const char* what)
        {
            const Lock sl (record->lock);

            for (auto& input : record->inputs)
                if (input.owner == this)
                    input.started = started;

            record->eventLog.add (what + name);
        }

        std::shared_ptr<Record> record;
        juce::String name;

        JUCE_DECLARE_NON_COPYABLE (RecordingInput)
    };
}

RecordingMidiDevices::RecordingMidiDevices (std::shared_ptr<Record> r) : record (std::move (r)) {}

juce::Array<juce::MidiDeviceInfo> RecordingMidiDevices::getInputs()
{
    const Lock sl (record->lock);
    return listOf (record->inputNames, "in-");
}

juce::Array<juce::MidiDeviceInfo> RecordingMidiDevices::getOutputs()
{
    const Lock sl (record->lock);
    return listOf (record->outputNames, "out-");
}

std::unique_ptr<MidiDevices::Input> RecordingMidiDevices::openInput (const juce::MidiDeviceInfo& device,
                                                                     juce::MidiInputCallback& callback)
{
    const Lock sl (record->lock);

    // A refused name opens nothing: the result is an empty pointer, and nothing is logged.
    if (record->refused.contains (device.name))
        return {};

    auto input = std::make_unique<RecordingInput> (record, device.name);
    // The entry starts stopped, so deliver ignores it until start is called.
    record->inputs.push_back ({ device.name, &callback, false, input.get() });
    record->eventLog.add ("open in " + device.name);
    return input;
}

std::unique_ptr<MidiDevices::Output> RecordingMidiDevices::openOutput (const juce::MidiDeviceInfo& device)
{
    const Lock sl (record->lock);

    if (record->refused.contains (device.name))
        return {};

    // A name is added once per opening, so two roles sharing a device appear twice.
    record->outputs.add (device.name);
    record->eventLog.add ("open out " + device.name);
    return std::make_unique<RecordingOutput> (record, device.name);
}

} // namespace velmora::test
