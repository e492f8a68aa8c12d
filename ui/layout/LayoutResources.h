#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Finding the files a layout names (documents, images, fonts, HTML) among the program's
    embedded resources. Any thread, except that images go through the framework's image cache,
    which is meant for the message thread.
*/
namespace LayoutResources
{
    /** Finds a resource by identifier: its bytes and size, or nullptr and size 0 when missing. */
    using Lookup = std::function<const char* (const juce::String& identifier, int& sizeInBytes)>;

    /** The program's embedded resources. */
    Lookup embedded();

    /** Bytes as text, one character per byte (ISO 8859-1), up to the size or the first zero
        byte, whichever comes first. Null data gives an empty text.
    */
    juce::String latin1Text (const char* data, int sizeInBytes);

    /** The bytes of a file named inside a layout document (its identifier loses "-" too), or
        nullptr when missing; a resource of size 0 counts as missing.
    */
    const char* findNamedFile (const Lookup& lookup, const juce::String& fileName, int& sizeInBytes);

    /** An image named inside a layout, decoded through the image cache; invalid when missing. */
    juce::Image loadImage (const Lookup& lookup, const juce::String& fileName);

    /** A typeface named inside a layout, or null when missing or not a usable font (the bytes
        are checked with FreeType before the framework sees them).
    */
    juce::Typeface::Ptr loadTypeface (const Lookup& lookup, const juce::String& fileName);

    /** A text file named inside a layout (Latin-1 as above), or empty when missing. */
    juce::String loadText (const Lookup& lookup, const juce::String& fileName);
}
