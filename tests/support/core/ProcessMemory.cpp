/*
 * Reads a process's memory figures from Linux's /proc status file and formats kilobyte counts as
 * megabytes for test messages.
 */
#include "tests/support/core/ProcessMemory.h"

namespace velmora::test::ProcessMemory
{

juce::int64 statusKilobytes (pid_t pid, const juce::String& key)
{
    const auto status = juce::File ("/proc/" + juce::String (pid) + "/status").loadFileAsString();

    // A matching line reads like "VmRSS:   1234 kB"; the trimmed text after the colon gives its
    // leading number, 1234.
    for (auto& line : juce::StringArray::fromLines (status))
        if (line.startsWith (key + ":"))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();

    return -1;
}

juce::String megabytes (juce::int64 kilobytes)
{
    // One decimal place: 12595 kB gives "12.3 MB".
    return juce::String ((double) kilobytes / 1024.0, 1) + " MB";
}

} // namespace velmora::test::ProcessMemory
