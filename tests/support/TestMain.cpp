#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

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
}

int main (int argc, char** argv)
{
    isolateHome();
    ::testing::InitGoogleTest (&argc, argv);

    // The virtual display has no window manager; windows need its atoms all the same. Tests run
    // side by side on it, so an X error about another test's window must not end this one.
    WindowManagerAtoms windowManagerAtoms;
    windowManagerAtoms.tolerateProtocolErrors();

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    // The temporary HOME goes with the process unless a failure is to be looked at.
    if (std::getenv ("VELMORA_KEEP_TEST_HOME") == nullptr)
        juce::File::getSpecialLocation (juce::File::userHomeDirectory).deleteRecursively();

    return result;
}
