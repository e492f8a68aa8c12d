#pragma once

#include <juce_graphics/juce_graphics.h>

/** Typefaces made from font bytes in memory (embedded resources), checked first. The framework's
    Linux loader hands the bytes to FreeType without looking at the result, so a picture or a cut
    file passed as a font crashes it; here the bytes are opened with FreeType beforehand and only
    a face the loader can use goes on to it. Any thread.
*/
namespace CheckedTypeface
{
    /** True when FreeType opens the bytes as a scalable face with a character map and a height:
        what the framework's loader relies on without checking.
    */
    bool isUsableFontData (const void* data, size_t sizeInBytes);

    /** The typeface of the bytes, or null when they are missing or not a usable font. */
    juce::Typeface::Ptr fromMemory (const void* data, size_t sizeInBytes);
}
