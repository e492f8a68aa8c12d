#pragma once

#include <juce_core/juce_core.h>

/** Whole-file replacement that says whether it worked. */
namespace SafeFileReplace
{
    /** Writes the text as the file's whole new content: UTF-8 without a byte-order mark, every
        line feed written as CR LF (a CR LF pair stays one line end). The text goes to a hidden
        temporary file beside the target, which is flushed to disk and only then moved over the
        target, so a failed write leaves the old file as it was. Missing parent folders are
        created.

        Returns an error naming the cause when the target is a folder, the folder cannot be
        made, or writing, flushing or moving fails. Any thread (no other writer of the same
        file at the same time).
    */
    juce::Result replaceWithText (const juce::File& target, const juce::String& text);
}
