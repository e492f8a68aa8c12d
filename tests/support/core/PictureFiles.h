#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** Picture files that the tests make themselves, whole or damaged as real life damages them (a
    copy cut short by a full stick or a broken download, a header that lies about the size, a
    flipped byte), so that nothing binary is kept in the source tree. Every picture is two-toned:
    its upper half one colour, its lower half another, so that a row put in the wrong place
    shows. Any thread; no display needed.
*/
namespace velmora::test::PictureFiles
{
    enum class Kind
    {
        png,                    // 8-bit RGB
        pngWithAlpha,           // 8-bit RGBA
        pngPalette,             // 2-bit palette
        pngGrey16,              // 16-bit grey (give grey colours)
        pngInterlacedWithAlpha, // Adam7, 8-bit RGBA
        jpeg,                   // baseline, 4:2:0
        jpegProgressive,
        gif,
        gifInterlacedWithTransparency   // the lower half transparent
    };

    /** A picture of the kind and size, its upper half `top` and its lower half `bottom`.
        The alpha of the colours counts where the kind has alpha.
    */
    juce::MemoryBlock make (Kind kind, int width, int height, juce::Colour top, juce::Colour bottom);

    /** A PNG or JPEG with a photograph's fine detail (gradients under noise), so that it
        compresses as a camera's does and is large for its size.
    */
    juce::MemoryBlock makePhoto (Kind kind, int width, int height);

    /** Inks of a CMYK picture, 255 being full ink. */
    struct Inks
    {
        juce::uint8 cyan = 0, magenta = 0, yellow = 0, black = 0;
    };

    /** How a CMYK JPEG keeps its inks. */
    enum class InkForm
    {
        plain,      // as they are, without Adobe's marker
        adobe,      // as Adobe's programs write them: inverted (255 is no ink), with Adobe's marker
        adobeYcck   // inverted and turned into YCCK (which Adobe's marker declares), as they also write them
    };

    /** A CMYK JPEG, its upper half of the inks `top`, its lower half of `bottom`. */
    juce::MemoryBlock makeCmyk (InkForm form, bool progressive, int width, int height, Inks top, Inks bottom);

    /** The progressive JPEG with empty scans put before its end marker until it has `scans` in
        all, as a hostile file does: each is a few bytes that pass over every block of the first
        component with end-of-band runs (under a Huffman table of their own) and change no pixel.
        An empty block when the picture is not progressive or has more scans already.
    */
    juce::MemoryBlock withScanCount (const juce::MemoryBlock& progressive, int scans);

    /** The first `length` bytes. */
    juce::MemoryBlock cutTo (const juce::MemoryBlock& bytes, size_t length);

    /** The picture (PNG, JPEG or GIF) with the size its header declares changed, the rest as it
        was (a PNG's header checksum made right, so only the size lies).
    */
    juce::MemoryBlock withDeclaredSize (const juce::MemoryBlock& picture, int width, int height);

    /** Writes the bytes to a file of that name in the folder; an invalid File on failure. */
    juce::File write (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& bytes);

    /** One damaged file: what it is, the name it goes by and its bytes. */
    struct Damaged
    {
        juce::String what;
        juce::String fileName;
        juce::MemoryBlock bytes;
        bool beyondBound = false;   // declares more pixels than any picture may have
    };

    /** The damaged pictures every decoder must survive, each counting as a file that cannot be
        decoded: PNGs cut at several points, a PNG whose header declares more than it holds, a
        flipped byte, declared sizes beyond any bound, JPEGs and GIFs cut short or lying, text
        named ".png" and an empty file.
    */
    std::vector<Damaged> makeDamaged();
}
