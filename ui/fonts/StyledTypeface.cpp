#include "ui/fonts/StyledTypeface.h"

namespace
{
    // In units of the font height: how far the overstrike reaches, and the slant (x per y).
    constexpr float boldReach = 0.04f;
    constexpr float italicSlant = 0.2f;

    bool styleIsBold (const juce::String& style)
    {
        return style.containsIgnoreCase ("Bold");
    }

    bool styleIsItalic (const juce::String& style)
    {
        return style.containsIgnoreCase ("Italic") || style.containsIgnoreCase ("Oblique");
    }
}

juce::Typeface::Ptr StyledTypeface::withStyle (juce::Typeface::Ptr base, bool bold, bool italic)
{
    if (base == nullptr)
        return {};

    const auto baseStyle = base->getStyle();
    const bool addBold = bold && ! styleIsBold (baseStyle);
    const bool addItalic = italic && ! styleIsItalic (baseStyle);

    if (! addBold && ! addItalic)
        return base;

    // The style name is what makes a font of this typeface report bold and italic.
    const bool isBold = bold || styleIsBold (baseStyle);
    const bool isItalic = italic || styleIsItalic (baseStyle);
    const auto styleName = isBold && isItalic ? juce::String ("Bold Italic") : isBold ? juce::String ("Bold") : juce::String ("Italic");

    return juce::Typeface::Ptr (std::make_unique<StyledTypeface> (std::move (base), styleName, addBold, addItalic).release());
}

juce::Font StyledTypeface::makeFont (juce::Typeface::Ptr base, float height, bool bold, bool italic)
{
    if (base == nullptr)
    {
        // The default face may lack a style too (DejaVu Sans has Oblique, not Italic, and the
        // framework then quietly draws it upright).
        const juce::Font font (height, (bold ? juce::Font::bold : 0) | (italic ? juce::Font::italic : 0));
        const auto found = font.getTypefacePtr();

        if (italic && found != nullptr && ! styleIsItalic (found->getStyle()))
        {
            const auto oblique = font.withTypefaceStyle (bold ? "Bold Oblique" : "Oblique");

            if (styleIsItalic (oblique.getTypefacePtr()->getStyle()))
                return oblique;
        }

        if (found == nullptr || withStyle (found, bold, italic) == found)
            return font;

        base = found;
    }

    return juce::Font (withStyle (std::move (base), bold, italic)).withHeight (height);
}

StyledTypeface::StyledTypeface (juce::Typeface::Ptr baseTypeface, const juce::String& styleName, bool bold, bool italic)
    : juce::Typeface (baseTypeface->getName(), styleName),
      base (std::move (baseTypeface)),
      syntheticBold (bold),
      syntheticItalic (italic)
{
}

StyledTypeface::~StyledTypeface() = default;

float StyledTypeface::extraAdvance() const noexcept
{
    return syntheticBold ? boldReach : 0.0f;
}

float StyledTypeface::getAscent() const                 { return base->getAscent(); }
float StyledTypeface::getDescent() const                { return base->getDescent(); }
float StyledTypeface::getHeightToPointsFactor() const   { return base->getHeightToPointsFactor(); }

float StyledTypeface::getStringWidth (const juce::String& text)
{
    return base->getStringWidth (text) + extraAdvance() * (float) text.length();
}

void StyledTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    const auto firstOffset = xOffsets.size();
    base->getGlyphPositions (text, glyphs, xOffsets);

    // Each overstruck glyph is wider by the overstrike's reach.
    for (int i = firstOffset + 1; i < xOffsets.size(); ++i)
        xOffsets.getReference (i) += extraAdvance() * (float) (i - firstOffset);
}

bool StyledTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    juce::Path outline;

    if (! base->getOutlineForGlyph (glyphNumber, outline))
        return false;

    path.clear();
    path.setUsingNonZeroWinding (true);

    if (syntheticBold)
    {
        // Copies with the same winding fill their union under the non-zero rule.
        for (auto step : { 0.0f, 0.5f, 1.0f })
            path.addPath (outline, juce::AffineTransform::translation (boldReach * step, 0.0f));
    }
    else
    {
        path.addPath (outline);
    }

    // Glyph outlines have y growing downwards from the baseline: the top leans right.
    if (syntheticItalic)
        path.applyTransform (juce::AffineTransform::shear (-italicSlant, 0.0f));

    return true;
}

juce::EdgeTable* StyledTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float)
{
    juce::Path path;

    if (! getOutlineForGlyph (glyphNumber, path) || path.isEmpty())
        return nullptr;

    // The caller owns the table it is given.
    return std::make_unique<juce::EdgeTable> (path.getBoundsTransformed (transform).getSmallestIntegerContainer().expanded (1, 0),
                                              path, transform).release();
}
