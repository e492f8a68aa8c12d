#include "tests/support/core/AssertionLogger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace velmora::test
{

namespace
{
    std::atomic<bool> failedOutsideTests { false };

    // Leak detectors report while the program's statics are destroyed, after main has returned:
    // this runs after every detector that was made once the logger was installed, and turns
    // what they found into a failed exit.
    void failExitAfterLeaks()
    {
        if (failedOutsideTests)
        {
            std::fputs ("*** A framework assertion failed outside any test (see above): the test program fails.\n", stderr);
            std::fflush (stderr);
            std::_Exit (1);
        }
    }
}

void AssertionLogger::install()
{
    // Built before any leak detector that the tests create, so it is destroyed after them.
    static AssertionLogger logger;
    juce::Logger::setCurrentLogger (&logger);
    std::atexit (&failExitAfterLeaks);
}

int AssertionLogger::finalResult (int testResult)
{
    return failedOutsideTests ? 1 : testResult;
}

AssertionLogger::~AssertionLogger()
{
    juce::Logger::setCurrentLogger (nullptr);
}

void AssertionLogger::logMessage (const juce::String& message)
{
    std::fprintf (stderr, "%s\n", message.toRawUTF8());
    std::fflush (stderr);

    if (! message.contains ("JUCE Assertion failure"))
        return;

    // Where it fired: the framework's message names only its own file and line.
    std::fprintf (stderr, "%s\n", juce::SystemStats::getStackBacktrace().toRawUTF8());
    std::fflush (stderr);

    if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr)
        ADD_FAILURE() << message;
    else
        failedOutsideTests = true;
}

} // namespace velmora::test
