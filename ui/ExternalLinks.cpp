#include "ui/ExternalLinks.h"

#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace ExternalLinks
{

bool isOpenable (const juce::URL& link)
{
    const auto text = link.toString (true);
    const auto scheme = text.upToFirstOccurrenceOf (":", false, false).toLowerCase();

    if (! text.containsChar (':') || text.containsAnyOf ("\r\n"))
        return false;

    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

bool openInBrowser (const juce::URL& link)
{
    if (! isOpenable (link))
        return false;

    std::string program = "xdg-open";
    auto target = link.toString (true).toStdString();
    char* arguments[] = { program.data(), target.data(), nullptr };

    // posix_spawnp reports a missing opener as an error (a plain child process would not).
    pid_t pid = 0;

    if (posix_spawnp (&pid, program.c_str(), nullptr, nullptr, arguments, environ) != 0)
        return false;

    // Reap the opener when it ends, so no zombie is left behind.
    std::thread ([pid] { waitpid (pid, nullptr, 0); }).detach();
    return true;
}

} // namespace ExternalLinks
