#pragma once

#include <gtest/gtest.h>

#include "tests/support/core/EventLists.h"
#include "tests/support/controller/MainComponentProbe.h"
#include "tests/support/TestEnvironment.h"

#include <map>

/** A real controller under the virtual display, built the way the program builds it. The web
    remote is off unless a test turns it on (on a free port) before createController.
*/
class ControllerTest : public GuiTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** Builds the controller with the given settings (EnableWebserver "0" unless given). */
    void createController (std::map<juce::String, juce::String> settings = {});

    /** Turns the web remote on, on a free port, and builds the controller; returns the port. */
    int createControllerWithWebRemote();

    /** A list of events with these durations, IDs 1 to N, cue names "Cue 1", "Cue 2", ... */
    static EventList makeEvents (const std::vector<int>& durations) { return velmora::test::makeEvents (durations); }

    std::unique_ptr<MainComponent> controller;
    std::unique_ptr<MainComponentProbe> probe;
};
