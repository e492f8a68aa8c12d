#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include "resources/EmbeddedResources.h"

namespace velmora::test
{
    /** The bytes of an embedded resource; empty when the identifier names none. */
    inline juce::MemoryBlock resourceBytes (const char* identifier)
    {
        int size = 0;
        auto* data = EmbeddedResources::getNamedResource (identifier, size);
        return data != nullptr ? juce::MemoryBlock (data, (size_t) size) : juce::MemoryBlock();
    }

    /** An embedded text resource read as UTF-8. */
    inline juce::String resourceText (const char* identifier)
    {
        const auto bytes = resourceBytes (identifier);
        return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
    }

    /** An embedded picture decoded; invalid when missing or undecodable. */
    inline juce::Image resourceImage (const char* identifier)
    {
        const auto bytes = resourceBytes (identifier);
        return juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
    }

    /** The source folder whose files are compiled in. */
    inline juce::File resourceSourceFolder()
    {
        return juce::File (VELMORA_TEST_DATA_DIR).getParentDirectory().getParentDirectory()
                   .getChildFile ("resources").getChildFile ("files");
    }
}
