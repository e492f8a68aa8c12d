/*
 * Resolves file names from a layout document to resource bytes through a caller-supplied Lookup,
 * then turns those bytes into images, typefaces or text. Each loader goes through findNamedFile,
 * which maps the name to a resource identifier and reports any miss as nullptr with size 0. The
 * loaders therefore need only a null check. embedded() supplies the Lookup over the program's
 * compiled-in resources.
 */
#include "ui/layout/LayoutResources.h"

#include "resources/EmbeddedResources.h"
#include "ui/fonts/CheckedTypeface.h"

#include <vector>

namespace LayoutResources
{

Lookup embedded()
{
    return [] (const juce::String& identifier, int& sizeInBytes)
    {
        // The lambda captures nothing, and the raw UTF-8 pointer is only used during this call,
        // while identifier is alive.
        return EmbeddedResources::getNamedResource (identifier.toRawUTF8(), sizeInBytes);
    };
}

juce::String latin1Text (const char* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return {};

    std::vector<juce::juce_wchar> characters;
    characters.reserve ((size_t) sizeInBytes + 1);

    for (int i = 0; i < sizeInBytes && data[i] != 0; ++i)
        characters.push_back ((juce::juce_wchar) (unsigned char) data[i]);

    // The UTF-32 pointer is read up to a zero, which is why the reserve above counts one extra
    // slot.
    characters.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (characters.data()));
}

const char* findNamedFile (const Lookup& lookup, const juce::String& fileName, int& sizeInBytes)
{
    sizeInBytes = 0;

    if (lookup == nullptr || fileName.isEmpty())
        return nullptr;

    auto* data = lookup (EmbeddedResources::identifierForFileName (fileName, true), sizeInBytes);

    if (data == nullptr || sizeInBytes <= 0)
    {
        // Reset again because the lookup may have written a negative size.
        sizeInBytes = 0;
        return nullptr;
    }

    return data;
}

juce::Image loadImage (const Lookup& lookup, const juce::String& fileName)
{
    int size = 0;

    if (auto* data = findNamedFile (lookup, fileName, size))
        return juce::ImageCache::getFromMemory (data, size);

    return {};
}

juce::Typeface::Ptr loadTypeface (const Lookup& lookup, const juce::String& fileName)
{
    int size = 0;

    if (auto* data = findNamedFile (lookup, fileName, size))
        return CheckedTypeface::fromMemory (data, (size_t) size);

    return {};
}

juce::String loadText (const Lookup& lookup, const juce::String& fileName)
{
    int size = 0;
    auto* data = findNamedFile (lookup, fileName, size);
    // No separate null check is needed here: latin1Text turns null data into empty text.
    return latin1Text (data, size);
}

} // namespace LayoutResources
