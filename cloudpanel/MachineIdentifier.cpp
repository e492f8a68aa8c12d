#include "cloudpanel/MachineIdentifier.h"

namespace
{
    // As a child process's output reads it: every byte, or nothing when the file cannot be read.
    juce::String wholeFile (const juce::File& folder, const char* name)
    {
        return folder.getChildFile (name).loadFileAsString();
    }

    // The value of one "key : value" line of the first processor's block (up to its blank line).
    juce::String firstProcessorValue (const juce::StringArray& lines, const juce::String& key)
    {
        for (auto& line : lines)
        {
            if (line.trim().isEmpty())
                break;

            if (line.upToFirstOccurrenceOf (":", false, false).trim() == key)
                return line.fromFirstOccurrenceOf (":", false, false).trim();
        }

        return {};
    }
}

namespace MachineIdentifier
{

juce::String text (const Sources& sources)
{
    auto data = wholeFile (sources.dmiFolder, "board_serial");

    // The board's serial number is enough on its own; it is readable by root only.
    if (data.isEmpty())
    {
        data = wholeFile (sources.dmiFolder, "bios_date")
             + wholeFile (sources.dmiFolder, "bios_release")
             + wholeFile (sources.dmiFolder, "bios_vendor")
             + wholeFile (sources.dmiFolder, "bios_version");
    }

    // lscpu's "CPU family", "Model", "Model name" and "Vendor ID" lines are these entries of the
    // first processor, in this order.
    juce::StringArray lines;
    lines.addLines (sources.processorTable.loadFileAsString());

    for (auto* key : { "cpu family", "model", "model name", "vendor_id" })
        data += firstProcessorValue (lines, key);

    return data;
}

juce::String get (const Sources& sources)
{
    return juce::String ((juce::uint64) text (sources).hashCode64());
}

} // namespace MachineIdentifier
