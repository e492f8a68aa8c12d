#pragma once

#include <juce_core/juce_core.h>

/** The descriptor watch (tests/preload/DescriptorCloseWatch.cpp) loaded into the real program:
    it writes every close of a descriptor that was not open, and every fork, with the number of
    threads the program had then. Used by the app tests, which know where the watch is built.
*/
namespace velmora::test::DescriptorWatch
{
    /** The variables that load the watch into the program, writing to the log file. */
    inline juce::StringPairArray environment (const juce::File& log)
    {
        juce::StringPairArray variables;
        variables.set ("LD_PRELOAD", VELMORA_DESCRIPTOR_CLOSE_WATCH);
        variables.set ("VELMORA_TEST_DESCRIPTOR_LOG", log.getFullPathName());
        return variables;
    }

    /** True when the watch was loaded: its log begins with "loaded". */
    inline bool wasLoaded (const juce::File& log)
    {
        return log.loadFileAsString().startsWith ("loaded");
    }

    /** The log's lines of one kind ("close": a descriptor that was not open closed again;
        "fork": a child process started) written while another thread ran, which could have
        opened a file under the same number.
    */
    inline juce::StringArray whileOtherThreadsRan (const juce::File& log, const juce::String& kind)
    {
        juce::StringArray lines, found;
        lines.addLines (log.loadFileAsString());

        for (auto& line : lines)
            if (line.startsWith (kind + " ") && line.fromLastOccurrenceOf ("threads=", false, false).getIntValue() != 1)
                found.add (line);

        return found;
    }
}
