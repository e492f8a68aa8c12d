/*
 * Builds the two parts of a cloud upload: a name picked from fallbacks, and the project text as
 * Base64 of its UTF-8 bytes.
 */
#include "show/core/CloudUploadText.h"

namespace CloudUploadText
{

juce::String uploadName (const juce::String& nameHeldByCloudPanel, const juce::String& currentProjectFile)
{
    juce::String name ("New Project");

    if (nameHeldByCloudPanel.isNotEmpty())
        name = nameHeldByCloudPanel;

    if (juce::File::isAbsolutePath (currentProjectFile))
        name = juce::File (currentProjectFile).getFileNameWithoutExtension();

    return name;
}

juce::String encodeContent (const juce::String& projectText)
{
    const auto utf8 = projectText.toUTF8();
    // sizeInBytes counts the closing null byte; the minus one keeps it out of the payload.
    return juce::Base64::toBase64 (utf8.getAddress(), utf8.sizeInBytes() - 1);
}

} // namespace CloudUploadText
