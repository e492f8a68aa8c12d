#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/support/AssertionLogger.h"
#include "ui/platform/WindowManagerAtoms.h"

#include <cstdlib>
#include <string>

// Every test process gets a fresh HOME, so nothing touches the real settings, and talks to
// loopback only.
static void isolateHome()
{
    std::string pattern = "/tmp/velmora-test-XXXXXX";

    if (char* made = mkdtemp (pattern.data()))
        setenv ("HOME", made, 1);

    setenv ("NO_PROXY", "127.0.0.1,localhost", 1);
    setenv ("no_proxy", "127.0.0.1,localhost", 1);

    // GStreamer keeps its plug-in list under HOME; one list for the whole build spares every
    // test process a scan of several seconds.
    setenv ("GST_REGISTRY", VELMORA_BINARY_DIR "/gstreamer-registry.bin", 0);
}

int main (int argc, char** argv)
{
    // A failed framework assertion or a leaked object fails the test that caused it.
    velmora::test::AssertionLogger::install();
    isolateHome();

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

    // The temporary HOME goes with the process unless a failure is to be looked at.
    if (std::getenv ("VELMORA_KEEP_TEST_HOME") == nullptr)
        juce::File::getSpecialLocation (juce::File::userHomeDirectory).deleteRecursively();

    return velmora::test::AssertionLogger::finalResult (result);
}
