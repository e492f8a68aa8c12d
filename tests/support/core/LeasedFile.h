#pragma once

#include <juce_core/juce_core.h>

namespace velmora::test
{
    /** A file whose every open waits in the kernel, as on storage that stopped answering: the test
        holds a write lease on it, and an open by anyone (this process's other threads included)
        waits until the lease is let go, or at most the kernel's lease-break time (45 s by
        default). Its stat still answers. The file must be the test's own and open nowhere when
        the lease is taken.

        Any thread. The lease goes with the object (release() lets it go earlier): no thread is
        left waiting after the test.
    */
    class LeasedFile
    {
    public:
        explicit LeasedFile (const juce::File& file);
        ~LeasedFile();

        /** True while the lease is held (false when the kernel refused it). */
        bool isHeld() const;

        /** True once an open of the file waits for the lease. */
        bool hasWaitingOpen() const;

        /** Lets the lease go: the opens waiting go on. */
        void release();

    private:
        int descriptor = -1;

        JUCE_DECLARE_NON_COPYABLE (LeasedFile)
    };
}
