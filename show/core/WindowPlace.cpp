/*
 * Fits a stored window rectangle, or the four numbers of a window state text, onto the display it
 * overlaps most. fitStateText skips a leading full-screen word, checks for four numbers, reads
 * them clamped to plus or minus 2^28, and writes back the values fitWithinDisplays returns.
 */
#include "show/core/WindowPlace.h"

namespace WindowPlace
{

namespace
{
    // 64-bit, so that far-away or huge stored rectangles cannot overflow the arithmetic.
    juce::int64 overlapArea (juce::Rectangle<int> a, juce::Rectangle<int> b)
    {
        const auto left = std::max ((juce::int64) a.getX(), (juce::int64) b.getX());
        const auto top = std::max ((juce::int64) a.getY(), (juce::int64) b.getY());
        const auto right = std::min ((juce::int64) a.getX() + a.getWidth(), (juce::int64) b.getX() + b.getWidth());
        const auto bottom = std::min ((juce::int64) a.getY() + a.getHeight(), (juce::int64) b.getY() + b.getHeight());

        // Rectangles that only touch at an edge, or lie apart, share no area.
        if (right <= left || bottom <= top)
            return 0;

        return (right - left) * (bottom - top);
    }

    bool isNumber (const juce::String& token)
    {
        const auto digits = token.startsWithChar ('-') ? token.substring (1) : token;
        return digits.isNotEmpty() && digits.containsOnly ("0123456789");
    }

    // Held far inside the int range, so that a position plus a size still fits in an int.
    int readNumber (const juce::String& token)
    {
        constexpr juce::int64 limit = 1 << 28;
        const bool negative = token.startsWithChar ('-');

        // A token longer than twelve characters goes straight to the limit of its sign, so
        // getLargeIntValue never reads an over-long number; "-1234567890123" gives -268435456.
        if (token.length() > 12)
            return (int) (negative ? -limit : limit);

        return (int) juce::jlimit (-limit, limit, token.getLargeIntValue());
    }

    juce::StringArray tokensOf (const juce::String& stateText)
    {
        juce::StringArray tokens;
        tokens.addTokens (stateText, false);
        tokens.removeEmptyStrings();
        tokens.trim();
        return tokens;
    }
}

juce::Rectangle<int> fitWithinDisplays (juce::Rectangle<int> stored,
                                        const juce::Array<juce::Rectangle<int>>& displayAreas)
{
    if (stored.getWidth() <= 0 || stored.getHeight() <= 0)
        return {};

    // Starting at 0 means a display must share some positive area to be chosen; on equal overlaps
    // the first display listed wins.
    juce::int64 bestOverlap = 0;
    juce::Rectangle<int> area;

    for (auto& display : displayAreas)
    {
        const auto overlap = overlapArea (stored, display);

        if (overlap > bestOverlap)
        {
            bestOverlap = overlap;
            area = display;
        }
    }

    if (bestOverlap == 0)
        return {};

    const auto width = std::min (stored.getWidth(), area.getWidth());
    const auto height = std::min (stored.getHeight(), area.getHeight());
    // Clamped between the area's left and its right minus the width, so the window lies inside it:
    // area 0..1920, width 800, stored x 1500 gives x 1120.
    const auto x = (int) juce::jlimit ((juce::int64) area.getX(), (juce::int64) area.getRight() - width, (juce::int64) stored.getX());
    const auto y = (int) juce::jlimit ((juce::int64) area.getY(), (juce::int64) area.getBottom() - height, (juce::int64) stored.getY());
    return { x, y, width, height };
}

juce::String fitStateText (const juce::String& stateText,
                           const juce::Array<juce::Rectangle<int>>& displayAreas)
{
    auto tokens = tokensOf (stateText);
    // A full-screen text puts the "fs" word first, so the rectangle's four numbers start at the
    // second word.
    const int first = isFullScreen (stateText) ? 1 : 0;

    if (tokens.size() < first + 4)
        return {};

    // Any of the four that is not an optionally negative run of digits, such as "10.5" or "abc",
    // makes the whole text unusable.
    for (int i = first; i < first + 4; ++i)
        if (! isNumber (tokens[i]))
            return {};

    const auto number = [&] (int i) { return readNumber (tokens[first + i]); };
    const auto fitted = fitWithinDisplays ({ number (0), number (1), number (2), number (3) }, displayAreas);

    if (fitted.isEmpty())
        return {};

    // Only the four rectangle words are replaced; the full-screen word and any trailing words
    // stay, though runs of blanks between words become single spaces.
    tokens.set (first, juce::String (fitted.getX()));
    tokens.set (first + 1, juce::String (fitted.getY()));
    tokens.set (first + 2, juce::String (fitted.getWidth()));
    tokens.set (first + 3, juce::String (fitted.getHeight()));
    return tokens.joinIntoString (" ");
}

juce::String withoutFullScreen (const juce::String& stateText)
{
    auto tokens = tokensOf (stateText);

    if (isFullScreen (stateText))
        tokens.remove (0);

    return tokens.joinIntoString (" ");
}

bool isFullScreen (const juce::String& stateText)
{
    // As the framework reads it: a first word beginning with "fs", in any letter case.
    return tokensOf (stateText)[0].startsWithIgnoreCase ("fs");
}

} // namespace WindowPlace
