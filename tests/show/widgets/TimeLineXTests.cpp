#include <gtest/gtest.h>

#include "show/widgets/TimeLineX.h"
#include "tests/support/TestEnvironment.h"

#include <cmath>

namespace
{
    constexpr int width = 1440;
    constexpr int height = 100;
    constexpr int barY = height - 7;   // inside the bottom bar (the font is 14 high)

    const juce::Colour background { 0xFF303030 };
    const juce::Colour tickGrey { 0xFFA0A0A0 };
    const juce::Colour lightBlue { 0xFFADD8E6 };
    const juce::Colour yellow { 0xFFFFFF00 };
    const juce::Colour lightYellow { 0xFFFFFFE0 };
    const juce::Colour orange { 0xFFFF4500 };
    const juce::Colour lightGrey { 0xFFD3D3D3 };
    const juce::Colour darkGrey { 0xFF797070 };

    juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position,
                              std::optional<juce::Point<float>> pressedAt = std::nullopt)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        const auto down = pressedAt.value_or (position);
        return juce::MouseEvent (source, position, juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &c, &c, now, down, now, 1, down != position);
    }

    void click (TimeLineX& timeLine, float x, float y)
    {
        timeLine.mouseDown (mouseAt (timeLine, { x, y }));
        timeLine.mouseUp (mouseAt (timeLine, { x, y }));
    }

    void hover (TimeLineX& timeLine, float x, float y = 50.0f)
    {
        timeLine.mouseMove (mouseAt (timeLine, { x, y }));
    }

    void wheel (TimeLineX& timeLine, float x, float deltaY)
    {
        juce::MouseWheelDetails details;
        details.deltaX = 0.0f;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = false;
        details.isInertial = false;
        timeLine.mouseWheelMove (mouseAt (timeLine, { x, 50.0f }), details);
    }

    int zoomAllTheWayIn (TimeLineX& timeLine, float x)
    {
        int steps = 0;

        for (auto before = 0.0f; before != timeLine.getScale().zoom && steps < 10000; ++steps)
        {
            before = timeLine.getScale().zoom;
            wheel (timeLine, x, 1.0f);
        }

        return steps;
    }

    // What the controller does after every change of the list.
    void reload (TimeLineX& timeLine, std::initializer_list<int> durations)
    {
        timeLine.measuresMode = false;
        timeLine.rebuildImage();
        timeLine.removeMarker (0, true);

        int total = 0;

        for (auto d : durations)
        {
            timeLine.addMarker ((float) total);
            total += d;
        }

        timeLine.setTotalLengthAndTempo (total < 1 ? 120.0f : (float) total, 120.0f);
    }

    struct Fixture
    {
        Fixture()
        {
            timeLine.setBounds (0, 0, width, height);
            timeLine.setTotalLengthAndTempo (120.0f, 120.0f);
            timeLine.measuresMode = false;
            timeLine.rebuildImage();
        }

        TimeLineX timeLine;
    };

    struct ChangeCounter : juce::ChangeListener
    {
        explicit ChangeCounter (TimeLineX& t) : timeLine (t) { timeLine.addChangeListener (this); }
        ~ChangeCounter() override { timeLine.removeChangeListener (this); }

        void changeListenerCallback (juce::ChangeBroadcaster*) override
        {
            ++count;
            lastClick = timeLine.takeCursorClick();
            lastWasClick = lastClick.has_value();
        }

        TimeLineX& timeLine;
        int count = 0;
        bool lastWasClick = false;
        std::optional<float> lastClick;
    };

    int countColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        int n = 0;
        area = area.getIntersection (image.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y) == colour)
                    ++n;

        return n;
    }

    // Small text is anti-aliased: its thin strokes rarely reach the exact colour.
    int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 40)
    {
        int n = 0;
        area = area.getIntersection (image.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = image.getPixelAt (x, y);

                if (std::abs (p.getRed() - colour.getRed()) <= tolerance
                    && std::abs (p.getGreen() - colour.getGreen()) <= tolerance
                    && std::abs (p.getBlue() - colour.getBlue()) <= tolerance)
                    ++n;
            }
        }

        return n;
    }

    int countNearWhite (const juce::Image& image, juce::Rectangle<int> area)
    {
        int n = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.9f)
                    ++n;

        return n;
    }

    /** A snapshot that is saved beside the test log when a check on it fails. */
    struct Snapshot
    {
        Snapshot (TimeLineX& t, juce::String testName) : timeLine (t), name (std::move (testName)),
                                                        image (velmora::test::snapshot (t)) {}

        ~Snapshot()
        {
            if (::testing::Test::HasFailure())
                ADD_FAILURE() << "snapshot: " << velmora::test::saveSnapshot (timeLine, name).getFullPathName();
        }

        juce::Colour at (int x, int y) const { return image.getPixelAt (x, y); }
        int count (juce::Rectangle<int> area, juce::Colour colour) const { return countColour (image, area, colour); }
        int countText (juce::Rectangle<int> area, juce::Colour colour) const { return countNear (image, area, colour); }

        TimeLineX& timeLine;
        juce::String name;
        juce::Image image;
    };

    // The two columns of a 2-pixel line at a view x.
    int lineColumn (double viewX) { return (int) std::lround (viewX); }
}

