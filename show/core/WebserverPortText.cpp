/*
 * Turns the typed port text into a port clamped to 1..65535, but only when a digit follows the
 * leading blanks and optional sign.
 */
#include "show/core/WebserverPortText.h"
#include "show/core/TimeText.h"

namespace WebserverPortText
{

std::optional<int> parse (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (p.isWhitespace())
        ++p;

    if (*p == '-' || *p == '+')
        ++p;

    if (! p.isDigit())
        return std::nullopt;

    return (int) juce::jlimit<juce::int64> (1, 65535, readLeadingInteger (text));
}

} // namespace WebserverPortText
