#pragma once

#include <juce_graphics/juce_graphics.h>

/** The cloud panel's embedded pictures, by file name ("upload_w128.png"). */
namespace CloudIcons
{
    juce::Image load (const juce::String& fileName);
}
