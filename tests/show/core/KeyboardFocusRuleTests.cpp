/*
 * Tests the two focus rules as pure functions of their inputs: when media may take the keyboard
 * focus, and when the focus may come back.
 */
#include <gtest/gtest.h>

#include "show/core/KeyboardFocusRule.h"

struct MediaFocusCase
{
    const char* name;
    KeyboardFocusRule::Situation situation;
    bool takes;
};

// Media takes the focus only when the controller does not hold it yet, the main or video window is
// active, and no dialog, pop-up editor or file chooser is open. The column labels follow the order
// of Situation's fields.
TEST (KeyboardFocusRule, MediaTakesTheFocusOnlyWhereTheOperatorAlreadyIs)
{
    using S = KeyboardFocusRule::Situation;
    //                         holds  main   video  answer modal
    const MediaFocusCase cases[] = {
        { "main window active, focus lost inside", S { false, true,  false, false, false }, true },
        { "video window came up and took it",      S { false, false, true,  false, false }, true },
        { "another program is active",             S { false, false, false, false, false }, false },
        { "the controller holds it already",       S { true,  true,  false, false, false }, false },
        { "a dialog or pop-up editor is open",     S { false, true,  false, true,  false }, false },
        { "a file chooser is up",                  S { false, true,  false, false, true  }, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (KeyboardFocusRule::mediaMayTakeFocus (c.situation), c.takes);
    }
}

TEST (KeyboardFocusRule, TheFocusComesBackUnlessAnotherProgramHoldsIt)
{
    // Of the three cases checked, the focus comes back only with both flags false.
    EXPECT_TRUE (KeyboardFocusRule::returnMayTakeFocus (false, false));
    EXPECT_FALSE (KeyboardFocusRule::returnMayTakeFocus (true, false));
    EXPECT_FALSE (KeyboardFocusRule::returnMayTakeFocus (false, true));
}
