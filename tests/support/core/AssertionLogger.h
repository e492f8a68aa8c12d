#pragma once

#include <juce_core/juce_core.h>

namespace velmora::test
{
    /** Turns the framework's assertions into test failures. The test build compiles JUCE with
        its assertions logged (not just printed), so every failed jassert, message-thread check
        and leak detector ends up here: during a test it fails that test, on whatever thread it
        fires; outside a test (start-up, shut-down, the leak detectors at exit) it fails the
        whole test program. Every message is also written to stderr.
    */
    class AssertionLogger : public juce::Logger
    {
    public:
        /** Installs the one logger of the test program; call first thing in main. */
        static void install();

        /** Call after the tests and the framework's shut-down: the exit code of the program,
            given the tests' own result.
        */
        static int finalResult (int testResult);

        ~AssertionLogger() override;

        void logMessage (const juce::String& message) override;

    private:
        AssertionLogger() = default;

        JUCE_DECLARE_NON_COPYABLE (AssertionLogger)
    };
}
