/*
 * Installs a SIGPIPE handler so that the signal no longer ends the process; the handler prints a
 * notice and a backtrace to stderr, and the write that raised the signal then fails with EPIPE.
 */
#include "tests/support/BrokenPipeTrace.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <execinfo.h>
#include <unistd.h>

namespace velmora::test
{

namespace
{
    void writeText (const char* text)
    {
        [[maybe_unused]] const auto written = ::write (STDERR_FILENO, text, std::strlen (text));
    }

    void onBrokenPipe (int)
    {
        // The handler's own writes may change errno, which the interrupted code may still read, so
        // it is restored before returning.
        const auto savedErrno = errno;
        writeText ("A write to a pipe or socket whose reader has gone (SIGPIPE); it fails with EPIPE. From:\n");

        void* frames[48];
        // backtrace_symbols_fd writes straight to the descriptor instead of returning an allocated
        // array, as backtrace_symbols does.
        backtrace_symbols_fd (frames, backtrace (frames, 48), STDERR_FILENO);
        errno = savedErrno;
    }
}

void traceBrokenPipes()
{
    // The first backtrace loads the unwinder, which may allocate: not inside the handler.
    void* frame[1];
    backtrace (frame, 1);

    struct sigaction action {};
    action.sa_handler = &onBrokenPipe;
    // SA_RESTART resumes calls the signal interrupted instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    sigemptyset (&action.sa_mask);
    sigaction (SIGPIPE, &action, nullptr);
}

} // namespace velmora::test
