#pragma once

#include <juce_core/juce_core.h>

/** What an upload of the current project to the cloud sends: its name and its content. */
namespace CloudUploadText
{
    /** The name offered for the upload: "New Project", replaced by the name the cloud panel holds
        from an earlier upload when that is not empty, replaced by the current project file's name
        without its extension when that path is absolute.
    */
    juce::String uploadName (const juce::String& nameHeldByCloudPanel, const juce::String& currentProjectFile);

    /** The project text as standard Base64 (RFC 4648 "+" and "/", padded with "=", no line
        breaks) of all its UTF-8 bytes.
    */
    juce::String encodeContent (const juce::String& projectText);
}
