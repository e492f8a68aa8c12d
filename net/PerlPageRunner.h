#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

/** Runs an active page written in Perl: the interpreter "perl", found on PATH, started directly
    (no shell) with the script's full path as its only argument, standard input and error on
    /dev/null, the server's own environment; its standard output is the page.
*/
class PerlPageRunner
{
public:
    struct Limits
    {
        int timeoutMs = 5000;
        size_t maxOutputBytes = 1024 * 1024;
    };

    /** Runs the script and returns everything it wrote to standard output. Returns nothing
        when the interpreter cannot be started, when its output has not ended within the time
        limit or exceeds the output limit (it is killed then), or when shouldAbort returns
        true (checked while waiting). An interpreter that closes its output but lingers is
        killed at the time limit and its output kept. Blocks the calling thread; any thread.
    */
    static std::optional<std::string> run (const std::string& scriptPath, const Limits& limits,
                                           const std::function<bool()>& shouldAbort = {});

private:
    PerlPageRunner() = delete;
};
