/*
 * Table-driven checks of the LayoutValues rules that layout attribute text is read by: integers,
 * decimals, booleans, colours, shadows, the platform text, restriction matching and restriction
 * tokens. Each row is traced by its input text, so a failure names its case.
 */
#include <gtest/gtest.h>

#include "ui/layout/LayoutValues.h"

TEST (LayoutValues, IntegersReadLeadingDigitsOnly)
{
    // Leading blanks are skipped, one '-' is accepted directly before the digits, '+' gives 0, and
    // reading stops at the first non-digit. Out-of-range values clamp to the int limits, so
    // 99999999999 gives 2147483647.
    struct Case { const char* text; int expected; };
    const Case cases[] = {
        { "12", 12 }, { "  42", 42 }, { "800px", 800 }, { "px", 0 }, { "", 0 }, { "-7", -7 },
        { "  -15abc", -15 }, { "+5", 0 }, { "3.9", 3 }, { "- 4", 0 }, { "\t9", 9 },
        { "99999999999", 2147483647 }, { "-99999999999", -2147483647 - 1 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (LayoutValues::toInteger (c.text), c.expected);
    }
}

TEST (LayoutValues, DecimalsUseTheFrameworkReading)
{
    struct Case { const char* text; double expected; };
    // Reading stops where a number can no longer continue, so "2.5x" gives 2.5 and text with no
    // number gives 0; exponents are accepted.
    const Case cases[] = { { "15", 15.0 }, { "0.25", 0.25 }, { "-1.5e2", -150.0 }, { "abc", 0.0 }, { "", 0.0 }, { "2.5x", 2.5 } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_DOUBLE_EQ (LayoutValues::toDecimal (c.text), c.expected);
    }
}

TEST (LayoutValues, BooleansLookAtTheFirstNonBlankCharacter)
{
    struct Case { const char* text; bool expected; };
    // Only the first non-blank character counts: 1, t, T, y and Y read true. Anything else,
    // including empty or blank text and "on", reads false.
    const Case cases[] = {
        { "1", true }, { "true", true }, { "True", true }, { "yes", true }, { "Y", true }, { "  t", true },
        { "0", false }, { "false", false }, { "", false }, { "on", false }, { " ", false }, { "2", false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (LayoutValues::toBoolean (c.text), c.expected);
    }
}

TEST (LayoutValues, ColoursTakeTheLastEightHexDigits)
{
    struct Case { const char* text; juce::uint32 expected; };
    // Hex digits are gathered across all other characters and only the last eight are kept. The
    // '0' of a 0x prefix counts as a digit: "0x80-00-00-00" gathers nine digits and keeps
    // 80000000. With fewer than eight digits, the high bytes, alpha included, stay 0.
    const Case cases[] = {
        { "0xFF505060", 0xFF505060 },
        { "FF505060", 0xFF505060 },
        { "0xff1410", 0x00FF1410 },          // six digits: alpha 0, transparent
        { "", 0x00000000 },
        { "none", 0x0000000E },              // only "e" is a hex digit
        { "0x11FF505060", 0xFF505060 },      // more than eight: the last eight
        { "0x80-00-00-00", 0x80000000 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (LayoutValues::toColour (c.text).getARGB(), c.expected);
    }
}

TEST (LayoutValues, ShadowsReadFourFieldsWithEmptyMeaningZero)
{
    struct Case { const char* text; juce::uint32 colour; int radius, x, y; };
    // The fields are colour, radius, x offset and y offset, split on commas, with blanks after the
    // commas allowed. Missing or empty fields read as 0, so ",4,-1,-2" has a transparent zero
    // colour.
    const Case cases[] = {
        { "0x80000000, 10, 2, 3", 0x80000000, 10, 2, 3 },
        { "0xFF112233", 0xFF112233, 0, 0, 0 },
        { "0xFF112233,5", 0xFF112233, 5, 0, 0 },
        { ",4,-1,-2", 0x00000000, 4, -1, -2 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto shadow = LayoutValues::toShadow (c.text);
        EXPECT_EQ (shadow.colour.getARGB(), c.colour);
        EXPECT_EQ (shadow.radius, c.radius);
        EXPECT_EQ (shadow.offset, juce::Point<int> (c.x, c.y));
    }
}

TEST (LayoutValues, ThisPlatformIsStandaloneWithoutASystemWord)
{
    EXPECT_EQ (LayoutValues::getPlatformText(), "Standalone ");
}

TEST (LayoutValues, RestrictionsHideUnlessShownAndHideIfWins)
{
    struct Case { const char* showIf; const char* hideIf; const char* platform; bool hidden; };
    // A parameter is hidden when no ShowIf token is contained in the platform text, or when any
    // HideIf token is; case is ignored. An empty ShowIf hides it. An empty token inside ShowIf,
    // from a doubled or trailing blank, is contained in any platform text and shows it.
    // Containment is not whole-word, so "Stand" shows it too.
    const Case cases[] = {
        { "", "Android", "Standalone ", true },                      // no ShowIf match: hidden everywhere
        { "Windows", "", "Standalone Windows ", false },
        { "windows", "", "Standalone Windows ", false },              // case ignored
        { "Windows", "", "Standalone ", true },
        { "Windows Mac", "Standalone", "Standalone Mac ", true },     // HideIf wins
        { "Standalone", "", "Standalone ", false },
        { "Windows  Mac", "", "Standalone ", false },                 // two blanks: an empty token matches
        { "Windows ", "", "Standalone ", false },                     // trailing blank: the same
        { "\"Standalone\"", "", "Standalone ", true },                // quotes stay part of the token
        { "Stand", "", "Standalone ", false },                        // contained, not whole words
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.showIf) + " / " + c.hideIf + " on " + c.platform);
        EXPECT_EQ (LayoutValues::isHidden (c.showIf, c.hideIf, c.platform), c.hidden);
    }
}

TEST (LayoutValues, RestrictionTokensKeepQuotedTextTogether)
{
    // Quoted text stays one token with its quotes kept, so, as the quoted case above shows, such a
    // token never matches a platform text without quote characters.
    const auto tokens = LayoutValues::toRestrictionTokens ("Mac \"Standalone Windows\" iOS");
    ASSERT_EQ (tokens.size(), 3);
    EXPECT_EQ (tokens[1], "\"Standalone Windows\"");
}
