#pragma once

// Holding the allocator's main lock on purpose, for the crash-log tests: both the test program and
// the library preloaded into the real program use it. Only system calls, no allocation: the code
// runs beside a thread that holds the lock.

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace velmora::test::allocator_lock
{
    /** The thread that holds the lock, once holdAllocatorLock runs (0 before). */
    inline std::atomic<pid_t> lockHolder { 0 };

    /** A thread body: malloc_stats takes the main arena's lock and writes its report to stderr
        while holding it; with stderr a pipe that is already full, the write never ends and the
        lock stays taken.
    */
    inline void* holdAllocatorLock (void*)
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

    /** True while the thread waits inside write (system call 1) on descriptor 2. */
    inline bool isBlockedWritingToStderr (pid_t thread)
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
}
