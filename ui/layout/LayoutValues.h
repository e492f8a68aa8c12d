#pragma once

#include <juce_graphics/juce_graphics.h>

/** How the texts of a layout document's attributes are read. One rule per kind of value, the
    same wherever an attribute of that kind occurs. Plain functions: any thread.
*/
namespace LayoutValues
{
    /** Leading white space skipped, an optional minus sign, then decimal digits up to the
        first other character ("12px" reads 12, "px" reads 0). Clamped to the int range.
    */
    int toInteger (const juce::String& text);

    /** The framework's decimal reading (sign, digits, point, exponent); unreadable text is 0. */
    double toDecimal (const juce::String& text);

    /** True when the first character that is not white space is one of 1, t, T, y, Y. */
    bool toBoolean (const juce::String& text);

    /** Every hexadecimal digit of the text in order, the last eight giving 0xAARRGGBB.
        Six digits therefore give alpha 0 (transparent); no digit at all gives 0x00000000.
    */
    juce::Colour toColour (const juce::String& text);

    /** A drop shadow written "colour, radius, offset x, offset y". */
    struct Shadow
    {
        juce::Colour colour;
        int radius = 0;
        juce::Point<int> offset;
    };

    /** Reads a shadow text; a missing field reads as empty (colour transparent, numbers 0). */
    Shadow toShadow (const juce::String& text);

    /** The words a Restriction is matched against: "Standalone " followed by at most one
        system word ("Android ", "iOS ", "Mac ", "Windows "); other systems add none.
    */
    juce::String getPlatformText();

    /** ShowIf/HideIf split at white space (quoted text stays one token, quotes included),
        each token trimmed; empty tokens are kept (an empty token matches every platform).
    */
    juce::StringArray toRestrictionTokens (const juce::String& text);

    /** True when the platform text contains the token, ignoring letter case. */
    bool tokenMatches (const juce::String& token, const juce::String& platformText);

    /** Whether a Restriction hides its widget: hidden unless a ShowIf token matches, and
        hidden again when a HideIf token matches (HideIf wins).
    */
    bool isHidden (const juce::String& showIf, const juce::String& hideIf, const juce::String& platformText);
}
