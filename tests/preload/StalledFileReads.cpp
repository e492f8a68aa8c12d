// Loaded into the real program by a test (LD_PRELOAD), to make one file behave like a file on a
// network mount whose server has stopped answering: the calls on that file wait for ever, as on a
// hard NFS mount.
//
//   VELMORA_TEST_STALLED_FILE    the file; it must exist when the program starts
//   VELMORA_TEST_STALLED_MARK    created by the first call that waits, so that the test knows
//   VELMORA_TEST_STALLED_CALLS   which calls wait, a comma-separated list of "read" (reads of an
//                                open descriptor of the file), "stat" (the stat family, by path)
//                                and "open" (the open family); "read" when not set
//   VELMORA_TEST_STALL_ARMED_BY  optional: calls wait only once this file exists (the test
//                                creates it when the stall is to begin)
//
// Whatever spelling of the file's path a call uses (a link, "/./"), the file is recognised by its
// device and inode.

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <initializer_list>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <unistd.h>

namespace
{
    bool stalling = false;
    bool stallReads = false, stallStats = false, stallOpens = false;
    dev_t stalledDevice = 0;
    ino_t stalledInode = 0;
    char markPath[4096];
    char armPath[4096];
    volatile bool armed = false;

    template <typename Function>
    Function next (const char* name)
    {
        return reinterpret_cast<Function> (::dlsym (RTLD_NEXT, name));
    }

    int realStat (const char* path, struct stat* info)
    {
        static const auto real = next<int (*) (const char*, struct stat*)> ("stat");
        return real (path, info);
    }

    int realOpen (const char* path, int flags, mode_t mode)
    {
        static const auto real = next<int (*) (const char*, int, ...)> ("open");
        return real (path, flags, mode);
    }

    bool wanted (const char* list, const char* call)
    {
        const auto length = std::strlen (call);

        for (const char* p = list; (p = std::strstr (p, call)) != nullptr; p += length)
            if ((p == list || p[-1] == ',') && (p[length] == '\0' || p[length] == ','))
                return true;

        return false;
    }

    __attribute__ ((constructor)) void findStalledFile()
    {
        const char* stalled = std::getenv ("VELMORA_TEST_STALLED_FILE");
        const char* mark = std::getenv ("VELMORA_TEST_STALLED_MARK");
        const char* calls = std::getenv ("VELMORA_TEST_STALLED_CALLS");
        const char* arm = std::getenv ("VELMORA_TEST_STALL_ARMED_BY");
        struct stat info {};

        if (stalled == nullptr || mark == nullptr || std::strlen (mark) >= sizeof (markPath)
            || (arm != nullptr && std::strlen (arm) >= sizeof (armPath))
            || realStat (stalled, &info) != 0)
            return;

        std::strcpy (markPath, mark);
        armPath[0] = '\0';

        if (arm != nullptr)
            std::strcpy (armPath, arm);

        if (calls == nullptr)
            calls = "read";

        stallReads = wanted (calls, "read");
        stallStats = wanted (calls, "stat");
        stallOpens = wanted (calls, "open");
        stalledDevice = info.st_dev;
        stalledInode = info.st_ino;
        armed = armPath[0] == '\0';
        stalling = true;

        // Programs that this one starts do not take part.
        for (auto* name : { "VELMORA_TEST_STALLED_FILE", "VELMORA_TEST_STALLED_MARK", "VELMORA_TEST_STALLED_CALLS",
                            "VELMORA_TEST_STALL_ARMED_BY", "LD_PRELOAD" })
            ::unsetenv (name);
    }

    bool isArmed()
    {
        if (! armed)
        {
            struct stat info {};
            armed = realStat (armPath, &info) == 0;
        }

        return armed;
    }

    /** Waits for ever when the device and inode are the stalled file's and the stall is armed. */
    void waitForeverIf (bool enabled, dev_t device, ino_t inode)
    {
        if (! enabled || ! stalling || device != stalledDevice || inode != stalledInode || ! isArmed())
            return;

        const auto saved = errno;
        const int markFile = realOpen (markPath, O_CREAT | O_WRONLY | O_CLOEXEC, 0600);

        if (markFile >= 0)
            ::close (markFile);

        errno = saved;

        // Signals do not end it: the server never answers.
        for (;;)
            ::pause();
    }

    void waitForeverOnDescriptor (bool enabled, int fd)
    {
        struct stat info {};

        if (enabled && stalling && fd >= 0 && ::fstat (fd, &info) == 0)
            waitForeverIf (enabled, info.st_dev, info.st_ino);
    }

    /** A stat-family call: made for real, then waits for ever when it named the stalled file. */
    template <typename Info>
    int afterStat (int result, const Info* info)
    {
        if (result == 0 && info != nullptr)
            waitForeverIf (stallStats, info->st_dev, info->st_ino);

        return result;
    }

    /** An open-family call: made for real, then waits for ever when it opened the stalled file. */
    int afterOpen (int fd)
    {
        waitForeverOnDescriptor (stallOpens, fd);
        return fd;
    }

