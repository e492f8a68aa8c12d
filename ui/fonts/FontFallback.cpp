/*
 * Decides, per character, whether an installed typeface really has a glyph, and builds a font that
 * can draw a given text. GlyphCoverage is one process-wide cache under a single lock. It holds
 * each face's rendering of an unmapped character, the answers per face and character, the
 * candidate family list, the looked-up installed typefaces, and the combined FallbackTypefaces
 * keyed by their faces' addresses. forText first resolves the font to an installed face, then
 * collects one helper face for each character the primary lacks. When helpers were needed, it
 * wraps primary and helpers in one cached FallbackTypeface and copies the font's size and
 * decorations onto it.
 */
#include "ui/fonts/FontFallback.h"

#include "ui/fonts/FallbackTypeface.h"

#include <algorithm>
#include <map>
#include <vector>

namespace
{
    // A noncharacter: no face maps it, so a face answers it with its missing-glyph shape.
    constexpr juce::juce_wchar unmappedCharacter = 0xffff;

    /** A typeface that names no installed face stands for nothing: no name, no glyphs. */
    bool isResolved (const juce::Typeface::Ptr& typeface)
    {
        // A null pointer or a typeface with an empty name counts as unresolved; every query on one
        // answers "no glyph".
        return typeface != nullptr && typeface->getName().isNotEmpty();
    }

    // The one shared cache of glyph answers and typefaces. Every member function takes the lock,
    // so callers on any thread see one consistent set of entries.
    class GlyphCoverage : private juce::DeletedAtShutdown
    {
    public:
        GlyphCoverage() = default;
        // DeletedAtShutdown deletes the instance at shutdown; clearing the singleton pointer here
        // keeps getInstance from handing out the deleted object.
        ~GlyphCoverage() override { clearSingletonInstance(); }

        JUCE_DECLARE_SINGLETON (GlyphCoverage, false)

        bool has (const juce::Typeface::Ptr& typeface, juce::juce_wchar character)
        {
            // Unresolved faces are answered without taking the lock or creating an entry.
            if (! isResolved (typeface))
                return false;

            const juce::ScopedLock sl (lock);
            auto& face = entryFor (typeface);
            const auto known = face.known.find (character);

            // A character is measured once per face; every later question is a map lookup.
            if (known != face.known.end())
                return known->second;

            const auto result = lookUp (face, character);
            face.known.emplace (character, result);
            return result;
        }

        /** The installed families in the order they are tried: the default sans face, the other
            sans faces, then the rest.
        */
        juce::StringArray candidates()
        {
            const juce::ScopedLock sl (lock);

            // The family list is built on first use and then kept for the whole run, so fonts
            // installed later are not seen.
            if (families.isEmpty())
            {
                const auto all = juce::Font::findAllTypefaceNames();
                // The default sans face's name, read from a default-constructed font, goes first
                // so it is tried before every other family.
                const auto defaultSans = juce::Font().getTypefacePtr()->getName();
                juce::StringArray sans, others;

                for (auto& family : all)
                {
                    if (family == defaultSans)
                        continue;

                    // Families whose name contains "Sans" or "Gothic" count as sans unless it also
                    // contains "Mono" or "Coding". A family named "X Sans Mono" therefore goes
                    // with the others.
                    const auto isSans = (family.containsIgnoreCase ("Sans") || family.containsIgnoreCase ("Gothic"))
                                          && ! family.containsIgnoreCase ("Mono") && ! family.containsIgnoreCase ("Coding");
                    (isSans ? sans : others).add (family);
                }

                // The default face is added only when it is among the installed names; it was
                // skipped in the loop so it never appears twice.
                if (all.contains (defaultSans))
                    families.add (defaultSans);

                families.addArray (sans);
                families.addArray (others);
            }

            return families;
        }

        /** The installed typeface of a family in the style nearest to the one asked for. */
        juce::Typeface::Ptr installedTypeface (const juce::String& family, const juce::String& style)
        {
            const juce::ScopedLock sl (lock);
            // operator[] makes an empty entry on the first lookup, which is filled just below. The
            // line feed between family and style keeps "A" + "B C" apart from "A B" + "C".
            auto& typeface = installed[family + "\n" + style];

            if (typeface == nullptr)
                typeface = juce::Font (family, style, 10.0f).getTypefacePtr();

            return typeface;
        }

