/*
 * Converts the texts of layout attributes into ints, doubles, booleans, colours and shadows, and
 * decides from platform tokens whether a widget is hidden. toShadow is built from toColour and
 * toInteger. isHidden splits its texts with toRestrictionTokens and tests each token with
 * tokenMatches against a text such as the one getPlatformText builds. Nothing is stored between
 * calls.
 */
#include "ui/layout/LayoutValues.h"

#include <limits>

namespace LayoutValues
{

int toInteger (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    const bool negative = *p == '-';

    if (negative)
        ++p;

    juce::int64 magnitude = 0;
    // INT_MAX + 1 lets "-2147483648" read exactly INT_MIN after negation, and capping at it keeps
    // magnitude * 10 far inside int64. "99999999999" stops at 2147483648, then clamps to
    // 2147483647.
    constexpr juce::int64 limit = (juce::int64) std::numeric_limits<int>::max() + 1;

    while (juce::CharacterFunctions::isDigit (*p))
    {
        magnitude = juce::jmin (limit, magnitude * 10 + (juce::int64) (*p - '0'));
        ++p;
    }

    const auto value = negative ? -magnitude : magnitude;
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(), value);
}

double toDecimal (const juce::String& text)
{
    return text.getDoubleValue();
}

bool toBoolean (const juce::String& text)
{
    // On empty or all-blank text the index gives 0, which reads false.
    const auto first = text.trimStart()[0];
    return first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
}

juce::Colour toColour (const juce::String& text)
{
    // Shifting every digit in keeps exactly the last eight.
    juce::uint32 argb = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue (*p);

        if (digit >= 0)
            argb = (argb << 4) | (juce::uint32) digit;
    }

    return juce::Colour (argb);
}

Shadow toShadow (const juce::String& text)
{
    juce::StringArray fields;
    fields.addTokens (text, ",", {});

    Shadow shadow;
    shadow.colour = toColour (fields[0]);
    // A field index beyond the tokens reads as an empty string, so "FF000000,4" gives radius 4 and
    // offset (0, 0).
    shadow.radius = toInteger (fields[1]);
    shadow.offset = { toInteger (fields[2]), toInteger (fields[3]) };
    return shadow;
}

juce::String getPlatformText()
{
    juce::String text ("Standalone ");

   #if JUCE_ANDROID
    text << "Android ";
   #elif JUCE_IOS
    text << "iOS ";
   #elif JUCE_MAC
    text << "Mac ";
   #elif JUCE_WINDOWS
    text << "Windows ";
   #endif

    return text;
}

juce::StringArray toRestrictionTokens (const juce::String& text)
{
    juce::StringArray tokens;
    tokens.addTokens (text, " \t\r\n", "\"");
    tokens.trim();
    return tokens;
}

bool tokenMatches (const juce::String& token, const juce::String& platformText)
{
    return token.isEmpty() || platformText.containsIgnoreCase (token);
}

bool isHidden (const juce::String& showIf, const juce::String& hideIf, const juce::String& platformText)
{
    // Showing must be earned by a ShowIf match, and any HideIf match overrides it. On Mac, ShowIf
    // "Mac Windows" with HideIf "mac" stays hidden.
    bool hidden = true;

    for (auto& token : toRestrictionTokens (showIf))
        if (tokenMatches (token, platformText))
            hidden = false;

    for (auto& token : toRestrictionTokens (hideIf))
        if (tokenMatches (token, platformText))
            hidden = true;

    return hidden;
}

} // namespace LayoutValues