    FILE* afterOpenStream (FILE* file)
    {
        if (file != nullptr)
            waitForeverOnDescriptor (stallOpens, ::fileno (file));

        return file;
    }

    mode_t modeOf (int flags, va_list& arguments)
    {
        return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t) va_arg (arguments, int) : 0;
    }
}

extern "C"
{
    //==============================================================================
    // Reads of an open descriptor
    ssize_t read (int fd, void* buffer, size_t size)
    {
        static const auto real = next<ssize_t (*) (int, void*, size_t)> ("read");
        waitForeverOnDescriptor (stallReads, fd);
        return real (fd, buffer, size);
    }

    ssize_t __read_chk (int fd, void* buffer, size_t size, size_t bufferSize)
    {
        static const auto real = next<ssize_t (*) (int, void*, size_t, size_t)> ("__read_chk");
        waitForeverOnDescriptor (stallReads, fd);
        return real (fd, buffer, size, bufferSize);
    }

    ssize_t pread (int fd, void* buffer, size_t size, off_t offset)
    {
        static const auto real = next<ssize_t (*) (int, void*, size_t, off_t)> ("pread");
        waitForeverOnDescriptor (stallReads, fd);
        return real (fd, buffer, size, offset);
    }

    ssize_t pread64 (int fd, void* buffer, size_t size, off64_t offset)
    {
        static const auto real = next<ssize_t (*) (int, void*, size_t, off64_t)> ("pread64");
        waitForeverOnDescriptor (stallReads, fd);
        return real (fd, buffer, size, offset);
    }

    //==============================================================================
    // The stat family, by path
    int stat (const char* path, struct stat* info)
    {
        return afterStat (realStat (path, info), info);
    }

    int stat64 (const char* path, struct stat64* info)
    {
        static const auto real = next<int (*) (const char*, struct stat64*)> ("stat64");
        return afterStat (real (path, info), info);
    }

    int lstat (const char* path, struct stat* info)
    {
        static const auto real = next<int (*) (const char*, struct stat*)> ("lstat");
        return afterStat (real (path, info), info);
    }

    int lstat64 (const char* path, struct stat64* info)
    {
        static const auto real = next<int (*) (const char*, struct stat64*)> ("lstat64");
        return afterStat (real (path, info), info);
    }

    int fstatat (int folder, const char* path, struct stat* info, int flags)
    {
        static const auto real = next<int (*) (int, const char*, struct stat*, int)> ("fstatat");
        return afterStat (real (folder, path, info, flags), info);
    }

    int fstatat64 (int folder, const char* path, struct stat64* info, int flags)
    {
        static const auto real = next<int (*) (int, const char*, struct stat64*, int)> ("fstatat64");
        return afterStat (real (folder, path, info, flags), info);
    }

    int statx (int folder, const char* path, int flags, unsigned int mask, struct statx* info)
    {
        static const auto real = next<int (*) (int, const char*, int, unsigned int, struct statx*)> ("statx");
        const auto result = real (folder, path, flags, mask, info);

        if (result == 0)
            waitForeverIf (stallStats, makedev (info->stx_dev_major, info->stx_dev_minor), info->stx_ino);

        return result;
    }

    //==============================================================================
    // The open family
    int open (const char* path, int flags, ...)
    {
        va_list arguments;
        va_start (arguments, flags);
        const auto mode = modeOf (flags, arguments);
        va_end (arguments);
        return afterOpen (realOpen (path, flags, mode));
    }

    int open64 (const char* path, int flags, ...)
    {
        static const auto real = next<int (*) (const char*, int, ...)> ("open64");
        va_list arguments;
        va_start (arguments, flags);
        const auto mode = modeOf (flags, arguments);
        va_end (arguments);
        return afterOpen (real (path, flags, mode));
    }

    int openat (int folder, const char* path, int flags, ...)
    {
        static const auto real = next<int (*) (int, const char*, int, ...)> ("openat");
        va_list arguments;
        va_start (arguments, flags);
        const auto mode = modeOf (flags, arguments);
        va_end (arguments);
        return afterOpen (real (folder, path, flags, mode));
    }

    int openat64 (int folder, const char* path, int flags, ...)
    {
        static const auto real = next<int (*) (int, const char*, int, ...)> ("openat64");
        va_list arguments;
        va_start (arguments, flags);
        const auto mode = modeOf (flags, arguments);
        va_end (arguments);
        return afterOpen (real (folder, path, flags, mode));
    }

    int __open_2 (const char* path, int flags)
    {
        static const auto real = next<int (*) (const char*, int)> ("__open_2");
        return afterOpen (real (path, flags));
    }

    int __open64_2 (const char* path, int flags)
    {
        static const auto real = next<int (*) (const char*, int)> ("__open64_2");
        return afterOpen (real (path, flags));
    }

    FILE* fopen (const char* path, const char* mode)
    {
        static const auto real = next<FILE* (*) (const char*, const char*)> ("fopen");
        return afterOpenStream (real (path, mode));
    }

    FILE* fopen64 (const char* path, const char* mode)
    {
        static const auto real = next<FILE* (*) (const char*, const char*)> ("fopen64");
        return afterOpenStream (real (path, mode));
    }
}