        /** The one typeface that draws with primary and, for what it lacks, the helpers. */
        juce::Typeface::Ptr combined (const juce::Typeface::Ptr& primary, const std::vector<juce::Typeface::Ptr>& helpers)
        {
            const juce::ScopedLock sl (lock);
            // The key is the primary's address followed by each helper's address in order, so the
            // same helpers in another order make a separate typeface.
            juce::String key = juce::String::toHexString ((juce::pointer_sized_int) primary.get());

            for (auto& helper : helpers)
                key << "\n" << juce::String::toHexString ((juce::pointer_sized_int) helper.get());

            auto& typeface = combinations[key];

            if (typeface == nullptr)
            {
                entryFor (primary);   // held from now on, so its address keys this entry for good

                std::vector<juce::Typeface::Ptr> all { primary };
                all.insert (all.end(), helpers.begin(), helpers.end());
                // The combined typeface asks this same cache through has, so drawing with it
                // reuses and extends the answers gathered here. The entry in combinations keeps it
                // alive for the run.
                typeface = juce::Typeface::Ptr (std::make_unique<FallbackTypeface> (std::move (all),
                    [this] (const juce::Typeface::Ptr& face, juce::juce_wchar c) { return has (face, c); }).release());
            }

            return typeface;
        }

    private:
        // What a face draws for one character: its outline, its advance, and whether an outline
        // was produced at all.
        struct Glyph
        {
            juce::Path outline;
            float advance = 0.0f;
            bool drawn = false;
        };

        // A face's cache entry: the face itself, its rendering of the unmapped character, and the
        // answer for each character asked so far.
        struct Face
        {
            juce::Typeface::Ptr typeface;   // held, so that its address names it for the whole run
            Glyph missing;
            std::map<juce::juce_wchar, bool> known;
        };

        // Lays out the single character alone, then takes its outline and advance from the face.
        static Glyph glyphOf (juce::Typeface& typeface, juce::juce_wchar character)
        {
            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            typeface.getGlyphPositions (juce::String::charToString (character), glyphs, offsets);

            Glyph glyph;

            // A face that yields no glyph, or no right edge for it, gives an undrawn glyph, which
            // lookUp reads as "missing".
            if (glyphs.isEmpty() || offsets.size() < 2)
                return glyph;

            // For one glyph the offsets are [0, advance], so entry 1 is its width.
            glyph.advance = offsets[1];
            glyph.drawn = typeface.getOutlineForGlyph (glyphs[0], glyph.outline);
            return glyph;
        }

        // Creates an entry on first use and renders the face's missing-glyph shape once at that
        // point. The entry then holds the typeface.
        Face& entryFor (const juce::Typeface::Ptr& typeface)
        {
            auto entry = faces.find (typeface.get());

            if (entry == faces.end())
            {
                Face face;
                face.typeface = typeface;
                // The reference for every later comparison on this face: what it draws for a
                // character it cannot map.
                face.missing = glyphOf (*typeface, unmappedCharacter);
                entry = faces.emplace (typeface.get(), std::move (face)).first;
            }

            return entry->second;
        }

        // A character counts as present when the face draws an outline for it that is not a copy
        // of its missing-glyph shape. Both the advance and the outline must match for it to count
        // as missing. When the face draws nothing for the unmapped character, any drawn glyph
        // counts as present.
        static bool lookUp (Face& face, juce::juce_wchar character)
        {
            const auto glyph = glyphOf (*face.typeface, character);

            if (! glyph.drawn)
                return false;

            return ! (face.missing.drawn
                       && glyph.advance == face.missing.advance
                       && glyph.outline == face.missing.outline);
        }

        juce::CriticalSection lock;
        // Keyed by raw address. Each Face holds its typeface, so the address cannot be reused by
        // another typeface while the entry exists.
        std::map<const juce::Typeface*, Face> faces;
        std::map<juce::String, juce::Typeface::Ptr> installed;
        std::map<juce::String, juce::Typeface::Ptr> combinations;
        juce::StringArray families;

        JUCE_DECLARE_NON_COPYABLE (GlyphCoverage)
    };

    JUCE_IMPLEMENT_SINGLETON (GlyphCoverage)