class TimeLineXTest : public GuiTest {};

//==============================================================================
TEST_F (TimeLineXTest, DrawsTheTimeRulerOfTwoMinutes)
{
    Fixture f;
    Snapshot shot (f.timeLine, "time-ruler");

    EXPECT_EQ (shot.at (300, 60), background);

    // Minute lines, 2 pixels wide down to 35, at 60 and 120 s (the last on the right edge); the
    // cursor stands on the one at 0.
    for (auto column : { 719, 720, 1439 })
    {
        SCOPED_TRACE (column);
        EXPECT_EQ (shot.at (column, 5), lightBlue);
        EXPECT_EQ (shot.at (column, 33), lightBlue);
    }

    EXPECT_EQ (shot.at (720, 40), background);

    // A tick a second, 10 long; the ten-second ticks 20 long.
    EXPECT_EQ (shot.at (12, 5), tickGrey);
    EXPECT_EQ (shot.at (12, 15), background);
    EXPECT_EQ (shot.at (120, 15), tickGrey);
    EXPECT_EQ (shot.at (120, 19), tickGrey);

    // Labels: minute times in yellow right of their line, the last one moved left of its line
    // below it in light yellow, ten-second times in light grey.
    EXPECT_GT (shot.count ({ 722, 21, 70, 14 }, yellow), 10);
    EXPECT_GT (shot.count ({ 1440 + 12 - 80, 35, 68, 14 }, lightYellow), 10);
    EXPECT_EQ (shot.count ({ 1300, 21, 140, 14 }, yellow), 0);
    EXPECT_GT (shot.count ({ 120, 21, 70, 14 }, lightGrey), 10);

    // The bottom bar's text.
    EXPECT_EQ (f.timeLine.getBottomBarText(), "Cursor: 00:00:00.00 / 00:02:00.00");
    EXPECT_GT (shot.count ({ 2, height - 14, 200, 14 }, lightGrey), 20);
}

TEST_F (TimeLineXTest, SecondsLabelsAppearWhenZoomedIn)
{
    Fixture f;
    Snapshot before (f.timeLine, "seconds-labels-zoom-1");
    EXPECT_EQ (before.countText ({ 12, 10, 100, 14 }, darkGrey), 0);

    // Two steps of 0.4 at the left edge: 21.6 pixels a second, room for "00".
    wheel (f.timeLine, 0.0f, 1.0f);
    wheel (f.timeLine, 0.0f, 1.0f);
    ASSERT_FLOAT_EQ (f.timeLine.getScale().zoom, 1.8f);

    Snapshot after (f.timeLine, "seconds-labels-zoom-1.8");
    EXPECT_GT (after.countText ({ 21, 10, 100, 14 }, darkGrey), 10);
}

