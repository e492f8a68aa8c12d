#include "tests/support/core/ProcessMemory.h"

#include <fcntl.h>
#include <unistd.h>

namespace velmora::test::ProcessMemory
{

juce::int64 statusKilobytes (pid_t pid, const juce::String& key)
{
    const auto status = juce::File ("/proc/" + juce::String (pid) + "/status").loadFileAsString();

    for (auto& line : juce::StringArray::fromLines (status))
        if (line.startsWith (key + ":"))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();

    return -1;
}

juce::int64 ownStatusKilobytes (const juce::String& key)
{
    return statusKilobytes (::getpid(), key);
}

bool resetOwnPeak()
{
    // Write-only, and not a file the framework's streams open.
    const auto fd = ::open ("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);

    if (fd < 0)
        return false;

    const bool written = ::write (fd, "5", 1) == 1;
    return ::close (fd) == 0 && written;
}

juce::String megabytes (juce::int64 kilobytes)
{
    return juce::String ((double) kilobytes / 1024.0, 1) + " MB";
}

} // namespace velmora::test::ProcessMemory
