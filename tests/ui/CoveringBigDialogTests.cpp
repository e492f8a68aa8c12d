/*
 * Tests the dialog that covers its whole panel: how its squares and text scale with the size, the
 * colours it paints, where a release answers yes, and how a second show while visible takes over
 * without fading. Each test builds a DialogOnPanel, an 800 by 600 panel in a desktop window with
 * the dialog covering it. Its callback appends every answer, so tests compare the whole list.
 */
#include <gtest/gtest.h>

#include "tests/support/DesktopInput.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/TestEnvironment.h"
#include "ui/dialogs/CoveringBigDialog.h"

using velmora::test::countPixels;
using velmora::test::runUntil;

namespace
{
    struct DialogOnPanel
    {
        DialogOnPanel()
        {
            panel.setSize (800, 600);
            // Added hidden; the dialog's own show makes it visible.
            panel.addChildComponent (dialog);
            dialog.setBounds (panel.getLocalBounds());
            window = std::make_unique<velmora::test::DesktopWindow> (panel, juce::Point<int>());
        }

        void show (const juce::String& message, bool question)
        {
            dialog.show (message, question, [this] (bool answer) { answers.push_back (answer); });
        }

        juce::Component panel;
        CoveringBigDialog dialog;
        std::vector<bool> answers;
        std::unique_ptr<velmora::test::DesktopWindow> window;
    };

    class CoveringDialog : public GuiTest {};
}

TEST_F (CoveringDialog, QuestionLayoutScalesWithTheHeight)
{
    DialogOnPanel d;
    d.show ("Delete the project?", true);

    // The side is a quarter of the height: 600 / 4 = 150. The squares are centred vertically at
    // (600 − 150) / 2 = 225, the left one at x 0 and the right one at 800 − 150 = 650.
    EXPECT_EQ (d.dialog.getSquareSide(), 150);
    EXPECT_EQ (d.dialog.getLeftSquare(), juce::Rectangle<int> (0, 225, 150, 150));
    EXPECT_EQ (d.dialog.getRightSquare(), juce::Rectangle<int> (650, 225, 150, 150));
    EXPECT_EQ (d.dialog.getTextHeight(), 37);

    d.dialog.setSize (400, 300);
    // At half the size the values halve: a side of 75, with (300 − 75) / 2 = 112.5 appearing as
    // 113.
    EXPECT_EQ (d.dialog.getSquareSide(), 75);
    EXPECT_EQ (d.dialog.getRightSquare(), juce::Rectangle<int> (325, 113, 75, 75));
    EXPECT_EQ (d.dialog.getTextHeight(), 18);
}

TEST_F (CoveringDialog, InformationCentresItsOkSquare)
{
    DialogOnPanel d;
    d.show ("Uploaded.", false);
    // The OK square is centred at (800 − 150) / 2 = 325, while the right square keeps its place
    // although it is not drawn.
    EXPECT_EQ (d.dialog.getLeftSquare(), juce::Rectangle<int> (325, 225, 150, 150));
    EXPECT_EQ (d.dialog.getRightSquare(), juce::Rectangle<int> (650, 225, 150, 150));
}

TEST_F (CoveringDialog, PaintsTheLayerSquaresAndText)
{
    DialogOnPanel d;
    d.show ("Delete the project?", true);
    // Snapshots are taken only once the fade-in has reached full alpha, so the colours are final.
    ASSERT_TRUE (runUntil ([&] { return d.dialog.getAlpha() == 1.0f; }, 2000));

    // Everything is drawn over the dark layer.
    const juce::Colour layer (0xF7101010);
    // over gives the colour that a translucent fill shows on top of the dark layer.
    const auto over = [&] (juce::uint32 colour) { return layer.overlaidWith (juce::Colour (colour)); };

    auto image = velmora::test::snapshot (d.dialog);
    EXPECT_TRUE (velmora::test::areaHasColour (image, { 300, 500, 200, 50 }, layer, 2));
    // More than 15000 of the square's 22500 pixels must match, which leaves room for the text and
    // edges.
    EXPECT_GT (countPixels (image, { 0, 225, 150, 150 }, over (0xF0FF1010), 3), 15000);     // NO, red
    EXPECT_GT (countPixels (image, { 650, 225, 150, 150 }, over (0xF010FF10), 3), 15000);   // YES, green
    EXPECT_GT (countPixels (image, { 0, 100, 800, 60 }, over (0xF0FAFAFA), 10), 200);       // the message
    // The text on the YES square is checked as its own colour laid over the green.
    EXPECT_GT (countPixels (image, { 650, 225, 150, 150 }, over (0xF010FF10).overlaidWith (juce::Colour (0xF00A0A0A)), 10), 100);  // "YES"

    // Shown again while visible there is no new fade, so the snapshot can follow at once.
    d.show ("Saved.", false);
    image = velmora::test::snapshot (d.dialog);
    EXPECT_GT (countPixels (image, { 325, 225, 150, 150 }, over (0xF0E0E0E0), 3), 15000);   // OK, light grey
    EXPECT_EQ (countPixels (image, { 650, 225, 150, 150 }, over (0xF010FF10), 3), 0);        // no YES square
}

