#pragma once

#include <juce_core/juce_core.h>

/** SHA-256 of a byte block, as 64 lower-case hexadecimal digits. Any thread. */
namespace Sha256
{
    juce::String hexDigest (const void* data, size_t size);
    juce::String hexDigestOfUtf8 (const juce::String& text);
}
