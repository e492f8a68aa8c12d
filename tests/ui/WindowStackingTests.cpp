// Which of the program's windows the framework believes to lie above the others decides where a
// click goes: a window marked always-on-top takes the clicks given to a window over it until it is
// recorded under the others, and gets them back when it is recorded on top again.

#include <gtest/gtest.h>

#include "tests/support/DesktopInput.h"
#include "ui/platform/WindowStacking.h"

#include <functional>

using namespace velmora::test;

namespace
{
    /** A window's whole content, counting the presses that reach it. */
    struct PressCounter : public juce::Component
    {
        void mouseDown (const juce::MouseEvent&) override { ++presses; }

        int presses = 0;
    };
}

class WindowStackingTest : public GuiTest
{
};

TEST_F (WindowStackingTest, AnAlwaysOnTopWindowRecordedUnderTheOthersLeavesThemTheClicksWhereItLies)
{
    PressCounter normal, alwaysOnTop;
    normal.setSize (300, 200);
    alwaysOnTop.setSize (300, 200);
    alwaysOnTop.setAlwaysOnTop (true);

    DesktopWindow lower (normal, { 100, 100 });
    DesktopWindow upper (alwaysOnTop, { 250, 150 });
    ASSERT_TRUE (lower.isShowing() && upper.isShowing());

    // The same spot of the screen, where the windows overlap, in each window's coordinates.
    const juce::Point<int> inNormal (200, 100), inAlwaysOnTop (50, 50);
    ASSERT_EQ (normal.localPointToGlobal (inNormal), alwaysOnTop.localPointToGlobal (inAlwaysOnTop));

    struct Step
    {
        const char* what;
        std::function<void()> record;
        bool normalGetsIt, alwaysOnTopGetsIt;
    };

    const Step steps[] = {
        { "as the framework has it", [] {}, false, true },
        { "recorded under the others", [&] { WindowStacking::recordStacking (alwaysOnTop, false); }, true, false },
        { "recorded on top again", [&] { WindowStacking::recordStacking (alwaysOnTop, true); }, false, true },
    };

    for (auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.record();

        // Each as the display gives it: to the window really there.
        normal.presses = 0;
        click (normal, inNormal);
        waitPastDoubleClickTime();
        EXPECT_EQ (normal.presses, step.normalGetsIt ? 1 : 0) << "the click given to the normal window";

        alwaysOnTop.presses = 0;
        click (alwaysOnTop, inAlwaysOnTop);
        waitPastDoubleClickTime();
        EXPECT_EQ (alwaysOnTop.presses, step.alwaysOnTopGetsIt ? 1 : 0) << "the click given to the always-on-top window";
    }

    // Where they do not overlap, each window has its own clicks whatever the record.
    normal.presses = alwaysOnTop.presses = 0;
    click (normal, { 20, 20 });
    waitPastDoubleClickTime();
    click (alwaysOnTop, { 280, 180 });
    EXPECT_EQ (normal.presses, 1);
    EXPECT_EQ (alwaysOnTop.presses, 1);
}
