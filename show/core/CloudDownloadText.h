#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** What a cloud download hands over: a project text as Base64. */
namespace CloudDownloadText
{
    /** The text of strict standard Base64 (RFC 4648 alphabet, padded, white space around it
        ignored): UTF-8, or UTF-16 when a byte-order mark says so. Nothing when the payload is
        empty or not Base64.
    */
    std::optional<juce::String> decodeContent (const juce::String& base64);
}
