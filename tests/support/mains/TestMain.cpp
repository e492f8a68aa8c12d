#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/support/BrokenPipeTrace.h"
#include "tests/support/core/AssertionLogger.h"
#include "tests/support/core/TestHome.h"
#include "ui/platform/WindowManagerAtoms.h"
#include "ui/platform/XlibSymbols.h"

int main (int argc, char** argv)
{
    // A failed framework assertion or a leaked object fails the test that caused it.
    velmora::test::AssertionLogger::install();
    velmora::test::traceBrokenPipes();
    velmora::test::isolateHome();
    velmora::test::useTestSoundOutput();

    WindowManagerAtoms::create();
    ::testing::InitGoogleTest (&argc, argv);

    // Tests run side by side on one display: an X error about another test's window (gone while
    // the framework looked at it) must not end this one.
    WindowManagerAtoms::tolerateProtocolErrors();

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    // Our own X connection ends after the framework's, while the displays still run.
    XlibSymbols::closeDisplay();

    // The temporary HOME goes with the process unless a failure is to be looked at.
    velmora::test::removeTestHome();

    return velmora::test::AssertionLogger::finalResult (result);
}
