// Loaded into the real program by a test (LD_PRELOAD), to crash it at the worst moment for a
// crash handler: when the file named by VELMORA_TEST_CRASH_TRIGGER appears, one thread takes the
// allocator's main lock and keeps it, and the main thread (an allocator user like any other) is
// then made to fail with SIGSEGV. A handler that allocates waits for that lock for ever.

#include "tests/support/core/AllocatorLockHold.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
    using namespace velmora::test::allocator_lock;

    const char* const triggerVariable = "VELMORA_TEST_CRASH_TRIGGER";

    char triggerPath[4096];
    void pauseMs (long milliseconds)
    {
        const timespec pause { 0, milliseconds * 1000 * 1000 };
        ::nanosleep (&pause, nullptr);
    }

    void* watchForTrigger (void*)
    {
        while (::access (triggerPath, F_OK) != 0)
            pauseMs (20);

        pthread_t holder;

        if (::pthread_create (&holder, nullptr, &holdAllocatorLock, nullptr) != 0)
            return nullptr;

        // From here on, only system calls: this thread may share the locked arena.
        while (lockHolder == 0 || ! isBlockedWritingToStderr (lockHolder))
            pauseMs (2);

        ::syscall (SYS_tgkill, ::getpid(), ::getpid(), SIGSEGV);
        return nullptr;
    }

    __attribute__ ((constructor)) void startWatching()
    {
        const char* trigger = std::getenv (triggerVariable);

        if (trigger == nullptr || std::strlen (trigger) >= sizeof (triggerPath))
            return;

        std::strcpy (triggerPath, trigger);

        // Programs that this one starts do not take part.
        ::unsetenv (triggerVariable);
        ::unsetenv ("LD_PRELOAD");

        pthread_t watcher;

        if (::pthread_create (&watcher, nullptr, &watchForTrigger, nullptr) == 0)
            ::pthread_detach (watcher);
    }
}
