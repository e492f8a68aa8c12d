#include "show/core/CloudDownloadText.h"
#include "show/core/ProjectFile.h"

namespace CloudDownloadText
{

namespace
{
    /** The value of a standard Base64 digit; -1 for any other byte, "=" included. */
    int digitValue (unsigned char c)
    {
        if (c >= 'A' && c <= 'Z')  return c - 'A';
        if (c >= 'a' && c <= 'z')  return c - 'a' + 26;
        if (c >= '0' && c <= '9')  return c - '0' + 52;
        if (c == '+')              return 62;
        if (c == '/')              return 63;
        return -1;
    }
}

std::optional<juce::String> decodeContent (const juce::String& base64)
{
    // One pass over the bytes: the payload may be tens of megabytes.
    const auto text = base64.trim();
    const auto* digits = reinterpret_cast<const unsigned char*> (text.toRawUTF8());
    const auto size = text.getNumBytesAsUTF8();

    if (size == 0 || size % 4 != 0)
        return std::nullopt;

    // Padding only at the end, at most two.
    size_t padding = 0;

    while (padding < 2 && digits[size - 1 - padding] == '=')
        ++padding;

    juce::MemoryBlock bytes (size / 4 * 3 - padding);
    auto* out = static_cast<juce::uint8*> (bytes.getData());
    size_t written = 0;

    for (size_t i = 0; i < size; i += 4)
    {
        juce::uint32 group = 0;

        for (size_t k = 0; k < 4; ++k)
        {
            const bool isPadding = i + k >= size - padding;
            const int value = isPadding ? 0 : digitValue (digits[i + k]);

            if (value < 0)
                return std::nullopt;

            group = (group << 6) | (juce::uint32) value;
        }

        for (int shift = 16; shift >= 0 && written < bytes.getSize(); shift -= 8)
            out[written++] = (juce::uint8) (group >> shift);
    }

    return juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());
}

std::optional<EventList> readProject (const juce::String& base64)
{
    const auto text = decodeContent (base64);

    // A download ended meanwhile (the panel closed, the program quitting) is read no further.
    if (! text.has_value() || juce::Thread::currentThreadShouldExit())
        return std::nullopt;

    return ProjectFile::parse (*text);
}

} // namespace CloudDownloadText
