#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/support/core/TestHome.h"

#include <functional>

namespace velmora::test
{
    /** True when an X display can be opened. */
    bool hasDisplay();

    /** Saves a snapshot of the component beside the test log and returns its path. */
    juce::File saveSnapshot (juce::Component& component, const juce::String& name);

    /** Saves an image (a picture of a real window, for example) beside the test log. */
    juce::File saveImage (const juce::Image& image, const juce::String& name);

    /** The image of a component as it paints now. */
    juce::Image snapshot (juce::Component& component);
}

/** Base of tests that drive real windows and widgets: fails (never skips) without a display.
    Each test process gets an X server of its own (when Xvfb is installed), chosen before the
    fixture's own members are built, so that keyboard focus and the pointer are not shared with
    tests running in parallel.
*/
class GuiTest : public ::testing::Test
{
protected:
    GuiTest();
    void SetUp() override;
};
