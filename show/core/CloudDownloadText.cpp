#include "show/core/CloudDownloadText.h"

namespace CloudDownloadText
{

std::optional<juce::String> decodeContent (const juce::String& base64)
{
    const auto text = base64.trim();

    if (text.isEmpty() || text.length() % 4 != 0
        || ! text.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="))
        return std::nullopt;

    // Padding only at the end, at most two.
    const auto firstPad = text.indexOfChar ('=');

    if (firstPad >= 0 && (firstPad < text.length() - 2 || ! text.substring (firstPad).containsOnly ("=")))
        return std::nullopt;

    juce::MemoryOutputStream bytes;

    if (! juce::Base64::convertFromBase64 (bytes, text))
        return std::nullopt;

    return juce::String::createStringFromData (bytes.getData(), (int) bytes.getDataSize());
}

} // namespace CloudDownloadText
