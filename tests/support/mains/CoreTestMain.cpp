#include <gtest/gtest.h>

#include "tests/support/core/AssertionLogger.h"
#include "tests/support/core/TestHome.h"

// Tests of code without windows (the show core, the XML checks, the web server and the cloud
// client): a message loop (settings saves, change messages and request results are
// asynchronous), no windows and no display.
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
