#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The small readings of the HTML text view's markup: entities, attribute values, colours and
    which link targets may go to the browser. Plain functions: any thread.
*/
namespace HtmlText
{
    /** The one character an entity name inserts ("amp", "lt", "#65", ...), or nothing. Names
        count letter case. A numeric reference reads its digits as the C library does (stops at
        the first other character); 0, a value outside Unicode, a surrogate or a number too long
        to read insert nothing.
    */
    std::optional<juce::juce_wchar> entityCharacter (const juce::String& name);

    /** The value of a tag attribute: present when the tag contains the name in any letter case,
        then the text between the double quote right after "name=" (letter case counting) and
        the next double quote. Single quotes, no quotes or a missing "name=" give an empty text.
    */
    juce::String attributeValue (const juce::String& tagText, const juce::String& name);

    /** True when the tag contains the attribute name, ignoring letter case. */
    bool hasAttribute (const juce::String& tagText, const juce::String& name);

    /** A colour written in the markup: "#" removed, every hexadecimal digit read in order
        (others skipped), plus 0xFF000000 modulo 2^32 ("#FF0000" is opaque red).
    */
    juce::uint32 colourValue (const juce::String& text);

    /** The number at the start of a text as the C library's decimal conversion reads it
        (leading blanks, a sign, digits); 0 when there are none.
    */
    int leadingInteger (const juce::String& text);

    /** The link target of an "a" tag: everything after "href=" (any case) with every double
        quote removed; empty without "href=".
    */
    juce::String linkTarget (const juce::String& tagText);

    /** True for a target that begins with "http" in any letter case (the browser's links). */
    bool isBrowserTarget (const juce::String& target);

    /** True for a well-formed web address that may be handed to the browser: "http://" or
        "https://" (scheme in any case), a host, and no spaces or control characters anywhere.
    */
    bool isOpenableWebAddress (const juce::String& target);
}
