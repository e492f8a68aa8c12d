#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

/** What a process (the program a test started) holds in memory, as Linux tells it in /proc. Any
    thread.
*/
namespace velmora::test::ProcessMemory
{
    /** A number of kilobytes from /proc/<pid>/status ("VmRSS" resident now, "VmHWM" the peak);
        -1 when unreadable.
    */
    juce::int64 statusKilobytes (pid_t pid, const juce::String& key);

    /** Kilobytes as megabytes, for messages: "12.3 MB". */
    juce::String megabytes (juce::int64 kilobytes);
}
