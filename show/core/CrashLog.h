#pragma once

#include <juce_core/juce_core.h>

/** The crash log "CrashLog.txt" in the settings folder: the program's only record of a failure.
    Each crash replaces the previous log.

    The log is written from a signal handler, possibly while another thread (or the failing one)
    holds the allocator's lock or any other lock of the process. So everything that does not
    depend on the crash (the log's path and folders, the operating system's name, the local time
    offsets, the signal names) is prepared at start-up, and the handler itself calls only
    async-signal-safe functions: no allocation, no lock, no framework call.

    The file: "Stack trace recorded on " and the local time as "14 Dec 2026 9:58:12", then
    "Operating system: " and the system's name, an empty line, one line per stack frame, an
    empty line and the line naming the signal ("Signal: SIGSEGV (11)"); every line ends in CR LF.
*/
namespace CrashLog
{
    /** The full path of the log, composed from the user application-data folder alone. */
    juce::File getLogFile();

    /** Prepares what the crash handler will need, for the log in the given file (the settings
        folder's "CrashLog.txt" by default). Call before the handler is installed; calling it
        again prepares afresh. Message thread.
    */
    void prepare (const juce::File& logFile = getLogFile());

    /** The framework's crash handler: called on the failing thread with the signal number.
        Writes the log through a hidden temporary file beside it that then replaces it. Does
        nothing before prepare(). A second failing thread waits for the process to end. Bounded
        by an alarm so that a failure while writing still ends the process.
    */
    void handleCrash (void* signalNumber);

    /** Gives the calling thread a signal stack of its own (kept until the thread ends), so
        that a crash by stack overflow, which leaves no room on the thread's own stack, still
        reaches the handler. Call at the start of every thread of ours that may crash; a thread
        that has one already keeps it. Any thread; does nothing when no memory is left.
    */
    void useAlternateStackOnThisThread();

    /** True when every thread started after handleCrashesOnAlternateStacks() gets an alternate
        stack before it runs, whoever starts it. False in a build under a sanitizer, which starts
        threads through its own interceptor; there only threads that ask for one have one.
    */
    bool newThreadsAreGivenAlternateStacks();

    /** Makes the crash handlers installed for the failure signals run on the failing thread's
        alternate stack when it has one, and gives the calling thread one. Call right after the
        framework's crash handler is installed. Message thread.
    */
    void handleCrashesOnAlternateStacks();

    /** The local time of a moment (seconds since 1970, UTC) in the log's form, using the time
        zone offsets prepared by prepare(): "14 Dec 2026 9:58:12". Any thread.
    */
    juce::String formatPreparedLocalTime (juce::int64 secondsSinceEpoch);
}
