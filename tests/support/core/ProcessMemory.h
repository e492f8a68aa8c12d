#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

/** What a process holds in memory, as Linux tells it in /proc. Any thread. */
namespace velmora::test::ProcessMemory
{
    /** A number of kilobytes from /proc/<pid>/status ("VmRSS" resident now, "VmHWM" the peak);
        -1 when unreadable.
    */
    juce::int64 statusKilobytes (pid_t pid, const juce::String& key);

    /** The same for this process. */
    juce::int64 ownStatusKilobytes (const juce::String& key);

    /** Sets this process's peak (VmHWM) back to what is resident now; false when Linux would not. */
    bool resetOwnPeak();

    /** Kilobytes as megabytes, for messages: "12.3 MB". */
    juce::String megabytes (juce::int64 kilobytes);
}
