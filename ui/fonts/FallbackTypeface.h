#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

/** A typeface that draws each character with the first of its faces that has a glyph for it:
    the font's own face first, then faces chosen for the characters it lacks. The framework's
    faces here (FreeType) number their glyphs by character, which is how a glyph is routed back
    to its face.

    Metrics (ascent, descent) are the first face's, so the text keeps its baseline. The name joins
    the faces' names: the framework caches drawn glyphs by font name, style and height, and a
    name of its own keeps these glyphs apart from the first face's. Any thread, like its faces.
*/
class FallbackTypeface : public juce::Typeface
{
public:
    /** Whether a face has a glyph for a character. */
    using HasGlyph = std::function<bool (const juce::Typeface::Ptr& face, juce::juce_wchar character)>;

    /** faces: at least one, the font's own face first. */
    FallbackTypeface (std::vector<juce::Typeface::Ptr> faces, HasGlyph hasGlyph);
    ~FallbackTypeface() override;

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override;

private:
    static juce::String joinedName (const std::vector<juce::Typeface::Ptr>& faces);
    juce::Typeface& faceFor (juce::juce_wchar character);

    std::vector<juce::Typeface::Ptr> faces;
    HasGlyph hasGlyph;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FallbackTypeface)
};
