/*
 * Checks the HTML text helpers as pure functions: each test feeds a table or list of inputs and
 * compares the returned value, with no component or message loop involved. Entity lookup returns
 * an optional character, attribute lookup a string, colour parsing a packed 32-bit ARGB value,
 * link extraction a string, and the web address check a yes-or-no answer.
 */
#include <gtest/gtest.h>

#include "ui/html/HtmlText.h"

// A zero in inserted makes the loop expect an empty optional, so no case can ask for a NUL
// character to be inserted.
struct EntityCase { const char* name; juce::juce_wchar inserted; };   // 0: nothing

TEST (HtmlText, EntitiesInsertOneCharacterOrNothing)
{
    // Numeric names are decimal only: "#65x" still gives 'A' from its leading digits, while "#x41"
    // and a bare "#" give nothing. Names match with case, so "AMP" fails. Code points above
    // 0x10FFFF and the surrogate range 55296 to 57343 are refused.
    const EntityCase cases[] = {
        { "nbsp", ' ' }, { "amp", '&' }, { "quot", '"' }, { "lt", '<' }, { "gt", '>' },
        { "laquo", 0xAB }, { "raquo", 0xBB }, { "#65", 'A' }, { "#65x", 'A' }, { "#0", 0 },
        { "#x41", 0 }, { "#", 0 }, { "AMP", 0 }, { "bogus", 0 }, { "#1114111", 0x10FFFF },
        { "#1114112", 0 }, { "#55296", 0 }, { "#57343", 0 }, { "#99999999999999999999999", 0 },
        { "#4294967361", 0 },   // 2^32 + 65: no wrap-around to "A"
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto result = HtmlText::entityCharacter (c.name);

        // value_or (0) makes a missing result fail the comparison instead of throwing.
        if (c.inserted == 0)
            EXPECT_FALSE (result.has_value());
        else
            EXPECT_EQ (result.value_or (0), c.inserted);
    }
}

struct AttributeCase { const char* tag; const char* name; const char* value; };

TEST (HtmlText, AttributeValuesAreReadOnlyInDoubleQuotes)
{
    // Only a double-quoted value after the exactly cased name is returned. Single quotes, bare
    // values and another casing give an empty string, and an unclosed quote yields the rest of the
    // tag.
    const AttributeCase cases[] = {
        { "font size=\"24\" color=\"#FF0000\"", "size", "24" },
        { "font size=\"24\" color=\"#FF0000\"", "color", "#FF0000" },
        { "font size='24'", "size", "" },
        { "font size=24", "size", "" },
        { "font SIZE=\"24\"", "size", "" },      // present ignoring case, value only with it
        { "img src=\"a-b.png\" width=\"100\"", "width", "100" },
        { "img src=\"open", "src", "open" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.tag);
        EXPECT_EQ (HtmlText::attributeValue (c.tag, c.name), juce::String (c.value));
    }
}

TEST (HtmlText, ColoursAddOpaqueAlphaModuloTwoToThe32)
{
    // The 0xFF000000 is added, not OR-ed: 0x00FF0000 + 0xFF000000 = 0xFFFF0000, and 0x80FF0000 +
    // 0xFF000000 = 0x17FFF0000, which wraps to 0x7FFF0000.
    EXPECT_EQ (HtmlText::colourValue ("#FF0000"), 0xFFFF0000u);
    EXPECT_EQ (HtmlText::colourValue ("#80FF0000"), 0x7FFF0000u);   // alpha one less than written
    EXPECT_EQ (HtmlText::colourValue ("#00FF0000"), 0xFFFF0000u);
    // An empty string parses as 0, so only the added alpha remains.
    EXPECT_EQ (HtmlText::colourValue (""), 0xFF000000u);
    // Non-hex characters are skipped, leaving the digits 123456.
    EXPECT_EQ (HtmlText::colourValue ("#zz12x34y56"), 0xFF123456u);
}

TEST (HtmlText, LinkTargetIsTheRestOfTheTagWithoutQuotes)
{
    EXPECT_EQ (HtmlText::linkTarget ("a href=\"https://orvanto.example/\""), "https://orvanto.example/");
    // The href name is found regardless of case, and everything after it loses its quotes, so a
    // following attribute stays in the target.
    EXPECT_EQ (HtmlText::linkTarget ("a HREF=\"cue:7\" title=\"next\""), "cue:7 title=next");
    EXPECT_EQ (HtmlText::linkTarget ("a name=\"x\""), "");
}

TEST (HtmlText, OnlyWellFormedWebAddressesMayOpen)
{
    const char* openable[] = { "http://orvanto.example/", "https://orvanto.example/velmora/?a=1#x",
                               "HTTPS://orvanto.example", "http://user@host:8080/p" };
    // Refused cases cover an empty host, a host starting with a dash, spaces, tabs, newlines or a
    // DEL character anywhere, a single slash, and any scheme other than http or https. The scheme
    // itself matches regardless of case.
    const char* refused[] = { "http://", "https://", "http:/x", "httpfoo", "http://a b/", "http://x/\ny",
                              "http://x/\ty", "https://-oProxyCommand=x", "https://x/$(id)\x7f", "ftp://x",
                              "javascript:alert(1)", "http:///etc/passwd", "https://:80/" };

    for (auto* target : openable)
        EXPECT_TRUE (HtmlText::isOpenableWebAddress (target)) << target;

    for (auto* target : refused)
        EXPECT_FALSE (HtmlText::isOpenableWebAddress (target)) << target;
}
