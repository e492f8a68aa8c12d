#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace velmora::test
{
    /** Watches the memory the process allocates (malloc, calloc and realloc, and with them new
        and the framework's buffers) while it exists, and tells the largest single allocation:
        the one made on the thread that made the watcher, and the one made on any thread.

        A test program that links this gets malloc and its kin of its own, which hand every
        call on to the C library's (in a sanitizer's build it hooks into the sanitizer's
        allocator instead). One watcher at a time; made and read on one thread.
    */
    class LargestAllocation
    {
    public:
        LargestAllocation();
        ~LargestAllocation();

        /** The largest on the thread that made the watcher, in bytes. */
        size_t onThisThread() const;

        /** The largest on any thread, in bytes. */
        size_t anywhere() const;

        JUCE_DECLARE_NON_COPYABLE (LargestAllocation)
    };
}
