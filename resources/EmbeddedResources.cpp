#include "resources/EmbeddedResources.h"

#include <VelmoraBinaryData.h>

#include <cstring>

namespace EmbeddedResources
{

const char* getNamedResource (const char* identifier, int& sizeInBytes)
{
    sizeInBytes = 0;

    if (identifier == nullptr || *identifier == 0)
        return nullptr;

    // The generated lookup decides by a 32-bit hash alone; a name that merely collides with a
    // resource's hash must not return that resource, so the names are compared as well.
    for (int i = 0; i < VelmoraBinaryData::namedResourceListSize; ++i)
    {
        if (std::strcmp (VelmoraBinaryData::namedResourceList[i], identifier) == 0)
            return VelmoraBinaryData::getNamedResource (identifier, sizeInBytes);
    }

    return nullptr;
}

juce::String identifierForFileName (const juce::String& fileName, bool dropHyphens)
{
    auto identifier = fileName.replaceCharacter ('.', '_');

    if (dropHyphens)
        identifier = identifier.removeCharacters ("-");

    if (identifier.isNotEmpty() && juce::CharacterFunctions::isDigit (identifier[0]))
        identifier = "_" + identifier;

    return identifier;
}

juce::StringArray getAllIdentifiers()
{
    juce::StringArray names;

    for (int i = 0; i < VelmoraBinaryData::namedResourceListSize; ++i)
        names.add (VelmoraBinaryData::namedResourceList[i]);

    return names;
}

} // namespace EmbeddedResources
