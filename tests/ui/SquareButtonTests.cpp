/*
 * Exercises SquareButton by calling mouseUp directly with hand-built events, then checks its
 * state, callbacks, captions and the colours of rendered snapshots. The second constructor
 * argument picks the mode. With 1, a click is reported only through onMouseClick and the state
 * stays 0. With 0, each click flips the state between 0 and 1.
 */
#include <gtest/gtest.h>

#include "tests/support/TestEnvironment.h"
#include "ui/widgets/SquareButton.h"

namespace
{
    // Builds a one-click mouse event at p without going through the desktop. When dragged is set,
    // the press position is placed 30 pixels to the left and the dragged flag is raised, which the
    // button must not treat as a click.
    juce::MouseEvent clickAt (juce::Component& c, juce::Point<float> p, bool dragged = false)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (source, p, juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &c, &c, now, dragged ? p.translated (-30.0f, 0.0f) : p, now, 1, dragged);
    }

    // Samples the pixel at x 2 and half the height; the tests compare this spot with the off fill
    // 0xFF404244 and the on fill 0xFFFFFAFA.
    juce::Colour centreColour (juce::Component& c)
    {
        return velmora::test::snapshot (c).getPixelAt (2, c.getHeight() / 2);
    }
}

class SquareButtonTest : public GuiTest {};

TEST_F (SquareButtonTest, PushModeReportsEveryClickAndStaysOff)
{
    SquareButton button ("OK", 1);
    button.setSize (80, 30);
    int clicks = 0, framework = 0;
    button.onMouseClick = [&] (const juce::MouseEvent&) { ++clicks; };
    button.onClick = [&] { ++framework; };

    button.mouseUp (clickAt (button, { 10.0f, 10.0f }));
    button.mouseUp (clickAt (button, { 10.0f, 10.0f }));

    EXPECT_EQ (clicks, 2);
    // The framework's onClick stays at 0: the push click goes out only through onMouseClick.
    EXPECT_EQ (framework, 0);
    EXPECT_EQ (button.getState(), 0);
    EXPECT_EQ (centreColour (button), juce::Colour (0xFF404244));
}

TEST_F (SquareButtonTest, ToggleModeFlipsAndPaintsTheOnState)
{
    SquareButton button ("A", 0);
    button.setSize (80, 30);

    button.mouseUp (clickAt (button, { 10.0f, 10.0f }));
    EXPECT_EQ (button.getState(), 1);
    EXPECT_EQ (centreColour (button), juce::Colour (0xFFFFFAFA));

    button.mouseUp (clickAt (button, { 10.0f, 10.0f }));
    EXPECT_EQ (button.getState(), 0);
}

TEST_F (SquareButtonTest, DraggedOrDisabledClicksDoNothing)
{
    SquareButton button ("X", 0);
    button.setSize (80, 30);
    int clicks = 0;
    button.onMouseClick = [&] (const juce::MouseEvent&) { ++clicks; };

    button.mouseUp (clickAt (button, { 10.0f, 10.0f }, true));
    // The button is disabled only after the dragged click, so each of the two refusals is checked
    // on its own.
    button.setEnabled (false);
    button.mouseUp (clickAt (button, { 10.0f, 10.0f }));

    EXPECT_EQ (clicks, 0);
    EXPECT_EQ (button.getState(), 0);
}

TEST_F (SquareButtonTest, CellTextSetsBothCaptionsWithoutTooltip)
{
    SquareButton button ("+", 1);
    // An empty second caption makes the on caption repeat the first one, and no tooltip is set.
    button.setCellButtonText ("EDIT", {});
    EXPECT_EQ (button.getOffText(), "EDIT");
    EXPECT_EQ (button.getOnText(), "EDIT");
    EXPECT_TRUE (button.getTooltip().isEmpty());

    button.setCellButtonText ("Play", "Stop");
    EXPECT_EQ (button.getOnText(), "Stop");
    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST_F (SquareButtonTest, DisabledTextIsGrey)
{
    // Wide letters give many text pixels; the scan needs only one that is exactly 0xFF808080, and
    // it stops at the first match.
    SquareButton button ("WWWWW", 1);
    button.setSize (100, 30);
    button.setEnabled (false);
    const auto image = velmora::test::snapshot (button);

    bool foundGrey = false;

    for (int x = 0; x < image.getWidth() && ! foundGrey; ++x)
        for (int y = 0; y < image.getHeight() && ! foundGrey; ++y)
            foundGrey = image.getPixelAt (x, y) == juce::Colour (0xFF808080);

    EXPECT_TRUE (foundGrey);
}