TEST_F (TimeLineXTest, MarkersAreNumberedByTheEventPlayingFromThem)
{
    Fixture f;
    // Events 1 (0-10 s), 2 (0 s, at 10), 3 to 10 of 10 s each: the marker at 80 s is event 10.
    reload (f.timeLine, { 10, 0, 10, 10, 10, 10, 10, 10, 10, 10 });
    ASSERT_EQ (f.timeLine.getMarkers().size(), 9);
    EXPECT_EQ (f.timeLine.getMarkers().getNumber (1), 3);
    EXPECT_EQ (f.timeLine.getMarkers().getNumber (8), 10);
    ASSERT_FLOAT_EQ (f.timeLine.getScale().totalLength, 90.0f);

    Snapshot shot (f.timeLine, "markers");
    const auto pps = f.timeLine.getScale().pixelsPerSecond;   // 16 px a second

    // Orange 2-pixel lines down to 35 at every start but 0.
    for (int second = 10; second <= 80; second += 10)
    {
        SCOPED_TRACE (second);
        const auto column = lineColumn (second * pps);
        EXPECT_EQ (shot.at (column - 1, 25), orange);
        EXPECT_EQ (shot.at (column, 25), orange);
        EXPECT_NE (shot.at (column, 36), orange);
    }

    EXPECT_NE (shot.at (0, 25), orange);

    // Numbers hang below the line, one digit per text line: "3" at 10 s takes one line, "10"
    // at 80 s takes two.
    const auto digitArea = [&] (int second, int line)
    {
        return juce::Rectangle<int> (lineColumn (second * pps) - 5, 36 + 14 * line, 12, 14);
    };

    EXPECT_GT (shot.count (digitArea (10, 0), orange), 3);
    EXPECT_EQ (shot.count (digitArea (10, 1), orange), 0);
    EXPECT_GT (shot.count (digitArea (80, 0), orange), 3);
    EXPECT_GT (shot.count (digitArea (80, 1), orange), 3);
}

TEST_F (TimeLineXTest, AnEmptyShowIsDrawnAsTwoMinutesWithoutMarkers)
{
    Fixture f;
    reload (f.timeLine, { 10, 20 });
    reload (f.timeLine, {});

    EXPECT_EQ (f.timeLine.getMarkers().size(), 0);
    EXPECT_FLOAT_EQ (f.timeLine.getScale().totalLength, 120.0f);

    Snapshot shot (f.timeLine, "empty-show");
    EXPECT_EQ (shot.count ({ 0, 0, width, height }, orange), 0);
    EXPECT_EQ (shot.at (1439, 20), lightBlue);
}

TEST_F (TimeLineXTest, CursorLineMovesWithoutLeavingTraces)
{
    Fixture f;
    f.timeLine.setCursorPosition (30.0f);
    {
        Snapshot shot (f.timeLine, "cursor-30");
        EXPECT_EQ (shot.at (359, 60), yellow);
        EXPECT_EQ (shot.at (360, 60), yellow);
        EXPECT_EQ (shot.at (361, 60), background);
        EXPECT_NE (shot.at (360, height - 3), yellow);   // the line stops at the bottom bar
    }

    f.timeLine.setCursorPosition (60.0f);
    {
        Snapshot shot (f.timeLine, "cursor-60");
        EXPECT_EQ (shot.at (360, 60), background);
        EXPECT_EQ (shot.at (720, 60), yellow);
        EXPECT_EQ (shot.count ({ 0, 50, width, 20 }, yellow), 2 * 20);
    }

    EXPECT_FLOAT_EQ (f.timeLine.getCursorPosition(), 60.0f);
    EXPECT_EQ (f.timeLine.getBottomBarText(), "Cursor: 00:01:00.00 / 00:02:00.00");
}