    std::vector<juce::juce_wchar> charactersNeedingGlyphs (const juce::String& text)
    {
        std::vector<juce::juce_wchar> characters;

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            if (FontFallback::needsGlyph (c) && std::find (characters.begin(), characters.end(), c) == characters.end())
                characters.push_back (c);
        }

        return characters;
    }

    // How many of the characters the typeface has, each answer coming from the shared cache.
    int countDrawable (const juce::Typeface::Ptr& typeface, const std::vector<juce::juce_wchar>& characters)
    {
        auto& coverage = *GlyphCoverage::getInstance();
        int count = 0;

        for (auto c : characters)
            if (coverage.has (typeface, c))
                ++count;

        return count;
    }

    /** A font on typeface with the size and decorations of like. */
    juce::Font fontOn (const juce::Typeface::Ptr& typeface, const juce::Font& like)
    {
        juce::Font font (typeface);
        font.setHeight (like.getHeight());
        font.setHorizontalScale (like.getHorizontalScale());
        font.setExtraKerningFactor (like.getExtraKerningFactor());
        font.setUnderline (like.isUnderlined());
        return font;
    }
}

namespace FontFallback
{

// Controls (below 0x20, and 0x7f up to 0x9f) and white space draw no glyph: a tab, 0x85 or a space
// gives false, and 'A' gives true.
bool needsGlyph (juce::juce_wchar character)
{
    if (character < 0x20 || (character >= 0x7f && character < 0xa0))
        return false;

    return ! juce::CharacterFunctions::isWhitespace (character);
}

bool canDraw (const juce::Font& font, const juce::String& text)
{
    const auto characters = charactersNeedingGlyphs (text);

    // A text with nothing to draw, such as empty text or only spaces, is drawable by any font,
    // even one without a face.
    if (characters.empty())
        return true;

    // A font with an empty face name has no face to ask.
    if (font.getTypefaceName().isEmpty())
        return false;

    // True only when every distinct character is covered.
    return countDrawable (font.getTypefacePtr(), characters) == (int) characters.size();
}

juce::Font withInstalledFace (const juce::Font& font)
{
    // An empty name is no face at all; the framework would look it up and assert.
    if (font.getTypefaceName().isNotEmpty() && isResolved (font.getTypefacePtr()))
        return font;

    // The copy keeps height, style, scale and underline, and changes only the face name.
    juce::Font resolved (font);
    resolved.setTypefaceName (juce::Font::getDefaultSansSerifFontName());
    resolved.getTypefacePtr();   // resolved once here, shared by every copy
    return resolved;
}

juce::Font forText (const juce::Font& font, const juce::String& text)
{
    auto resolved = withInstalledFace (font);
    const auto primary = resolved.getTypefacePtr();
    auto& coverage = *GlyphCoverage::getInstance();
    std::vector<juce::Typeface::Ptr> helpers;

    // Each distinct character needing a glyph is checked in order; one the primary has needs no
    // helper.
    for (auto c : charactersNeedingGlyphs (text))
    {
        if (coverage.has (primary, c))
            continue;

        // A helper picked for an earlier character is reused whenever it also covers this one, so
        // "あい" with both missing from the primary normally adds one helper, not two.
        const auto covered = std::any_of (helpers.begin(), helpers.end(),
                                          [&] (const juce::Typeface::Ptr& helper) { return coverage.has (helper, c); });

        if (covered)
            continue;

        // Candidates are tried in order (default sans, other sans, then the rest), and the first
        // that has the character wins. A character no candidate has adds nothing and stays with
        // the primary.
        for (auto& family : coverage.candidates())
        {
            // The primary family was already asked above.
            if (family == primary->getName())
                continue;

            // The helper is looked up in the resolved font's style name, getting the nearest
            // installed style of that family.
            const auto typeface = coverage.installedTypeface (family, resolved.getTypefaceStyle());

            if (coverage.has (typeface, c))
            {
                helpers.push_back (typeface);
                break;
            }
        }
    }

    // Nothing lacking means the resolved font itself, with no combined typeface.
    if (helpers.empty())
        return resolved;

    // The combined typeface is cached, so the same primary and helpers return the same object on
    // every paint.
    return fontOn (coverage.combined (primary, helpers), resolved);
}

} // namespace FontFallback
