/*
 * Draws text with several typefaces as one. Each character goes to the first face whose hasGlyph
 * test passes, or to the first face when none does. getGlyphPositions splits the text into runs
 * that share a face and shifts each run's offsets by the width drawn so far. The outline and
 * edge-table calls route a glyph number back through the same test, because these faces number
 * glyphs by character. Metrics all come from the first face.
 */
#include "ui/fonts/FallbackTypeface.h"

// front() needs at least one face; the base constructor reads the name and style before faces is
// moved in.
FallbackTypeface::FallbackTypeface (std::vector<juce::Typeface::Ptr> facesToUse, HasGlyph hasGlyphFunction)
    : juce::Typeface (joinedName (facesToUse), facesToUse.front()->getStyle()),
      faces (std::move (facesToUse)),
      hasGlyph (std::move (hasGlyphFunction))
{
}

FallbackTypeface::~FallbackTypeface() = default;

juce::String FallbackTypeface::joinedName (const std::vector<juce::Typeface::Ptr>& faces)
{
    juce::StringArray names;

    for (auto& face : faces)
        names.add (face->getName());

    return names.joinIntoString (" + ");
}

// The same character always maps to the same face, which is what lets a glyph number be routed
// back to its face when it is drawn.
juce::Typeface& FallbackTypeface::faceFor (juce::juce_wchar character)
{
    for (auto& face : faces)
        if (hasGlyph (face, character))
            return *face;

    return *faces.front();
}

float FallbackTypeface::getAscent() const                 { return faces.front()->getAscent(); }
float FallbackTypeface::getDescent() const                { return faces.front()->getDescent(); }
float FallbackTypeface::getHeightToPointsFactor() const   { return faces.front()->getHeightToPointsFactor(); }

float FallbackTypeface::getStringWidth (const juce::String& text)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    getGlyphPositions (text, glyphs, offsets);
    // The last offset is the right edge of the last glyph; an empty text has offsets [0], so this
    // gives 0.
    return offsets.isEmpty() ? 0.0f : offsets.getLast();
}

void FallbackTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    // Runs of characters that share a face keep that face's kerning.
    xOffsets.add (0.0f);
    float x = 0.0f;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        auto& face = faceFor (*p);
        auto runEnd = p;

        // The run grows while each next character resolves to the very same face object, compared
        // by address.
        while (! runEnd.isEmpty() && &faceFor (*runEnd) == &face)
            ++runEnd;

        juce::Array<int> runGlyphs;
        juce::Array<float> runOffsets;
        face.getGlyphPositions (juce::String (p, runEnd), runGlyphs, runOffsets);

        for (int i = 0; i < runGlyphs.size(); ++i)
        {
            glyphs.add (runGlyphs[i]);
            // A face's offsets start with 0 and have one more entry than its glyphs, so entry i+1
            // is the right edge of glyph i, moved by x. For example, with x = 30 and run offsets
            // [0, 8, 17], the run adds 38 and 47.
            xOffsets.add (x + runOffsets[i + 1]);
        }

        // x advances by the run's full width, so the next run starts where this one ended.
        if (! runOffsets.isEmpty())
            x += runOffsets.getLast();

        p = runEnd;
    }
}

bool FallbackTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    // The glyph number is read as a character to choose the face, which then draws its own glyph
    // of that number.
    return faceFor ((juce::juce_wchar) glyphNumber).getOutlineForGlyph (glyphNumber, path);
}

juce::EdgeTable* FallbackTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight)
{
    return faceFor ((juce::juce_wchar) glyphNumber).getEdgeTableForGlyph (glyphNumber, transform, fontHeight);
}