TEST_F (TimeLineXTest, FollowingKeepsTheCursorInViewAndReturnsToTheStart)
{
    Fixture f;
    zoomAllTheWayIn (f.timeLine, 0.0f);
    ASSERT_GT (f.timeLine.getScale().zoom, 11.0f);
    ASSERT_EQ (f.timeLine.getScrollX(), 0);

    // A cursor far ahead scrolls the view so it stands 10 pixels left of the middle.
    f.timeLine.setCursorPosition (90.0f);
    const auto cursorX = f.timeLine.getScale().imageXAtTime (90.0);
    EXPECT_EQ (f.timeLine.getScrollX(), (int) (cursorX - 710.0));
    {
        Snapshot shot (f.timeLine, "following-90");
        const auto column = lineColumn (cursorX - f.timeLine.getScrollX());
        EXPECT_EQ (shot.at (column, 60), yellow);
        EXPECT_EQ (shot.count ({ 0, 50, width, 1 }, yellow), 2);
    }

    // Back to 0 (a stop): the view returns to the start.
    f.timeLine.setCursorPosition (0.0f);
    EXPECT_EQ (f.timeLine.getScrollX(), 0);
    {
        Snapshot shot (f.timeLine, "following-0");
        EXPECT_EQ (shot.at (0, 60), yellow);
    }

    // With following switched off the view stays put.
    click (f.timeLine, width - 50.0f, barY);
    EXPECT_FALSE (f.timeLine.isFollowingCursor());
    f.timeLine.setCursorPosition (90.0f);
    EXPECT_EQ (f.timeLine.getScrollX(), 0);
}

TEST_F (TimeLineXTest, ClickOnTheRulerSnapsAndReportsACursorPlacement)
{
    Fixture f;
    ChangeCounter changes (f.timeLine);

    hover (f.timeLine, 125.0f);                       // 10.42 s
    EXPECT_FLOAT_EQ (f.timeLine.getSnappedHoverX(), 120.0f);
    EXPECT_EQ (f.timeLine.getHoverText(), "00:00:10.00");
    {
        Snapshot shot (f.timeLine, "hover");
        EXPECT_EQ (countNearWhite (shot.image, { 119, 40, 2, 40 }), 80);
        EXPECT_EQ (countNearWhite (shot.image, { 125, 40, 20, 40 }), 0);
        EXPECT_GT (countNearWhite (shot.image, { 120, height - 14, 60, 14 }), 200);   // the label box
    }

    click (f.timeLine, 125.0f, 50.0f);
    EXPECT_FLOAT_EQ (f.timeLine.getCursorPosition(), 10.0f);
    EXPECT_EQ (f.timeLine.lastChange, TimeLineX::cursorClicked);
    ASSERT_TRUE (velmora::test::runUntil ([&] { return changes.count == 1; }));
    EXPECT_TRUE (changes.lastWasClick);

    f.timeLine.mouseExit (mouseAt (f.timeLine, { 125.0f, 50.0f }));
    {
        Snapshot shot (f.timeLine, "clicked");
        EXPECT_EQ (shot.at (120, 60), yellow);
    }

    // Snapping off: the click lands on the exact time under the mouse.
    click (f.timeLine, width - 150.0f, barY);
    ASSERT_FALSE (f.timeLine.isSnappingToRuler());
    ASSERT_TRUE (velmora::test::runUntil ([&] { return changes.count == 2; }));
    EXPECT_FALSE (changes.lastWasClick);

    click (f.timeLine, 125.0f, 50.0f);
    EXPECT_NEAR (f.timeLine.getCursorPosition(), 125.0 / 12.0, 1.0e-5);
    ASSERT_TRUE (velmora::test::runUntil ([&] { return changes.count == 3; }));
    EXPECT_TRUE (changes.lastWasClick);

    // The show's clock moves the cursor before the click's message arrives: the click keeps its
    // own time, and is taken only once.
    click (f.timeLine, 250.0f, 50.0f);
    f.timeLine.setCursorPosition (3.0f);
    ASSERT_TRUE (velmora::test::runUntil ([&] { return changes.count == 4; }));
    ASSERT_TRUE (changes.lastClick.has_value());
    EXPECT_NEAR (*changes.lastClick, 250.0 / 12.0, 1.0e-5);
    EXPECT_FALSE (f.timeLine.takeCursorClick().has_value());
}

