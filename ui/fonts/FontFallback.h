#pragma once

#include <juce_graphics/juce_graphics.h>

/** Choosing an installed face that can draw a text.

    The framework draws every character with the one typeface of its font and has no per-glyph
    fallback: a face named but not installed here (Verdana, Arial) draws nothing, with a wrong
    baseline, and a character the face lacks (a Japanese or Chinese cue name in the default
    face) is drawn as the face's missing-glyph box. These functions pick the font to draw a text
    with; whoever draws or inserts text calls them with the font it would have used.

    Whether a face has a character is asked of the typeface itself: its glyph for the character
    against the glyph it shows for a character no face maps. Answers and the faces tried are
    cached for the run under one lock; any thread.
*/
namespace FontFallback
{
    /** True for characters drawn with a glyph (not white space or control characters). */
    bool needsGlyph (juce::juce_wchar character);

    /** True when the font's typeface has a glyph for every character of text that needs one. */
    bool canDraw (const juce::Font& font, const juce::String& text);

    /** font when its face is installed (or held in memory); otherwise the same font on the
        installed default sans face, same height, style, scale and underline.
    */
    juce::Font withInstalledFace (const juce::Font& font);

    /** The font to draw text with: withInstalledFace (font) when that can draw the whole text;
        otherwise a font of the same height, style, scale and underline whose typeface draws each
        character with that face when it has the glyph and else with the first installed face
        that has it (sans faces first). Characters no installed face has stay with the font's
        own face. Cheap once the characters have been seen: meant to be called at each paint.
    */
    juce::Font forText (const juce::Font& font, const juce::String& text);
}
