#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <sys/types.h>

namespace velmora::test
{
    /** The Velmora program of this build, started as a child process for end-to-end tests.
        It inherits this test's environment (temporary HOME, the virtual display).

        Its standard error goes to a file of the test HOME and is copied to the test's own once
        the program has ended: a framework assertion or a leaked object reported there fails
        the test that ran the program.
    */
    class RealProgram
    {
    public:
        RealProgram() = default;

        /** Ends the program (SIGKILL) when it still runs, and checks what it wrote to stderr. */
        ~RealProgram();

        /** The built program file. */
        static juce::File getProgramFile();

        /** Starts the program with the given arguments and, added to this test's environment
            (replacing a variable of the same name), the given variables; false when it could not
            be started.
        */
        bool start (const juce::StringArray& arguments = {}, const juce::StringPairArray& extraEnvironment = {});

        /** Waits until the program has exited; returns its exit code, or -1 on time-out and
            128 + n when it was ended by signal n.
        */
        int waitForExit (int timeoutMs);

        bool isRunning();

        /** Sends a signal to the program (SIGINT for an orderly quit, SIGSEGV for a crash). */
        void sendSignal (int signalNumber);

        /** Sends the signal to the program's main thread only. A signal sent to the process may
            land on any thread, one busy inside the allocator among them, where a crash handler
            that allocates would wait until its alarm ends it.
        */
        void sendSignalToMainThread (int signalNumber);

        /** Waits until the program's main thread sleeps in its event loop's wait (the kernel
            names poll or select as where it waits), so that a signal sent next does not land in
            the middle of an allocation. False when it did not within timeoutMs.
        */
        bool waitUntilMainThreadWaitsForEvents (int timeoutMs);

        pid_t getPid() const { return pid; }

        /** True once at least count visible windows of this program carry exactly this title
            (asked through xdotool; other tests may show windows on the same display), waiting up
            to timeoutMs.
        */
        bool waitForWindowTitled (const juce::String& title, int count, int timeoutMs);

        /** The number of this program's visible windows with exactly this title. */
        int countWindowsTitled (const juce::String& title);

        /** This program's visible windows with exactly this title (xdotool's decimal ids). */
        juce::StringArray windowsTitled (const juce::String& title);

        /** What the program has written to its standard error so far. */
        juce::String getErrorOutput() const;

    private:
        void checkErrorOutput();

        juce::File errorOutput;
        bool errorOutputChecked = false;

        pid_t pid = -1;
        int exitCode = -1;
        bool exited = false;

        JUCE_DECLARE_NON_COPYABLE (RealProgram)
    };
}
