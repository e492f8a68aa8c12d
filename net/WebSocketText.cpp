#include "WebSocketText.h"

std::string webSocketTextOf (const juce::String& message)
{
    auto text = message.toStdString();

    // Every surrogate is written as a three-byte sequence that starts with 0xED followed by 0xA0
    // to 0xBF; text without one needs no second pass.
    bool hasSurrogate = false;

    for (size_t i = 0; i + 1 < text.size() && ! hasSurrogate; ++i)
        hasSurrogate = (unsigned char) text[i] == 0xED && (unsigned char) text[i + 1] >= 0xA0;

    if (! hasSurrogate)
        return text;

    constexpr juce::juce_wchar replacement = 0xFFFD;
    const auto isHigh = [] (juce::juce_wchar c) { return c >= 0xD800 && c <= 0xDBFF; };
    const auto isLow = [] (juce::juce_wchar c) { return c >= 0xDC00 && c <= 0xDFFF; };
    juce::String valid;

    for (auto p = message.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (isHigh (c) && isLow (*p))
            valid += (juce::juce_wchar) (0x10000 + ((c - 0xD800) << 10) + (p.getAndAdvance() - 0xDC00));
        else
            valid += isHigh (c) || isLow (c) ? replacement : c;
    }

    return valid.toStdString();
}
