#pragma once

#include <juce_graphics/juce_graphics.h>

/** A typeface that draws another typeface's glyphs in a style the other has no variant for:
    bold by overstriking each glyph a little to the right, italic by slanting it.

    A font made from a typeface held in memory (an embedded font) keeps that typeface only while
    its style is not changed: the framework's bold or italic looks the face up again by name
    among the installed fonts and finds another one. A font made from the typeface that
    withStyle returns is already bold or italic, so it keeps the embedded glyphs.

    Any thread, like the typeface it wraps.
*/
class StyledTypeface : public juce::Typeface
{
public:
    /** base drawn bold and/or italic: base itself when it already has every style asked for (or
        none is asked), otherwise a StyledTypeface over it that adds the missing ones. Null base
        gives null.
    */
    static juce::Typeface::Ptr withStyle (juce::Typeface::Ptr base, bool bold, bool italic);

    /** A font of the given height on base in that style (see withStyle). When base is null, the
        default font in that style, on the default face's typeface in that style (see withStyle)
        when the face has no such variant.
    */
    static juce::Font makeFont (juce::Typeface::Ptr base, float height, bool bold, bool italic);

    /** Use withStyle; public only so that the pointer can be made without a bare new. */
    StyledTypeface (juce::Typeface::Ptr base, const juce::String& styleName, bool bold, bool italic);
    ~StyledTypeface() override;

    bool isSyntheticBold() const noexcept { return syntheticBold; }
    bool isSyntheticItalic() const noexcept { return syntheticItalic; }

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override;

private:
    float extraAdvance() const noexcept;

    juce::Typeface::Ptr base;
    bool syntheticBold = false;
    bool syntheticItalic = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StyledTypeface)
};
