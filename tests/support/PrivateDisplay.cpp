#include "tests/support/PrivateDisplay.h"

#include "ui/platform/WindowManagerAtoms.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora::test
{

namespace
{
    pid_t serverPid = -1;

    std::string findOnPath (const char* program)
    {
        const char* path = std::getenv ("PATH");
        const std::string folders = path != nullptr ? path : "/usr/bin:/bin";
        size_t start = 0;

        for (;;)
        {
            const auto end = folders.find (':', start);
            const auto folder = folders.substr (start, end == std::string::npos ? std::string::npos : end - start);
            const auto candidate = (folder.empty() ? std::string (".") : folder) + "/" + program;

            if (access (candidate.c_str(), X_OK) == 0)
                return candidate;

            if (end == std::string::npos)
                return {};

            start = end + 1;
        }
    }

    void stopServer()
    {
        if (serverPid > 0)
        {
            kill (serverPid, SIGTERM);
            waitpid (serverPid, nullptr, 0);
            serverPid = -1;
        }
    }

    /** Returns the display number the server printed, or an empty text when it did not start. */
    std::string startServer()
    {
        const auto server = findOnPath ("Xvfb");
        int fds[2];

        if (server.empty() || pipe2 (fds, O_CLOEXEC) != 0)
            return {};

        const pid_t parent = getpid();
        const pid_t child = fork();

        if (child < 0)
        {
            close (fds[0]);
            close (fds[1]);
            return {};
        }

        if (child == 0)
        {
            // The server must not outlive a test process that crashes.
            prctl (PR_SET_PDEATHSIG, SIGTERM);

            if (getppid() != parent)
                _exit (1);

            // A copy of the write end without close-on-exec: the server prints its number there.
            const auto fdText = std::to_string (dup (fds[1]));
            const int devNull = open ("/dev/null", O_WRONLY);

            if (devNull >= 0)
            {
                dup2 (devNull, STDOUT_FILENO);
                dup2 (devNull, STDERR_FILENO);
            }

            execl (server.c_str(), "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", "1920x1080x24",
                   "-nolisten", "tcp", static_cast<char*> (nullptr));
            _exit (127);
        }

        close (fds[1]);

        std::string number;
        pollfd readable { fds[0], POLLIN, 0 };

        // A loaded machine was seen to take 8 s before the server printed its number; a server
        // given up on too soon leaves the test on the shared display, where the focus and the
        // stacking of other test processes meet its own.
        constexpr int startBoundMs = 60000;
        const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::milliseconds (startBoundMs);
        const auto msLeft = [giveUpAt]
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (giveUpAt
                                                                                     - std::chrono::steady_clock::now());
            return (int) std::max<long long> (0, left.count());
        };

        while (number.find ('\n') == std::string::npos && poll (&readable, 1, msLeft()) > 0)
        {
            char buffer[16];
            const auto got = read (fds[0], buffer, sizeof (buffer));

            if (got <= 0)
                break;

            number.append (buffer, (size_t) got);
        }

        close (fds[0]);

        if (number.find ('\n') == std::string::npos)
        {
            kill (child, SIGTERM);
            waitpid (child, nullptr, 0);
            return {};
        }

        serverPid = child;
        std::atexit (stopServer);
        return number.substr (0, number.find ('\n'));
    }
}

void usePrivateDisplay()
{
    static bool done = false;

    if (std::exchange (done, true))
        return;

    const auto number = startServer();

    if (number.empty())
        return;

    setenv ("DISPLAY", (":" + number).c_str(), 1);
    WindowManagerAtoms::create();
}

} // namespace velmora::test
