#pragma once

#include <juce_core/juce_core.h>

/** Names taken from stored path texts, which may come from Windows ("\") or from here ("/"). */
namespace PathNames
{
    /** The text after the last "/" or "\" of the path (the whole text when it has neither). */
    juce::String fileNameOf (const juce::String& path);

    /** True when the path is absolute here and names a regular file (a symbolic link counts as
        what it points to). Folders, FIFOs, devices and relative paths give false. Any thread.
    */
    bool namesRegularFile (const juce::String& path);
}
