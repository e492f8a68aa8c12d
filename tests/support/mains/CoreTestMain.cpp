#include <gtest/gtest.h>

#include "tests/support/core/AssertionLogger.h"
#include "tests/support/core/TestHome.h"

// The show core's tests: a message loop (settings saves and change messages are asynchronous),
// no windows and no display.
int main (int argc, char** argv)
{
    // A failed framework assertion or a leaked object fails the test that caused it.
    velmora::test::AssertionLogger::install();
    velmora::test::isolateHome();
    velmora::test::useTestSoundOutput();
    ::testing::InitGoogleTest (&argc, argv);

    int result = 0;
    {
        juce::MessageManager::getInstance();
        result = RUN_ALL_TESTS();
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }

    velmora::test::removeTestHome();
    return velmora::test::AssertionLogger::finalResult (result);
}
