#include "show/core/CrashLog.h"
#include "show/core/SettingsStore.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <limits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <execinfo.h>
#include <memory>
#include <pthread.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// The sanitizers start every thread through an interposed pthread_create of their own: under
// them, threads are not given alternate stacks by ours (see pthread_create at the end).
#if defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer)
  #define VELMORA_SANITIZED_BUILD 1
 #endif
#endif
#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 #define VELMORA_SANITIZED_BUILD 1
#endif

namespace CrashLog
{

namespace
{
    constexpr size_t maxPathBytes = 4096;
    constexpr int maxOffsets = 8;
    constexpr int maxFrames = 128;

    /** From this moment (seconds since 1970, UTC) on, local time is UTC plus offsetSeconds. */
    struct LocalOffset
    {
        juce::int64 from;
        juce::int64 offsetSeconds;
    };

    /** Everything the handler needs that does not depend on the crash. */
    struct Prepared
    {
        char folder[maxPathBytes];
        char logPath[maxPathBytes];
        char tempPath[maxPathBytes];
        char systemLines[512];      // "Operating system: ...\r\n\r\n"
        LocalOffset offsets[maxOffsets];
        int numOffsets;
    };

    // Two slots: a new prepare() fills the one the handler is not reading, then switches.
    Prepared slots[2];
    std::atomic<int> currentSlot { -1 };

    // Only the first failing thread writes; it alone uses the scratch buffer.
    std::atomic<bool> crashing { false };
    char scratchPath[maxPathBytes];

    //==========================================================================
    // Prepared at start-up: may allocate and call anything.

    bool copyText (char* destination, size_t capacity, const char* text)
    {
        const auto length = std::strlen (text);

        if (length + 1 > capacity)
            return false;

        std::memcpy (destination, text, length + 1);
        return true;
    }

    juce::int64 localOffsetAt (std::time_t moment)
    {
        std::tm local {};
        localtime_r (&moment, &local);
        return (juce::int64) local.tm_gmtoff;
    }

    // The offset now and each change of it (summer time) for the next 400 days, found day by
    // day and then to the second.
    void findLocalOffsets (Prepared& prepared, std::time_t now)
    {
        constexpr std::time_t day = 24 * 60 * 60;

        prepared.offsets[0] = { std::numeric_limits<juce::int64>::min(), localOffsetAt (now) };
        prepared.numOffsets = 1;

        for (int d = 1; d <= 400 && prepared.numOffsets < maxOffsets; ++d)
        {
            const auto last = prepared.offsets[prepared.numOffsets - 1].offsetSeconds;
            auto after = now + d * day;
            const auto offset = localOffsetAt (after);

            if (offset == last)
                continue;

            auto before = after - day;

            while (after - before > 1)
            {
                const auto middle = before + (after - before) / 2;

                if (localOffsetAt (middle) == last)
                    before = middle;
                else
                    after = middle;
            }

            prepared.offsets[prepared.numOffsets++] = { (juce::int64) after, offset };
        }
    }

    //==========================================================================
    // Used at crash time: async-signal-safe calls only, no allocation, no lock.

    /** A fixed buffer that text is appended to; what does not fit is cut off. */
    struct Text
    {
        char data[256];
        size_t length = 0;

        void add (const char* text)
        {
            while (*text != 0 && length < sizeof (data))
                data[length++] = *text++;
        }

        void addNumber (juce::int64 value, int minDigits = 1)
        {
            char digits[24];
            int count = 0;
            const bool negative = value < 0;
            auto magnitude = negative ? (juce::uint64) 0 - (juce::uint64) value : (juce::uint64) value;

            do
            {
                digits[count++] = (char) ('0' + (int) (magnitude % 10));
                magnitude /= 10;
            }
            while (magnitude > 0 || count < minDigits);

            if (negative && length < sizeof (data))
                data[length++] = '-';

            while (count > 0 && length < sizeof (data))
                data[length++] = digits[--count];
        }
    };

    const char* signalName (int signalNumber)
    {
        switch (signalNumber)
        {
            case SIGSEGV: return "SIGSEGV";
            case SIGBUS:  return "SIGBUS";
            case SIGFPE:  return "SIGFPE";
            case SIGILL:  return "SIGILL";
            case SIGABRT: return "SIGABRT";
            case SIGSYS:  return "SIGSYS";
            default:      return "unknown";
        }
    }

