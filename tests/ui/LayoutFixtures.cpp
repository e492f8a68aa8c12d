/*
 * Keeps test files in a process-wide map from resource identifier to bytes and serves them through
 * the function that lookup returns, so layout code reads them as it reads embedded resources.
 * addImage encodes a picture as PNG and files it under the identifier EmbeddedResources derives
 * from its file name; addBytes files raw bytes under an exact identifier. The map is private to
 * this file, and entries are only added or replaced, so a pointer from the lookup stays valid
 * until that same identifier is added again.
 */
#include "tests/ui/LayoutFixtures.h"

#include "resources/EmbeddedResources.h"

#include <map>
#include <memory>

namespace LayoutFixtures
{

namespace
{
    std::map<juce::String, std::unique_ptr<juce::MemoryBlock>>& files()
    {
        // A function-local static is built on first use and lives until the process ends. Each
        // block is owned by the map, and assigning a new one to an existing identifier frees the
        // old one.
        static std::map<juce::String, std::unique_ptr<juce::MemoryBlock>> store;
        return store;
    }
}

juce::Colour stripColour (int frame)
{
    static const juce::uint32 colours[] = { 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00,
                                            0xFF00FFFF, 0xFFFF00FF, 0xFF808080, 0xFFFFFFFF };
    // Frames 0 to 7 take the eight colours in order, and frames 8 to 15 repeat them at half
    // brightness; frame 9, for example, is the second colour at 0.5. From frame 16 on, the second
    // row repeats, so only 16 frames have distinct colours.
    return juce::Colour (colours[frame % 8]).withMultipliedBrightness (frame >= 8 ? 0.5f : 1.0f);
}

juce::Image makeStrip (int frames, int w, int h, bool horizontal)
{
    // The last argument clears the image to transparent. A horizontal strip is frames × w wide and
    // a vertical one frames × h tall; 64 frames of 20 × 20 give 20 × 1280.
    juce::Image image (juce::Image::ARGB, horizontal ? w * frames : w, horizontal ? h : h * frames, true);
    juce::Graphics g (image);

    for (int k = 0; k < frames; ++k)
    {
        g.setColour (stripColour (k));
        g.fillRect (horizontal ? juce::Rectangle<int> (k * w, 0, w, h) : juce::Rectangle<int> (0, k * h, w, h));
    }

    return image;
}

juce::Image makeSolid (int w, int h, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), colour);
    return image;
}

void addBytes (const juce::String& identifier, const juce::MemoryBlock& bytes)
{
    files()[identifier] = std::make_unique<juce::MemoryBlock> (bytes);
}

void addImage (const juce::String& fileName, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    // Filing under the EmbeddedResources identifier makes the lookup answer to the same name the
    // layout code asks for.
    addBytes (EmbeddedResources::identifierForFileName (fileName, true), out.getMemoryBlock());
}

void addWidgetImages()
{
    addImage ("knob-64.png", makeStrip (64, 20, 20));
    addImage ("btn2.png", makeStrip (2, 40, 40));
    addImage ("Stop_80px_2F.png", makeStrip (2, 40, 40));
    addImage ("Play_80px_2F.png", makeStrip (2, 40, 40));
    addImage ("three.png", makeStrip (3, 40, 40));
    addImage ("needle.png", makeStrip (30, 40, 20));
    addImage ("strip5.png", makeStrip (5, 100, 80, true));
    addImage ("anim.png", makeStrip (4, 30, 30));
    addImage ("logo.png", makeSolid (30, 10, juce::Colour (0xFF00FF00)));
    addImage ("thumb.png", makeSolid (20, 20, juce::Colour (0xFFFF0000)));
    addImage ("handle.png", makeSolid (20, 20, juce::Colour (0xFF0000FF)));
    addImage ("background.png", makeSolid (400, 300, juce::Colour (0xFF123456)));
}

LayoutResources::Lookup lookup()
{
    // An unknown identifier gives null with size 0. Otherwise the result points into the stored
    // block, which stays owned by the map, and size is its byte count.
    return [] (const juce::String& identifier, int& size) -> const char*
    {
        const auto found = files().find (identifier);

        if (found == files().end())
        {
            size = 0;
            return nullptr;
        }

        size = (int) found->second->getSize();
        return static_cast<const char*> (found->second->getData());
    };
}

juce::String document (const juce::String& parameters, int width, int height)
{
    // Width and height go in as decimal text, and the panel gets a fixed opaque colour.
    return "<Product Code=\"TEST\" Name=\"Fixture\" Width=\"" + juce::String (width) + "\" Height=\""
         + juce::String (height) + "\"><MainWindow><Panel ID=\"panel_main\" Name=\"Main\" Color=\"0xFF202020\">"
         + parameters + "</Panel></MainWindow></Product>";
}

} // namespace LayoutFixtures
