#include "WebSocketFrame.h"

#include <cstdint>

size_t webSocketFrameHeaderSize (size_t payloadLength)
{
    if (payloadLength < 126)
        return 2;

    return payloadLength <= 65535 ? 4 : 10;
}

std::string makeWebSocketFrame (const std::string& payload)
{
    const uint64_t length = payload.size();

    std::string frame;
    frame.reserve (webSocketFrameHeaderSize (payload.size()) + payload.size());
    frame += (char) 0x81;

    if (length < 126)
    {
        frame += (char) length;
    }
    else if (length <= 65535)
    {
        frame += (char) 126;
        frame += (char) (length >> 8);
        frame += (char) (length & 0xFF);
    }
    else
    {
        frame += (char) 127;

        for (int shift = 56; shift >= 0; shift -= 8)
            frame += (char) ((length >> shift) & 0xFF);
    }

    frame += payload;
    return frame;
}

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
