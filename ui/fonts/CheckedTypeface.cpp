#include "ui/fonts/CheckedTypeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <limits>

namespace CheckedTypeface
{

bool isUsableFontData (const void* data, size_t sizeInBytes)
{
    if (data == nullptr || sizeInBytes == 0 || sizeInBytes > (size_t) std::numeric_limits<FT_Long>::max())
        return false;

    FT_Library library = nullptr;

    if (FT_Init_FreeType (&library) != 0)
        return false;

    bool usable = false;
    FT_Face face = nullptr;

    if (FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data), (FT_Long) sizeInBytes, 0, &face) == 0)
    {
        // The loader selects a character map (the first one when there is no Unicode map), draws
        // outlines and divides by the face's height: each must be there.
        usable = face->num_charmaps > 0
                  && face->charmaps != nullptr
                  && FT_IS_SCALABLE (face)
                  && face->ascender - face->descender > 0;

        FT_Done_Face (face);
    }

    FT_Done_FreeType (library);
    return usable;
}

juce::Typeface::Ptr fromMemory (const void* data, size_t sizeInBytes)
{
    if (! isUsableFontData (data, sizeInBytes))
        return {};

    return juce::Typeface::createSystemTypefaceFor (data, sizeInBytes);
}

} // namespace CheckedTypeface
