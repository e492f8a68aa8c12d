// Loaded into the real program by a test (LD_PRELOAD), to crash it at the worst moment for a
// crash handler: when the file named by VELMORA_TEST_CRASH_TRIGGER appears, one thread takes the
// allocator's main lock and keeps it, and the main thread (an allocator user like any other) is
// then made to fail with SIGSEGV. A handler that allocates waits for that lock for ever.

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
    const char* const triggerVariable = "VELMORA_TEST_CRASH_TRIGGER";

    char triggerPath[4096];
    volatile pid_t lockHolder = 0;

    // malloc_stats takes the main arena's lock and writes its report to stderr while holding
    // it: with stderr a pipe that is already full, the write never ends and the lock stays taken.
    void* holdAllocatorLock (void*)
    {
        lockHolder = (pid_t) ::syscall (SYS_gettid);

        int fds[2];

        if (::pipe2 (fds, O_CLOEXEC | O_NONBLOCK) != 0)
            return nullptr;

        char block[4096];
        std::memset (block, 'x', sizeof (block));

        while (::write (fds[1], block, sizeof (block)) > 0) {}

        ::fcntl (fds[1], F_SETFL, 0);
        ::dup2 (fds[1], STDERR_FILENO);
        ::malloc_stats();
        return nullptr;
    }

    // True while the thread waits inside write (system call 1) on descriptor 2.
    bool isBlockedWritingToStderr (pid_t thread)
    {
        char path[64];
        char text[128] = {};
        int length = 0;
        const char* prefix = "/proc/self/task/";

        for (const char* p = prefix; *p != 0; ++p)
            path[length++] = *p;

        char digits[16];
        int count = 0;

        for (auto value = (unsigned) thread; value > 0 || count == 0; value /= 10)
            digits[count++] = (char) ('0' + value % 10);

        while (count > 0)
            path[length++] = digits[--count];

        for (const char* p = "/syscall"; *p != 0; ++p)
            path[length++] = *p;

        path[length] = 0;

        const int fd = ::open (path, O_RDONLY | O_CLOEXEC);

        if (fd < 0)
            return false;

        const auto got = ::read (fd, text, sizeof (text) - 1);
        ::close (fd);
        return got > 0 && std::strncmp (text, "1 0x2 ", 6) == 0;
    }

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
