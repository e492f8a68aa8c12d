#pragma once

#include <juce_core/juce_core.h>

/** Plain helpers for showing a stored media path. Paths come from outside (project and CSV files
    made on other machines, often Windows), so they are read as text and never resolved against
    the current folder. Any thread.
*/
namespace MediaPathText
{
    /** The part of the path after its last "/" or "\", or the whole path when it has neither. */
    juce::String fileNameOf (const juce::String& path);

    /** True for a path from the file system's root ("/..."); "~" is not expanded. */
    bool isAbsolute (const juce::String& path);
}