    // The framework's date form: "14 Dec 2026 9:58:12" (24-hour clock, hours without a zero).
    void addLocalTime (Text& text, const Prepared& prepared, juce::int64 utcSeconds)
    {
        static const char* const months[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
        juce::int64 offset = prepared.offsets[0].offsetSeconds;

        for (int i = 1; i < prepared.numOffsets; ++i)
            if (utcSeconds >= prepared.offsets[i].from)
                offset = prepared.offsets[i].offsetSeconds;

        const auto local = utcSeconds + offset;
        auto days = local / 86400;
        auto secondOfDay = local % 86400;

        if (secondOfDay < 0)
        {
            secondOfDay += 86400;
            --days;
        }

        // Days since 1970-01-01 to the civil date (proleptic Gregorian calendar).
        const auto z = days + 719468;
        const auto era = (z >= 0 ? z : z - 146096) / 146097;
        const auto dayOfEra = z - era * 146097;
        const auto yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
        const auto dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
        const auto monthIndex = (5 * dayOfYear + 2) / 153;
        const auto dayOfMonth = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
        const auto month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
        const auto year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

        text.addNumber (dayOfMonth);
        text.add (" ");
        text.add (months[month - 1]);
        text.add (" ");
        text.addNumber (year);
        text.add (" ");
        text.addNumber (secondOfDay / 3600);
        text.add (":");
        text.addNumber ((secondOfDay / 60) % 60, 2);
        text.add (":");
        text.addNumber (secondOfDay % 60, 2);
    }

    bool writeAll (int fd, const char* data, size_t size)
    {
        while (size > 0)
        {
            const auto written = ::write (fd, data, size);

            if (written < 0 && errno == EINTR)
                continue;

            if (written <= 0)
                return false;

            data += written;
            size -= (size_t) written;
        }

        return true;
    }

    bool writeText (int fd, const char* text)
    {
        return writeAll (fd, text, std::strlen (text));
    }

    // Every missing folder on the way to the log, as the framework's create would make them.
    void createFolders (const char* folder)
    {
        if (! copyText (scratchPath, sizeof (scratchPath), folder))
            return;

        for (char* p = scratchPath + 1; *p != 0; ++p)
        {
            if (*p == '/')
            {
                *p = 0;
                ::mkdir (scratchPath, 0777);
                *p = '/';
            }
        }

        ::mkdir (scratchPath, 0777);
    }

    // One line per frame, written straight from the return addresses; the line feed that the
    // C library ends each line with becomes CR LF.
    __attribute__ ((noinline)) void writeStackTrace (int fd)
    {
        void* frames[maxFrames];
        const int count = ::backtrace (frames, maxFrames);

        for (int i = 0; i < count; ++i)
        {
            ::backtrace_symbols_fd (frames + i, 1, fd);

            const auto end = ::lseek (fd, 0, SEEK_CUR);
            char last = 0;

            if (end > 0 && ::pread (fd, &last, 1, end - 1) == 1 && last == '\n'
                && ::lseek (fd, end - 1, SEEK_SET) == end - 1)
                writeAll (fd, "\r\n", 2);
        }
    }

    __attribute__ ((noinline)) void writeLog (const Prepared& prepared, int signalNumber)
    {
        timespec now {};
        ::clock_gettime (CLOCK_REALTIME, &now);

        Text head;
        head.add ("Stack trace recorded on ");
        addLocalTime (head, prepared, (juce::int64) now.tv_sec);
        head.add ("\r\n");

        Text failure;
        failure.add ("\r\n\r\nSignal: ");
        failure.add (signalName (signalNumber));
        failure.add (" (");
        failure.addNumber (signalNumber);
        failure.add (")\r\n");

        createFolders (prepared.folder);

        const int fd = ::open (prepared.tempPath, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

        if (fd < 0)
            return;

        const bool written = writeAll (fd, head.data, head.length)
                             && writeText (fd, prepared.systemLines);

        if (written)
        {
            writeStackTrace (fd);
            writeAll (fd, failure.data, failure.length);
        }

        ::close (fd);

        // The temporary file replaces the log; tried a few times, as the framework does.
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            if (::rename (prepared.tempPath, prepared.logPath) == 0)
                return;

            const timespec pause { 0, 100 * 1000 * 1000 };
            ::nanosleep (&pause, nullptr);
        }

        ::unlink (prepared.tempPath);
    }
}

//==============================================================================
juce::File getLogFile()
{
    return juce::File (SettingsStore::getSettingsFolder()).getChildFile ("CrashLog.txt");
}

void prepare (const juce::File& logFile)
{
    const int slot = currentSlot.load() == 0 ? 1 : 0;
    auto& prepared = slots[slot];

    const auto folder = logFile.getParentDirectory();
    const auto temp = folder.getChildFile ("." + logFile.getFileNameWithoutExtension() + "_temp"
                                           + juce::String::toHexString ((int) ::getpid())
                                           + logFile.getFileExtension());
    const auto systemLines = "Operating system: " + juce::SystemStats::getOperatingSystemName() + "\r\n\r\n";

    if (! copyText (prepared.folder, sizeof (prepared.folder), folder.getFullPathName().toRawUTF8())
        || ! copyText (prepared.logPath, sizeof (prepared.logPath), logFile.getFullPathName().toRawUTF8())
        || ! copyText (prepared.tempPath, sizeof (prepared.tempPath), temp.getFullPathName().toRawUTF8())
        || ! copyText (prepared.systemLines, sizeof (prepared.systemLines), systemLines.toRawUTF8()))
        return;

    findLocalOffsets (prepared, std::time (nullptr));

    // The first back-trace loads the unwinder (which allocates); done here, not in a crash.
    void* frames[4];
    ::backtrace (frames, 4);

    currentSlot = slot;
}

void handleCrash (void* signalNumber)
{
    // A failure while the log is written must still end the process.
    ::alarm (5);

    if (crashing.exchange (true))
    {
        // Another thread is writing the log; the process ends when it is done.
        for (;;)
            ::pause();
    }

    const int slot = currentSlot.load();

    if (slot >= 0)
        writeLog (slots[slot], (int) (juce::pointer_sized_int) signalNumber);

    // Keeps this frame in the back-trace (no tail call into writeLog).
    asm volatile ("" ::: "memory");
}

namespace
{
    // Room for the handler, the unwinder and the writes of the log, with a wide margin.
    constexpr size_t alternateStackBytes = 256 * 1024;