TEST_F (TimeLineXTest, ClickWithoutAMoveFirstStillLandsWhereItWasMade)
{
    Fixture f;
    click (f.timeLine, 250.0f, 50.0f);                // 20.83 s, snapped to 20
    EXPECT_FLOAT_EQ (f.timeLine.getCursorPosition(), 20.0f);
}

struct ZoneCase
{
    float x;
    int expectedChange;     // -1: nothing happens
};

TEST_F (TimeLineXTest, BottomBarHasThreeSwitchZones)
{
    const ZoneCase cases[] = {
        { width - 301.0f, -1 }, { width - 300.0f, -1 }, { width - 250.0f, TimeLineX::rulerModeSwitched },
        { width - 200.0f, -1 }, { width - 150.0f, TimeLineX::snappingSwitched }, { width - 100.0f, -1 },
        { width - 50.0f, TimeLineX::followingSwitched }, { width - 1.0f, TimeLineX::followingSwitched },
        { 100.0f, -1 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        Fixture f;
        ChangeCounter changes (f.timeLine);

        click (f.timeLine, c.x, barY);

        EXPECT_EQ (f.timeLine.measuresMode, c.expectedChange == TimeLineX::rulerModeSwitched);
        EXPECT_EQ (f.timeLine.isSnappingToRuler(), c.expectedChange != TimeLineX::snappingSwitched);
        EXPECT_EQ (f.timeLine.isFollowingCursor(), c.expectedChange != TimeLineX::followingSwitched);
        EXPECT_EQ (f.timeLine.lastChange, c.expectedChange);
        EXPECT_FLOAT_EQ (f.timeLine.getCursorPosition(), 0.0f);   // a bar click never moves the cursor

        if (c.expectedChange < 0)
        {
            velmora::test::pumpFor (50);   // time for a report, which must not come
            EXPECT_EQ (changes.count, 0);
        }
        else
        {
            EXPECT_TRUE (velmora::test::runUntil ([&] { return changes.count == 1; }));
            EXPECT_FALSE (changes.lastWasClick);
        }
    }
}

TEST_F (TimeLineXTest, SwitchingFollowingBringsBackACursorLeftOfTheView)
{
    Fixture f;

    for (int i = 0; i < 5; ++i)
        wheel (f.timeLine, 0.0f, 1.0f);

    const juce::Point<float> press (1000.0f, 50.0f);
    f.timeLine.mouseDown (mouseAt (f.timeLine, press));
    f.timeLine.mouseDrag (mouseAt (f.timeLine, { 200.0f, 50.0f }, press));
    f.timeLine.mouseUp (mouseAt (f.timeLine, { 200.0f, 50.0f }, press));
    ASSERT_EQ (f.timeLine.getScrollX(), 800);

    click (f.timeLine, width - 50.0f, barY);          // following off; the cursor (0) is out of view
    EXPECT_FALSE (f.timeLine.isFollowingCursor());
    EXPECT_EQ (f.timeLine.getScrollX(), 0);

    Snapshot shot (f.timeLine, "following-switched");
    EXPECT_EQ (shot.at (0, 60), yellow);
}

TEST_F (TimeLineXTest, BarsAndBeatsModeUntilTheNextReload)
{
    Fixture f;
    click (f.timeLine, width - 250.0f, barY);
    ASSERT_TRUE (f.timeLine.measuresMode);
    {
        Snapshot shot (f.timeLine, "bars");
        // Bars of 24 px with 1-pixel lines down to 35, beats every 6 px down to 10.
        EXPECT_EQ (shot.at (24, 30), lightBlue);
        EXPECT_EQ (shot.at (25, 30), background);
        EXPECT_EQ (shot.at (30, 5), tickGrey);
        EXPECT_EQ (shot.at (30, 15), background);
        EXPECT_EQ (shot.at (719, 30), background);   // no minute line
        EXPECT_GT (shot.count ({ 26, 21, 20, 14 }, yellow), 3);   // bar number "2"
    }

    // Hover labels name bar and beat: bar 1 runs from 0 to 2 s, a beat lasts half a second.
    const std::pair<float, const char*> hovers[] = { { 5.0f, "1.1" }, { 13.0f, "1.3" }, { 25.0f, "2.1" }, { 1439.0f, "60.4" } };

    for (auto& [x, text] : hovers)
    {
        hover (f.timeLine, x);
        EXPECT_EQ (f.timeLine.getHoverText(), text) << x;
    }

    hover (f.timeLine, 13.0f);
    EXPECT_FLOAT_EQ (f.timeLine.getSnappedHoverX(), 12.0f);

    reload (f.timeLine, { 30, 30 });
    EXPECT_FALSE (f.timeLine.measuresMode);
    Snapshot shot (f.timeLine, "bars-after-reload");
    EXPECT_EQ (shot.at (1439, 30), lightBlue);      // the minute line at 60 s, the strip's end
}

TEST_F (TimeLineXTest, HoverLeavesTheBottomBarAndTheComponent)
{
    Fixture f;
    hover (f.timeLine, 300.0f, barY);
    EXPECT_TRUE (f.timeLine.getHoverText().isEmpty());

    hover (f.timeLine, 300.0f);
    EXPECT_FALSE (f.timeLine.getHoverText().isEmpty());

    f.timeLine.mouseExit (mouseAt (f.timeLine, { 300.0f, 50.0f }));
    Snapshot shot (f.timeLine, "hover-exit");
    EXPECT_EQ (countNearWhite (shot.image, { 299, 40, 2, 40 }), 0);
}

TEST_F (TimeLineXTest, DragScrollsTheZoomedStripAndDoesNotMoveTheCursor)
{
    Fixture f;
    ChangeCounter changes (f.timeLine);

    // Not zoomed: nothing to scroll.
    f.timeLine.mouseDown (mouseAt (f.timeLine, { 700.0f, 50.0f }));
    f.timeLine.mouseDrag (mouseAt (f.timeLine, { 600.0f, 50.0f }, juce::Point<float> (700.0f, 50.0f)));
    EXPECT_EQ (f.timeLine.getScrollX(), 0);
    f.timeLine.mouseUp (mouseAt (f.timeLine, { 600.0f, 50.0f }, juce::Point<float> (700.0f, 50.0f)));
    ASSERT_TRUE (velmora::test::runUntil ([&] { return changes.count == 1; }));   // a plain click

    for (int i = 0; i < 5; ++i)
        wheel (f.timeLine, 0.0f, 1.0f);

    ASSERT_GT (f.timeLine.getScale().getMaxScroll(), 1000);
    const auto cursorBefore = f.timeLine.getCursorPosition();

    const juce::Point<float> press (700.0f, 50.0f);
    f.timeLine.mouseDown (mouseAt (f.timeLine, press));
    f.timeLine.mouseDrag (mouseAt (f.timeLine, { 696.0f, 50.0f }, press));   // 4 px: not yet a drag
    EXPECT_EQ (f.timeLine.getScrollX(), 0);

    f.timeLine.mouseDrag (mouseAt (f.timeLine, { 600.0f, 50.0f }, press));
    EXPECT_EQ (f.timeLine.getScrollX(), 100);
    f.timeLine.mouseDrag (mouseAt (f.timeLine, { -500.0f, 50.0f }, press));   // held to the left edge
    EXPECT_EQ (f.timeLine.getScrollX(), 700);
    f.timeLine.mouseUp (mouseAt (f.timeLine, { -500.0f, 50.0f }, press));

    EXPECT_FLOAT_EQ (f.timeLine.getCursorPosition(), cursorBefore);
    EXPECT_TRUE (velmora::test::handlePostedMessages());
    EXPECT_EQ (changes.count, 1);

    // The view shows the strip from 700 on: the ten-second tick at 30 s is 700 px further left.
    const auto tickX = f.timeLine.getScale().imageXAtTime (30.0) - 700.0;
    Snapshot shot (f.timeLine, "dragged");
    EXPECT_EQ (shot.at ((int) std::floor (tickX), 15), tickGrey);
    EXPECT_EQ (shot.at ((int) std::floor (tickX) + 3, 15), background);
}

TEST_F (TimeLineXTest, WheelZoomsAroundTheMouseWithinItsLimits)
{
    Fixture f;
    click (f.timeLine, width - 150.0f, barY);        // snapping off: the anchor is the mouse itself
    ASSERT_FALSE (f.timeLine.isSnappingToRuler());

    auto timeAt = [&] (float viewX)
    {
        return f.timeLine.getScale().timeAtImageX (f.timeLine.getScrollX() + (double) viewX);
    };

    const auto anchor = 300.0f;

    for (int i = 0; i < 6; ++i)
    {
        const auto before = timeAt (anchor);
        wheel (f.timeLine, anchor, 1.0f);
        EXPECT_NEAR (timeAt (anchor), before, 1.0 / f.timeLine.getScale().pixelsPerSecond);
    }

    EXPECT_GT (f.timeLine.getScrollX(), 0);

    // Up to the limit and no further; a sideways wheel does nothing.
    zoomAllTheWayIn (f.timeLine, anchor);
    const auto atLimit = f.timeLine.getScale().zoom;
    const auto scrollAtLimit = f.timeLine.getScrollX();
    EXPECT_LE (atLimit, f.timeLine.getScale().maxZoom);
    wheel (f.timeLine, anchor, 1.0f);
    wheel (f.timeLine, anchor, 0.0f);
    EXPECT_EQ (f.timeLine.getScale().zoom, atLimit);
    EXPECT_EQ (f.timeLine.getScrollX(), scrollAtLimit);

    // Out again: it stops at 1 with the whole show in view.
    for (int i = 0; i < 100; ++i)
        wheel (f.timeLine, anchor, -1.0f);

    EXPECT_FLOAT_EQ (f.timeLine.getScale().zoom, 1.0f);
    EXPECT_EQ (f.timeLine.getScrollX(), 0);
}

TEST_F (TimeLineXTest, ReloadResetsZoomAndScroll)
{
    Fixture f;
    zoomAllTheWayIn (f.timeLine, 1000.0f);
    f.timeLine.setCursorPosition (100.0f);
    ASSERT_GT (f.timeLine.getScrollX(), 0);

    reload (f.timeLine, { 60, 60, 60 });
    EXPECT_FLOAT_EQ (f.timeLine.getScale().zoom, 1.0f);
    EXPECT_EQ (f.timeLine.getScrollX(), 0);
    EXPECT_EQ (f.timeLine.getMarkers().size(), 3);
}

TEST_F (TimeLineXTest, ResizingRescalesTheStrip)
{
    Fixture f;
    f.timeLine.setSize (720, height);
    EXPECT_DOUBLE_EQ (f.timeLine.getScale().pixelsPerSecond, 6.0);
    EXPECT_FLOAT_EQ (f.timeLine.getScale().centreX, 360.0f);

    Snapshot shot (f.timeLine, "resized");
    EXPECT_EQ (shot.at (360, 30), lightBlue);     // 60 s now in the middle
    EXPECT_EQ (shot.at (719, 30), lightBlue);
}

TEST_F (TimeLineXTest, CachedImagesStayBoundedOnATenHourShowAtFullZoom)
{
    Fixture f;
    f.timeLine.setTotalLengthAndTempo (36000.0f, 120.0f);
    zoomAllTheWayIn (f.timeLine, 0.0f);

    const auto& scale = f.timeLine.getScale();
    ASSERT_GT (scale.zoom, 3000.0f);
    ASSERT_GT (scale.getStripWidth(), 4000000);

    const auto bound = [] (int imageWidth)
    {
        // RGB rows padded to 4 bytes, plus ARGB.
        return (size_t) height * ((((size_t) imageWidth * 3 + 3) & ~(size_t) 3) + (size_t) imageWidth * 4);
    };

    // Far into the show, with a marker near the cursor.
    f.timeLine.addMarker (30003.0f);
    f.timeLine.setCursorPosition (30005.0f);
    const auto scroll = f.timeLine.getScrollX();
    const auto viewX = [&] (double seconds) { return scale.imageXAtTime (seconds) - scroll; };
    {
        Snapshot shot (f.timeLine, "ten-hours-30005");
        EXPECT_LE (f.timeLine.getCachedImageBytes(), bound (TimeLineX::maxCachedImageWidth));

        EXPECT_EQ (shot.at (lineColumn (viewX (30005.0)), 60), yellow);
        EXPECT_EQ (shot.at ((int) std::floor (viewX (30001.0)), 5), tickGrey);     // a second tick
        EXPECT_EQ (shot.at ((int) std::floor (viewX (30001.0)), 11), background);
        EXPECT_EQ (shot.at ((int) std::floor (viewX (30010.0)), 15), tickGrey);    // a ten-second tick
        EXPECT_EQ (shot.at (lineColumn (viewX (30003.0)), 25), orange);
        EXPECT_GT (shot.countText ({ (int) viewX (30001.0), 10, 30, 14 }, darkGrey), 3);  // its "1"
    }

    // A drag back across the cached window's edge draws the new part.
    const juce::Point<float> press (100.0f, 50.0f);
    f.timeLine.mouseDown (mouseAt (f.timeLine, press));

    for (int i = 1; i <= 40; ++i)
        f.timeLine.mouseDrag (mouseAt (f.timeLine, { 100.0f + 1300.0f * (float) i / 40.0f, 50.0f }, press));

    f.timeLine.mouseUp (mouseAt (f.timeLine, { 1400.0f, 50.0f }, press));

    // Keep dragging by whole views until the cache had to move.
    for (int n = 0; n < 30; ++n)
    {
        f.timeLine.mouseDown (mouseAt (f.timeLine, press));
        f.timeLine.mouseDrag (mouseAt (f.timeLine, { 1400.0f, 50.0f }, press));
        f.timeLine.mouseUp (mouseAt (f.timeLine, { 1400.0f, 50.0f }, press));
    }

    const auto newScroll = f.timeLine.getScrollX();
    ASSERT_LT (newScroll, scroll - TimeLineX::maxCachedImageWidth);

    // The first whole ten seconds in view carry a 20-pixel tick, or a minute line.
    const auto tens = std::ceil (scale.timeAtImageX (newScroll) / 10.0) * 10.0;
    const auto tensView = scale.imageXAtTime (tens) - newScroll;
    ASSERT_LT (tensView, width - 2);

    f.timeLine.mouseExit (mouseAt (f.timeLine, { 1400.0f, 50.0f }));
    Snapshot shot (f.timeLine, "ten-hours-dragged");
    EXPECT_LE (f.timeLine.getCachedImageBytes(), bound (TimeLineX::maxCachedImageWidth));

    if (std::fmod (tens, 60.0) == 0.0)
        EXPECT_EQ (shot.at (lineColumn (tensView), 30), lightBlue);
    else
        EXPECT_EQ (shot.at ((int) std::floor (tensView), 15), tickGrey);

    EXPECT_EQ (shot.count ({ 0, 50, width, 1 }, yellow), 0);   // the cursor is far to the right
}

TEST_F (TimeLineXTest, UntilItHasALengthItShowsOnlyItsBackground)
{
    TimeLineX timeLine;
    timeLine.setBounds (0, 0, width, height);
    hover (timeLine, 100.0f);
    click (timeLine, 100.0f, 50.0f);
    wheel (timeLine, 100.0f, 1.0f);
    timeLine.setCursorPosition (10.0f);

    Snapshot shot (timeLine, "no-length");
    EXPECT_EQ (shot.count ({ 0, 0, width, height }, background), width * height);
    EXPECT_EQ (timeLine.lastChange, -1);
}
