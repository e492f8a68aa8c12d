// Loaded into the real program by a test (LD_PRELOAD), to catch a descriptor closed twice while
// other threads run: between the two closes another thread may have opened a file under the
// same number, and the second close takes it from its owner. Every close that finds no open
// descriptor (EBADF) and every fork is written to the file named by
// VELMORA_TEST_DESCRIPTOR_LOG with the number of threads the process had at that moment:
//     loaded
//     fork threads=1
//     close fd=9 EBADF threads=7

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace
{
    char logPath[4096];
    bool logging = false;

    // The wrapped close must not be used here: the raw system call closes our own descriptors.
    void closeOwn (int fd)
    {
        ::syscall (SYS_close, fd);
    }

    int threadCount()
    {
        const int fd = ::open ("/proc/self/status", O_RDONLY | O_CLOEXEC);

        if (fd < 0)
            return -1;

        char text[4096];
        const auto size = ::read (fd, text, sizeof (text) - 1);
        closeOwn (fd);

        if (size <= 0)
            return -1;

        text[size] = 0;
        const char* line = std::strstr (text, "\nThreads:");
        return line != nullptr ? std::atoi (line + 9) : -1;
    }

    void writeLine (const char* line)
    {
        if (! logging)
            return;

        const int fd = ::open (logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);

        if (fd < 0)
            return;

        // A line that cannot be written is lost; the test then misses what it reported.
        [[maybe_unused]] const auto written = ::write (fd, line, std::strlen (line));
        closeOwn (fd);
    }

    __attribute__ ((constructor)) void startWatching()
    {
        const char* path = std::getenv ("VELMORA_TEST_DESCRIPTOR_LOG");

        if (path == nullptr || std::strlen (path) >= sizeof (logPath))
            return;

        std::strcpy (logPath, path);
        logging = true;

        // Programs that this one starts do not take part.
        ::unsetenv ("VELMORA_TEST_DESCRIPTOR_LOG");
        ::unsetenv ("LD_PRELOAD");
        writeLine ("loaded\n");
    }

    template <typename Function>
    Function next (const char* name)
    {
        return reinterpret_cast<Function> (::dlsym (RTLD_NEXT, name));
    }
}

extern "C"
{
    int close (int fd)
    {
        static const auto real = next<int (*) (int)> ("close");
        const int result = real (fd);

        if (result != 0 && errno == EBADF)
        {
            char line[128];
            std::snprintf (line, sizeof (line), "close fd=%d EBADF threads=%d\n", fd, threadCount());
            writeLine (line);
            errno = EBADF;
        }

        return result;
    }

    pid_t fork()
    {
        static const auto real = next<pid_t (*)()> ("fork");
        char line[64];
        std::snprintf (line, sizeof (line), "fork threads=%d\n", threadCount());
        writeLine (line);
        return real();
    }
}
