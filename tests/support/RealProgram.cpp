/*
 * Runs the built program as a child process through posix_spawn and keeps what a test needs to
 * follow it: the pid, whether its exit was collected, its exit code, and the stderr file of the
 * current run. Only waitForExit learns of the exit, setting exited for isRunning and the signal
 * functions. The stderr file is checked once per run: when the exit is collected, when a new run
 * starts or when the object ends. Windows are found by asking xdotool for the process id.
 */
#include "tests/support/RealProgram.h"
#include "tests/support/ProgramWindow.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <csignal>
#include <optional>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace velmora::test
{

RealProgram::~RealProgram()
{
    if (isRunning())
    {
        sendSignal (SIGKILL);
        waitForExit (5000);
    }

    // Runs last, so a program killed just above has its stderr checked too; it does nothing when
    // the collected exit already did it.
    checkErrorOutput();
}

juce::String RealProgram::getErrorOutput() const
{
    return errorOutput.loadFileAsString();
}

void RealProgram::checkErrorOutput()
{
    // A default File means no run has started yet; the flag is set before reading, so each run is
    // checked once.
    if (errorOutputChecked || errorOutput == juce::File())
        return;

    errorOutputChecked = true;
    const auto text = getErrorOutput();

    if (text.isNotEmpty())
        std::fprintf (stderr, "--- Velmora (pid %d) wrote to stderr:\n%s--- end of Velmora's stderr\n", (int) pid, text.toRawUTF8());

    EXPECT_FALSE (text.contains ("JUCE Assertion failure") || text.contains ("Leaked objects"))
        << "the program reported a framework assertion or a leak:\n" << text;
}

juce::File RealProgram::getProgramFile()
{
    return juce::File (VELMORA_BINARY_DIR).getChildFile ("app/Velmora");
}

bool RealProgram::start (const juce::StringArray& arguments, const juce::StringPairArray& extraEnvironment)
{
    const auto program = getProgramFile().getFullPathName().toStdString();
    // argv and environment hold pointers into the strings of texts and variables, which live until
    // after posix_spawn; the program path is argv[0].
    std::vector<std::string> texts { program };

    for (auto& a : arguments)
        texts.push_back (a.toStdString());

    std::vector<char*> argv;

    for (auto& t : texts)
        argv.push_back (t.data());

    argv.push_back (nullptr);
    exited = false;

    std::vector<std::string> variables;

    // A variable given here replaces the inherited one of the same name (the program would read
    // the first of two).
    for (char** v = environ; *v != nullptr; ++v)
        if (! extraEnvironment.containsKey (juce::String (*v).upToFirstOccurrenceOf ("=", false, false)))
            variables.push_back (*v);

    // For an extra HOME=/x, the inherited HOME was dropped above and "HOME=/x" is added here, so
    // the program sees a single HOME.
    for (auto& key : extraEnvironment.getAllKeys())
        variables.push_back ((key + "=" + extraEnvironment[key]).toStdString());

    std::vector<char*> environment;

    for (auto& v : variables)
        environment.push_back (v.data());

    environment.push_back (nullptr);

    // The previous run's stderr is checked before errorOutput moves on to a fresh, unused file
    // name in the test home.
    checkErrorOutput();
    errorOutput = getTestHome().getNonexistentChildFile ("velmora-stderr", ".txt", false);
    errorOutputChecked = false;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // The child's stderr is opened on that file, truncated, before the program runs; its stdin and
    // stdout stay those of the test.
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, errorOutput.getFullPathName().toRawUTF8(),
                                      O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const bool started = posix_spawn (&pid, program.c_str(), &actions, nullptr, argv.data(), environment.data()) == 0;
    posix_spawn_file_actions_destroy (&actions);
    return started;
}

int RealProgram::waitForExit (int timeoutMs)
{
    if (exited)
        return exitCode;

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    // Polls waitpid without blocking every 20 ms. Once the child is reaped it cannot be waited for
    // again, so the result is kept in exited and exitCode.
    while (juce::Time::getMillisecondCounter() < deadline)
    {
        int status = 0;
        const auto result = waitpid (pid, &status, WNOHANG);

        if (result == pid)
        {
            exited = true;
            // A normal exit gives its status; an end by signal n gives 128 + n, so 137 for SIGKILL
            // (9).
            exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
            checkErrorOutput();
            return exitCode;
        }

        juce::Thread::sleep (20);
    }

    return -1;
}

bool RealProgram::isRunning()
{
    // False before any start (pid -1) and once an exit has been collected.
    return pid > 0 && ! exited && waitForExit (0) == -1;
}

void RealProgram::sendSignal (int signalNumber)
{
    // Once the exit is collected the pid may belong to another process, so no signal goes out.
    if (pid > 0 && ! exited)
        kill (pid, signalNumber);
}

void RealProgram::sendSignalToMainThread (int signalNumber)
{
    // The main thread's id is the process id.
    if (pid > 0 && ! exited)
        ::syscall (SYS_tgkill, pid, pid, signalNumber);
}

bool RealProgram::waitUntilMainThreadWaitsForEvents (int timeoutMs)
{
    // /proc/<pid>/wchan names the kernel function the main thread sleeps in; any name containing
    // poll or select counts, read again every 5 ms.
    const juce::File waitChannel ("/proc/" + juce::String (pid) + "/wchan");
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (pid > 0 && ! exited && juce::Time::getMillisecondCounter() < deadline)
    {
        const auto where = waitChannel.loadFileAsString();

        if (where.contains ("poll") || where.contains ("select"))
            return true;

        juce::Thread::sleep (5);
    }

    return false;
}

juce::StringArray RealProgram::windowsTitled (const juce::String& title)
{
    const auto output = runTool ({ "xdotool", "search", "--all", "--onlyvisible", "--pid", juce::String (pid),
                                   "--name", "^" + title + "$" });
    juce::StringArray ids;

    // Output is trimmed and split at newlines; a failed search gives an empty list, and
    // "123\n456\n" gives two ids.
    if (output.has_value())
        ids.addTokens (output->trim(), "\n", {});

    ids.removeEmptyStrings();
    return ids;
}

int RealProgram::countWindowsTitled (const juce::String& title)
{
    return windowsTitled (title).size();
}

bool RealProgram::waitForWindowTitled (const juce::String& title, int count, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    // With a zero time-out this loop never runs and the answer is false without asking; otherwise
    // xdotool is asked every 100 ms.
    while (juce::Time::getMillisecondCounter() < deadline)
    {
        if (countWindowsTitled (title) >= count)
            return true;

        juce::Thread::sleep (100);
    }

    return false;
}

} // namespace velmora::test