    /** The calling thread's alternate signal stack, given back when the thread ends. */
    struct AlternateStack
    {
        void* memory = MAP_FAILED;

        ~AlternateStack()
        {
            if (memory == MAP_FAILED)
                return;

            stack_t off {};
            off.ss_flags = SS_DISABLE;
            ::sigaltstack (&off, nullptr);
            ::munmap (memory, alternateStackBytes);
        }
    };

    thread_local AlternateStack alternateStack;
}

void useAlternateStackOnThisThread()
{
    if (alternateStack.memory != MAP_FAILED)
        return;

    // A thread that has one already (a sanitizer may give threads one) keeps it.
    stack_t current {};

    if (::sigaltstack (nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0)
        return;

    void* memory = ::mmap (nullptr, alternateStackBytes, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);

    if (memory == MAP_FAILED)
        return;

    stack_t stack {};
    stack.ss_sp = memory;
    stack.ss_size = alternateStackBytes;

    if (::sigaltstack (&stack, nullptr) != 0)
    {
        ::munmap (memory, alternateStackBytes);
        return;
    }

    alternateStack.memory = memory;
}

namespace
{
    /** Set once the crash handlers run on alternate stacks: from then on every thread the
        process starts gets one before it runs (see pthread_create below).
    */
    std::atomic<bool> newThreadsGetAlternateStacks { false };
}

bool newThreadsAreGivenAlternateStacks()
{
   #ifdef VELMORA_SANITIZED_BUILD
    return false;
   #else
    return true;
   #endif
}

void handleCrashesOnAlternateStacks()
{
    newThreadsGetAlternateStacks = true;

    // The framework installs its handler without asking for the alternate stack.
    for (const int signalNumber : { SIGFPE, SIGILL, SIGSEGV, SIGBUS, SIGABRT, SIGSYS })
    {
        struct sigaction action {};

        if (::sigaction (signalNumber, nullptr, &action) != 0
            || action.sa_handler == SIG_DFL || action.sa_handler == SIG_IGN)
            continue;

        action.sa_flags |= SA_ONSTACK;
        ::sigaction (signalNumber, &action, nullptr);
    }

    useAlternateStackOnThisThread();
}

juce::String formatPreparedLocalTime (juce::int64 secondsSinceEpoch)
{
    const int slot = currentSlot.load();

    if (slot < 0)
        return {};

    Text text;
    addLocalTime (text, slots[slot], secondsSinceEpoch);
    return juce::String (text.data, text.length);
}

} // namespace CrashLog

#ifndef VELMORA_SANITIZED_BUILD
namespace
{
    struct ThreadStart
    {
        void* (*routine) (void*);
        void* argument;
    };

    void* startWithAlternateStack (void* start)
    {
        const std::unique_ptr<ThreadStart> owned (static_cast<ThreadStart*> (start));
        const auto routine = owned->routine;
        const auto argument = owned->argument;
        CrashLog::useAlternateStackOnThisThread();
        return routine (argument);
    }
}

/*  Threads are started by the framework, the sound and MIDI layers and the media libraries as
    well as by us, and none of them offers a hook: a stack overflow on a thread without an
    alternate signal stack kills the process before any handler runs. The program's own
    pthread_create comes first in the symbol search of every library, so each thread started
    after the crash handlers are installed gets its alternate stack here, then runs as asked.
*/
extern "C" int pthread_create (pthread_t* thread, const pthread_attr_t* attributes,
                               void* (*routine) (void*), void* argument)
{
    using Create = int (*) (pthread_t*, const pthread_attr_t*, void* (*) (void*), void*);
    static const auto next = reinterpret_cast<Create> (::dlsym (RTLD_NEXT, "pthread_create"));

    if (next == nullptr)
        return EAGAIN;

    if (! CrashLog::newThreadsGetAlternateStacks.load())
        return next (thread, attributes, routine, argument);

    auto start = std::make_unique<ThreadStart> (ThreadStart { routine, argument });
    const int result = next (thread, attributes, startWithAlternateStack, start.get());

    if (result == 0)
        static_cast<void> (start.release());   // the new thread owns it now

    return result;
}
#endif