TEST_F (CoveringDialog, AReleaseAnywhereClosesAndAnswersYesOnlyInsideTheYesSquare)
{
    struct Case { bool question; juce::Point<int> at; bool answer; };
    // Left and top edges are inside and the bottom edge is outside: 225 + 150 = 375 already misses
    // the square.
    const Case cases[] = {
        { true,  { 700, 300 }, true },
        { true,  { 650, 225 }, true },     // left and top edges count
        { true,  { 649, 300 }, false },
        { true,  { 700, 375 }, false },    // the bottom edge does not
        { true,  { 75, 300 }, false },     // NO
        { true,  { 400, 50 }, false },     // elsewhere
        { false, { 400, 300 }, false },    // OK answers false
        { false, { 700, 300 }, true },     // the undrawn YES area still answers true
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.at.x) + "," + juce::String (c.at.y));
        // A fresh dialog for each case, so answers holds only that click's answer.
        DialogOnPanel d;
        d.show ("?", c.question);
        velmora::test::click (d.panel, c.at);
        EXPECT_FALSE (d.dialog.isVisible());
        EXPECT_EQ (d.answers, std::vector<bool> { c.answer });
    }
}

TEST_F (CoveringDialog, ShowWhileVisibleReplacesMessageModeAndCallbackWithoutFading)
{
    DialogOnPanel d;
    d.show ("First", true);
    ASSERT_TRUE (runUntil ([&] { return d.dialog.getAlpha() == 1.0f; }, 2000));

    std::vector<juce::String> second;
    d.dialog.show ("Second", false, [&] (bool answer) { second.push_back (answer ? "yes" : "no"); });
    // Already at full alpha, so no fade-in starts again.
    EXPECT_EQ (d.dialog.getAlpha(), 1.0f);            // no second fade-in
    EXPECT_EQ (d.dialog.getMessage(), "Second");
    EXPECT_FALSE (d.dialog.isShowingQuestion());
    EXPECT_EQ (d.dialog.getLeftSquare().getX(), 325);

    velmora::test::click (d.panel, { 400, 300 });
    // The first callback was replaced and never runs.
    EXPECT_TRUE (d.answers.empty());
    EXPECT_EQ (second, std::vector<juce::String> { "no" });
}

TEST_F (CoveringDialog, TheAnswerMayShowAFollowUpMessage)
{
    DialogOnPanel d;
    juce::StringArray log;

    d.dialog.show ("Delete?", true, [&] (bool answer)
    {
        log.add (answer ? "yes" : "no");
        // Showing from inside the answer callback leaves the dialog visible with the follow-up
        // message.
        d.dialog.show ("Deleted.", false, [&] (bool) { log.add ("ok"); });
    });

    velmora::test::click (d.panel, { 700, 300 });
    EXPECT_TRUE (d.dialog.isVisible());
    EXPECT_EQ (d.dialog.getMessage(), "Deleted.");

    velmora::test::pumpFor (450);
    velmora::test::click (d.panel, { 400, 300 });
    EXPECT_FALSE (d.dialog.isVisible());
    EXPECT_EQ (log, juce::StringArray ("yes", "ok"));
}
