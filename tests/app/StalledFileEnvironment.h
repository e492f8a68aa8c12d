#pragma once

#include <juce_core/juce_core.h>

/** The environment that makes the real program's calls on one file wait for ever, as on a network
    mount whose server stopped answering (the tests' preload library, tests/preload): calls is the
    library's list ("read", "stat", "open"); the first call that waits creates the mark; with a file
    to arm it, the calls wait only once that file exists.
*/
inline juce::StringPairArray stalledFileEnvironment (const juce::File& stalled, const juce::File& mark,
                                                     const juce::String& calls = "read", const juce::File& armedBy = {})
{
    juce::StringPairArray environment;
    environment.set ("LD_PRELOAD", VELMORA_STALLED_FILE_READS);
    environment.set ("VELMORA_TEST_STALLED_FILE", stalled.getFullPathName());
    environment.set ("VELMORA_TEST_STALLED_MARK", mark.getFullPathName());
    environment.set ("VELMORA_TEST_STALLED_CALLS", calls);

    if (armedBy != juce::File())
        environment.set ("VELMORA_TEST_STALL_ARMED_BY", armedBy.getFullPathName());

    return environment;
}
