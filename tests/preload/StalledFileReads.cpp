// Loaded into the real program by a test (LD_PRELOAD), to make one file behave like a file on a
// network mount whose server has stopped answering: every read of the file named by
// VELMORA_TEST_STALLED_FILE waits for ever, as a hard NFS mount does. The first read that waits
// creates the file named by VELMORA_TEST_STALLED_MARK, so that the test knows the program is
// stuck there. The stalled file must exist when the program starts.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace
{
    bool stalling = false;
    dev_t stalledDevice = 0;
    ino_t stalledInode = 0;
    char markPath[4096];

    __attribute__ ((constructor)) void findStalledFile()
    {
        const char* stalled = std::getenv ("VELMORA_TEST_STALLED_FILE");
        const char* mark = std::getenv ("VELMORA_TEST_STALLED_MARK");
        struct stat info {};

        if (stalled == nullptr || mark == nullptr || std::strlen (mark) >= sizeof (markPath)
            || ::stat (stalled, &info) != 0)
            return;

        std::strcpy (markPath, mark);
        stalledDevice = info.st_dev;
        stalledInode = info.st_ino;
        stalling = true;

        // Programs that this one starts do not take part.
        ::unsetenv ("VELMORA_TEST_STALLED_FILE");
        ::unsetenv ("VELMORA_TEST_STALLED_MARK");
        ::unsetenv ("LD_PRELOAD");
    }

    void waitForeverWhenStalled (int fd)
    {
        struct stat info {};

        if (! stalling || ::fstat (fd, &info) != 0 || info.st_dev != stalledDevice || info.st_ino != stalledInode)
            return;

        const auto saved = errno;
        const int markFile = ::open (markPath, O_CREAT | O_WRONLY | O_CLOEXEC, 0600);

        if (markFile >= 0)
            ::close (markFile);

        errno = saved;

        // Signals do not end it: the server never answers.
        for (;;)
            ::pause();
    }

    template <typename Function>
    Function next (const char* name)
    {
        return reinterpret_cast<Function> (::dlsym (RTLD_NEXT, name));
    }
}

extern "C"
{
    ssize_t read (int fd, void* buffer, size_t size)
    {
        static const auto real = next<ssize_t (*) (int, void*, size_t)> ("read");
        waitForeverWhenStalled (fd);
        return real (fd, buffer, size);
    }

    ssize_t __read_chk (int fd, void* buffer, size_t size, size_t bufferSize)
    {
        static const auto real = next<ssize_t (*) (int, void*, size_t, size_t)> ("__read_chk");
        waitForeverWhenStalled (fd);
        return real (fd, buffer, size, bufferSize);
    }

    ssize_t pread (int fd, void* buffer, size_t size, off_t offset)
    {
        static const auto real = next<ssize_t (*) (int, void*, size_t, off_t)> ("pread");
        waitForeverWhenStalled (fd);
        return real (fd, buffer, size, offset);
    }

    ssize_t pread64 (int fd, void* buffer, size_t size, off64_t offset)
    {
        static const auto real = next<ssize_t (*) (int, void*, size_t, off64_t)> ("pread64");
        waitForeverWhenStalled (fd);
        return real (fd, buffer, size, offset);
    }
}
