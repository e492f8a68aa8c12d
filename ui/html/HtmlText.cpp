/*
 * Reads small pieces of the HTML view's markup, each by plain string search rather than a parser:
 * entities become characters, attributes are found by name, and colours are read from their
 * hexadecimal digits. Link targets are sorted into browser addresses and others, and only an http
 * or https address with a usable host and no spaces or control characters counts as openable.
 */
#include "ui/html/HtmlText.h"

#include "ui/layout/LayoutValues.h"

namespace HtmlText
{

std::optional<juce::juce_wchar> entityCharacter (const juce::String& name)
{
    // "nbsp" becomes an ordinary space.
    if (name == "nbsp")   return (juce::juce_wchar) ' ';
    if (name == "amp")    return (juce::juce_wchar) '&';
    if (name == "quot")   return (juce::juce_wchar) '"';
    if (name == "lt")     return (juce::juce_wchar) '<';
    if (name == "gt")     return (juce::juce_wchar) '>';
    if (name == "laquo")  return (juce::juce_wchar) 0xAB;
    if (name == "raquo")  return (juce::juce_wchar) 0xBB;

    // Any name not listed above and not starting with "#" inserts nothing.
    if (! name.startsWithChar ('#'))
        return std::nullopt;

    // Digits up to the first other character; anything past the last code point is refused
    // before it can overflow.
    juce::int64 value = 0;

    // Reading starts after the "#" and stops at the first non-digit: "#65" and "#65x" both give
    // 'A', and "#x41" gives 0, which is refused.
    for (auto p = name.getCharPointer() + 1; ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c < '0' || c > '9')
            break;

        value = value * 10 + (c - '0');

        // Checking after each digit keeps value small enough that the next multiplication cannot
        // overflow.
        if (value > 0x10FFFF)
            return std::nullopt;
    }

    // A bare "#" also ends here with value 0.
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;

    return (juce::juce_wchar) value;
}

bool hasAttribute (const juce::String& tagText, const juce::String& name)
{
    // Any occurrence counts, even inside another attribute's value or name: "widths" contains
    // "width".
    return tagText.containsIgnoreCase (name);
}

juce::String attributeValue (const juce::String& tagText, const juce::String& name)
{
    if (! hasAttribute (tagText, name))
        return {};

    // Unlike the presence test, this search counts letter case, so "SRC=" is not found when asked
    // for "src".
    const auto marker = name + "=\"";
    const auto start = tagText.indexOf (marker);

    if (start < 0)
        return {};

    const auto valueStart = start + marker.length();
    const auto end = tagText.indexOfChar (valueStart, '"');
    const auto value = end < 0 ? tagText.substring (valueStart) : tagText.substring (valueStart, end);
    // With no closing quote, the value runs to the end of the tag.
    return value.removeCharacters ("\"");
}

juce::uint32 colourValue (const juce::String& text)
{
    // getHexValue32 skips every character that is no hexadecimal digit, as the markup wants.
    return (juce::uint32) text.removeCharacters ("#").getHexValue32() + 0xFF000000u;
}

int leadingInteger (const juce::String& text)
{
    return LayoutValues::toInteger (text);
}

juce::String linkTarget (const juce::String& tagText)
{
    const auto start = tagText.indexOfIgnoreCase ("href=");

    if (start < 0)
        return {};

    // The 5 skips "href=" itself; everything after it, other attributes included, stays in the
    // target.
    return tagText.substring (start + 5).removeCharacters ("\"");
}

bool isBrowserTarget (const juce::String& target)
{
    return target.startsWithIgnoreCase ("http");
}

bool isOpenableWebAddress (const juce::String& target)
{
    juce::String rest;

    if (target.startsWithIgnoreCase ("http://"))
        rest = target.substring (7);
    else if (target.startsWithIgnoreCase ("https://"))
        rest = target.substring (8);
    else
        return false;

    // The whole target, scheme included, is scanned for spaces, controls, the no-break space, line
    // and paragraph separators and the byte-order mark.
    for (auto p = target.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c <= ' ' || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0xA0
            || c == 0x2028 || c == 0x2029 || c == 0xFEFF)
            return false;
    }

    const auto host = rest.upToFirstOccurrenceOf ("/", false, false)
                          .upToFirstOccurrenceOf ("?", false, false)
                          .upToFirstOccurrenceOf ("#", false, false)
                          .fromLastOccurrenceOf ("@", false, false);

    // A host of its own: not empty, not starting with "-" (never an option to the opener).
    return host.isNotEmpty() && ! host.startsWithChar ('-') && host != ":" && ! host.startsWithChar (':');
}

} // namespace HtmlText
