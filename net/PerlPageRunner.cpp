/*
 * Runs a Perl script as a child process with posix_spawnp and collects its standard output through
 * a pipe, under one deadline, an output cap and an optional abort check. A read loop polls in
 * short slices until the output ends, then a reap loop waits for the child to exit. Every path
 * that gives up kills and reaps the child first, and the Pipe guard closes whatever ends are still
 * open.
 */
#include "PerlPageRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

extern char** environ;

namespace
{
    using Clock = std::chrono::steady_clock;

    // Ends the child and collects it, so that no zombie is left behind.
    void killAndReap (pid_t child)
    {
        ::kill (child, SIGKILL);

        // Retries when a signal interrupts the wait; any other failure ends the loop.
        while (::waitpid (child, nullptr, 0) < 0 && errno == EINTR) {}
    }

    int millisecondsUntil (Clock::time_point deadline)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now()).count();
        return left <= 0 ? 0 : (int) left;
    }

    // Waits in short slices so that an abort request is noticed quickly.
    constexpr int sliceMs = 50;

    struct Pipe
    {
        int readEnd = -1, writeEnd = -1;

        ~Pipe()
        {
            if (readEnd >= 0) ::close (readEnd);
            if (writeEnd >= 0) ::close (writeEnd);
        }
    };
}

std::optional<std::string> PerlPageRunner::run (const std::string& scriptPath, const Limits& limits,
                                                const std::function<bool()>& shouldAbort)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds (limits.timeoutMs);

    Pipe output;
    int ends[2];

    // O_CLOEXEC keeps both ends out of the child; the dup2 below gives it a copy of the write end
    // as standard output, which does not carry the flag.
    if (::pipe2 (ends, O_CLOEXEC) != 0)
        return std::nullopt;

    output.readEnd = ends[0];
    output.writeEnd = ends[1];

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2 (&actions, output.writeEnd, 1);
    posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);

    std::string program = "perl";
    std::string argument = scriptPath;
    char* arguments[] = { program.data(), argument.data(), nullptr };

    pid_t child = 0;
    const int spawnResult = ::posix_spawnp (&child, "perl", &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy (&actions);

    if (spawnResult != 0)
        return std::nullopt;

    ::close (output.writeEnd);
    // The parent's write end was closed just above so that read returns 0 once the child, its only
    // writer, closes its output; marking it stops the Pipe guard closing it twice.
    output.writeEnd = -1;

    std::string result;
    char buffer[8192];

    for (;;)
    {
        if ((shouldAbort && shouldAbort()) || Clock::now() >= deadline)
        {
            killAndReap (child);
            return std::nullopt;
        }

        pollfd entry { output.readEnd, POLLIN, 0 };
        // Waits at most 50 ms, or less when the deadline is nearer, so the abort and deadline
        // checks run at least that often.
        const int ready = ::poll (&entry, 1, std::min (sliceMs, millisecondsUntil (deadline)));

        if (ready < 0 && errno != EINTR)
        {
            killAndReap (child);
            return std::nullopt;
        }

        if (ready <= 0)
            continue;

        const ssize_t count = ::read (output.readEnd, buffer, sizeof (buffer));

        if (count == 0)
            break;

        if (count < 0)
        {
            if (errno == EINTR || errno == EAGAIN)
                continue;

            killAndReap (child);
            return std::nullopt;
        }

        result.append (buffer, (size_t) count);

        // Checked after appending, so the text may hold up to one buffer past the cap before the
        // child is killed.
        if (result.size() > limits.maxOutputBytes)
        {
            killAndReap (child);
            return std::nullopt;
        }
    }

    // The page is complete; an interpreter that lingers past the deadline is ended.
    for (;;)
    {
        // WNOHANG returns 0 while the child still runs; a failure other than EINTR also ends the
        // wait, keeping the page.
        const pid_t done = ::waitpid (child, nullptr, WNOHANG);

        if (done == child || (done < 0 && errno != EINTR))
            return result;

        if ((shouldAbort && shouldAbort()) || Clock::now() >= deadline)
        {
            killAndReap (child);
            return result;
        }

        ::poll (nullptr, 0, std::min (5, millisecondsUntil (deadline)));
    }
}
