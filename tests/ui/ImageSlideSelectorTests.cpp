/*
 * Drives a horizontal slide selector of five 100-pixel frames through direct mouse calls,
 * synthetic desktop input and outside index changes. It then pumps the message loop until the
 * slide animation stops. The Selector helper records every index reported through onIndexChanged
 * and shows the widget in a desktop window. Tests compare those reports with the view position,
 * the current index and the pixels of the frame in view.
 */
#include <gtest/gtest.h>

#include "tests/support/DesktopInput.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/LayoutFixtures.h"
#include "ui/widgets/OrvImageSlideSelector.h"

using velmora::test::runUntil;

namespace
{
    // Builds a one-click mouse event at the origin from the main mouse source, with the dragged
    // flag chosen by the caller, so handlers can be called directly without desktop input.
    juce::MouseEvent eventFor (juce::Component& c, bool dragged)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &c, &c, now, {}, now, 1, dragged);
    }

    struct Selector
    {
        Selector()
        {
            // Each report is appended, so tests can check both how many reports came and in which
            // order.
            selector.onIndexChanged = [this] (int index) { reports.push_back (index); };
            // Declared last, the window is destroyed before the selector it shows.
            window = std::make_unique<velmora::test::DesktopWindow> (selector);
        }

        bool settled()
        {
            // The modulo check uses the 100-pixel frame width, so a view stopped at 260 does not
            // count as settled.
            return ! selector.isSliding() && ! selector.isTimerRunning() && selector.getViewPositionX() % 100 == 0;
        }

        // Five frames of 100 by 80 side by side make a 500-pixel-wide strip, and the second
        // argument gives the frame count.
        OrvImageSlideSelector selector { LayoutFixtures::makeStrip (5, 100, 80, true), 5 };
        std::vector<int> reports;
        std::unique_ptr<velmora::test::DesktopWindow> window;
    };

    class ImageSlideSelector : public GuiTest {};
}

TEST_F (ImageSlideSelector, IsOneFrameLargeAndShowsTheFrameInView)
{
    Selector s;
    EXPECT_EQ (s.selector.getWidth(), 100);
    EXPECT_EQ (s.selector.getHeight(), 80);
    EXPECT_EQ (s.selector.getFrameWidth(), 100);
    EXPECT_FALSE (s.selector.getHorizontalScrollBar().isVisible());
    EXPECT_EQ (velmora::test::snapshot (s.selector).getPixelAt (50, 40), LayoutFixtures::stripColour (0));

    // A view at 300 shows frame 300 / 100 = 3.
    s.selector.setViewPosition (300, 0);
    EXPECT_EQ (velmora::test::snapshot (s.selector).getPixelAt (50, 40), LayoutFixtures::stripColour (3));
}

TEST_F (ImageSlideSelector, AReleasedDragReportsTheNearestFrameAndSlidesThere)
{
    Selector s;

    s.selector.mouseDown (eventFor (s.selector, false));
    s.selector.mouseDrag (eventFor (s.selector, true));
    s.selector.setViewPosition (260, 0);          // where the drag left the view
    s.selector.mouseUp (eventFor (s.selector, true));

    // Position 260 is 2.6 frames, which rounds to frame 3. That frame is reported at release,
    // before any sliding.
    EXPECT_EQ (s.reports, std::vector<int> { 3 });
    EXPECT_EQ (s.selector.getCurrentIndex(), 3);

    // The slide from 260 to 300 then finishes without a second report.
    ASSERT_TRUE (runUntil ([&] { return s.selector.getViewPositionX() == 300 && s.settled(); }, 3000));
    EXPECT_EQ (s.selector.getTargetX(), 300);
    EXPECT_EQ (s.reports, std::vector<int> { 3 });
}

TEST_F (ImageSlideSelector, AClickWithoutDragChangesNothing)
{
    Selector s;
    velmora::test::click (s.selector, { 50, 40 });
    velmora::test::pumpFor (500);
    EXPECT_EQ (s.selector.getViewPositionX(), 0);
    EXPECT_TRUE (s.reports.empty());
}

TEST_F (ImageSlideSelector, ARealDragEndsOnAWholeFrame)
{
    Selector s;
    // An 80-pixel leftward drag in 16 steps. The frame it lands on depends on timing, so the test
    // only asks for frame 1 or later, with the last report, the index and the position all
    // agreeing.
    velmora::test::drag (s.selector, { 90, 40 }, { 10, 40 }, 16);

    ASSERT_TRUE (runUntil ([&] { return s.settled(); }, 5000));
    const auto index = s.selector.getViewPositionX() / 100;
    EXPECT_GE (index, 1);
    ASSERT_FALSE (s.reports.empty());
    EXPECT_EQ (s.reports.back(), index);
    EXPECT_EQ (s.selector.getCurrentIndex(), index);
}

TEST_F (ImageSlideSelector, IndexSetFromOutsideSlidesWithoutReport)
{
    Selector s;
    s.selector.setIndexFromOutside (4);
    EXPECT_EQ (s.selector.getCurrentIndex(), 4);
    EXPECT_EQ (s.selector.getViewPositionX(), 0);   // the slide waits 200 ms

    ASSERT_TRUE (runUntil ([&] { return s.selector.getViewPositionX() == 400 && s.settled(); }, 3000));
    // Outside changes never call onIndexChanged.
    EXPECT_TRUE (s.reports.empty());

    s.selector.setIndexFromOutside (4);              // no change, no timer
    EXPECT_FALSE (s.selector.isTimerRunning());
}

TEST_F (ImageSlideSelector, APressStopsASlide)
{
    Selector s;
    s.selector.setIndexFromOutside (4);
    ASSERT_TRUE (runUntil ([&] { return s.selector.isSliding(); }, 2000));

    s.selector.mouseDown (eventFor (s.selector, false));
    EXPECT_FALSE (s.selector.isSliding());
    // A press halts the slide short of its 400 target.
    EXPECT_LT (s.selector.getViewPositionX(), 400);
}

TEST_F (ImageSlideSelector, ArrowsPointWhereMoreFramesAre)
{
    Selector s;
    const auto magenta = juce::Colour (0xFFFF00FF);
    s.selector.setArrowsVisible (magenta);

    struct Case { int index; bool left; bool right; };
    const Case cases[] = { { 0, false, true }, { 2, true, true }, { 4, true, false } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        s.selector.setIndexFromOutside (c.index);
        ASSERT_TRUE (runUntil ([&] { return s.selector.getViewPositionX() == c.index * 100 && s.settled(); }, 3000));

        const auto image = velmora::test::snapshot (s.selector);
        // The arrow areas are 11-pixel-wide strips at each edge (x 0 to 10 and 89 to 99, y 30 to
        // 49). More than 10 pixels within tolerance 40 of magenta count as a drawn arrow.
        EXPECT_EQ (velmora::test::countPixels (image, { 0, 30, 11, 20 }, magenta, 40) > 10, c.left);
        EXPECT_EQ (velmora::test::countPixels (image, { 89, 30, 11, 20 }, magenta, 40) > 10, c.right);
    }
}
