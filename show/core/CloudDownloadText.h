#pragma once

#include "show/core/TimelineEvent.h"

#include <juce_core/juce_core.h>

#include <optional>

/** What a cloud download hands over: a project text as Base64. Plain functions; any thread. */
namespace CloudDownloadText
{
    /** The text of strict standard Base64 (RFC 4648 alphabet, padded, white space around it
        ignored): UTF-8, or UTF-16 when a byte-order mark says so. Nothing when the payload is
        empty or not Base64.
    */
    std::optional<juce::String> decodeContent (const juce::String& base64);

    /** The events of the project that the payload carries (decodeContent, then
        ProjectFile::parse); nothing when it is no Base64 or holds no project, and nothing when
        the calling thread has been asked to exit before the parse. The time grows linearly
        with the payload: a large one is read away from the message thread.
    */
    std::optional<EventList> readProject (const juce::String& base64);
}
