#pragma once

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace velmora::test
{
    /** Pumps the message loop until the condition holds or the time is up; returns the
        condition's last value. Never sleeps blindly: messages are handled while it waits.
    */
    bool runUntil (const std::function<bool()>& condition, int timeoutMs = 5000);

    /** Pumps the message loop for the given time (for "nothing else happens" checks). */
    void pumpFor (int milliseconds);

    /** Pumps the message loop until every message posted before the call has been handled (the
        queue is first in, first out): an asynchronous step already under way, such as the answer
        of a closed dialog, has run when it returns true.
    */
    bool handlePostedMessages (int timeoutMs = 5000);

    /** True when an X display can be opened. */
    bool hasDisplay();

    /** The temporary HOME of this test process (created fresh before the test starts). */
    juce::File getTestHome();

    /** The folder the program keeps its settings in, under the test HOME. */
    juce::File getSettingsFolder();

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
