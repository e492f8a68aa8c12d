/*
 * Picks the file that is actually written, and tells whether it needs a replace question; paths
 * are compared as full-path text.
 */
#include "show/core/SaveTarget.h"

namespace SaveTarget
{

juce::File withExtension (const juce::File& chosen, const juce::String& extension)
{
    if (chosen.getFileExtension().equalsIgnoreCase (extension))
        return chosen;

    return chosen.withFileExtension (extension);
}

bool needsReplaceQuestion (const juce::File& chosen, const juce::File& target)
{
    return target.getFullPathName() != chosen.getFullPathName() && target.exists();
}

} // namespace SaveTarget
