/*
 * Looks up an embedded resource by its file name's identifier and decodes it; unknown names give a
 * null image.
 */
#include "cloudpanel/CloudIcons.h"

#include "resources/EmbeddedResources.h"

namespace CloudIcons
{

juce::Image load (const juce::String& fileName)
{
    int size = 0;
    const auto* data = EmbeddedResources::getNamedResource (EmbeddedResources::identifierForFileName (fileName).toRawUTF8(), size);
    return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
}

} // namespace CloudIcons
