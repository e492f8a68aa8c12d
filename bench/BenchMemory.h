#pragma once

// The resident memory of this process, for the benchmarks that measure what a piece of work
// takes (header only: each bench/<name>.cpp is a program of its own and links no test library).

#include <juce_core/juce_core.h>

#include <cstdio>

namespace bench
{
    /** A value of /proc/self/status (VmRSS, VmHWM ...) in kilobytes; -1 when it is missing. */
    inline juce::int64 statusKilobytes (const char* key)
    {
        for (auto& line : juce::StringArray::fromLines (juce::File ("/proc/self/status").loadFileAsString()))
            if (line.startsWith (juce::String (key) + ":"))
                return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();

        return -1;
    }

    /** Sets the peak (VmHWM) back to what is resident now; false when that cannot be done. */
    inline bool resetPeak()
    {
        auto* file = std::fopen ("/proc/self/clear_refs", "w");
        const bool written = file != nullptr && std::fputs ("5", file) >= 0;
        return file != nullptr && std::fclose (file) == 0 && written;
    }

    inline double megabytes (juce::int64 kilobytes) { return (double) kilobytes / 1024.0; }
}
