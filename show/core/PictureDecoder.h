#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

/** Decodes a picture that comes from outside the program (an event's media file, which may be
    cut short, damaged, or lie about its size) into the framework's image, never trusting it:

    - PNG, JPEG and GIF, told apart by their first bytes (the file's name does not count);
    - every error of the format's library is caught, and a file that ends before the picture
      does (PNG and JPEG: before their end marker; GIF: before its first picture's data ends)
      counts as one that cannot be decoded: nothing half decoded is ever shown;
    - the size that the header declares is checked against `maxPixels`, and what decoding it
      takes against `maxBytes`, before anything is allocated for the pixels;
    - a JPEG of more scans than `maxJpegScans` counts as one that cannot be decoded;
    - CMYK JPEGs (those of print work) are shown in colour: each ink takes its share of the light;
    - the rows are decoded straight into the image (no copy of the whole picture on the side),
      and a stop asked for between rows, between reads of the file, or, for a JPEG of several
      scans, between rows of blocks of each scan, ends the decoding at once and lets go of what
      was decoded so far.

    Any thread; one call holds no state shared with another.
*/
namespace PictureDecoder
{
    /** The most pixels a picture may have: a little above the largest photographs that cameras
        take today (medium-format backs of 151 megapixels), so that every camera's photograph
        shows. What the window shows is at most a screen's pixels, so more would only take
        memory: the decoded picture takes 3 bytes a pixel (4 with transparency), 480 MB (640 MB)
        at this bound. A picture beyond it is refused before anything is allocated for it.
    */
    constexpr juce::int64 maxPixels = 160'000'000;

    /** The most memory that decoding one picture takes, beside the libraries' working rows (a
        few rows of the picture): the largest picture allowed with transparency, 640 MB. It holds
        the decoded picture and what a format's library keeps of the whole picture on the side.
        Only a JPEG of several scans (a progressive one) keeps anything: every coefficient of every
        block until its last scan, 2 bytes for each sample of each component. The usual colour
        one (its two colour components at half the rows and columns) so takes 6 bytes a pixel
        with the picture, and is refused beyond about 106 megapixels, before anything is
        allocated for it.
    */
    constexpr juce::int64 maxBytes = maxPixels * 4;

    /** The most scans a JPEG may come in. A progressive JPEG from a camera or an editor comes in
        about 10 (the JPEG library writes 10 for colour, 18 for CMYK); each scan passes over every
        block of its components however few bytes it holds, so that a file of thousands of empty
        scans would take minutes. One of more is refused as soon as its next scan begins.
    */
    constexpr int maxJpegScans = 100;

    enum class Outcome
    {
        decoded,
        unreadable,   // not a PNG, JPEG or GIF, damaged, cut short, of too many scans, or not readable at all
        tooLarge,     // declares more than maxPixels or needs more than maxBytes (refused before it was read further)
        stopped       // the stop check asked to stop
    };

    struct Result
    {
        juce::Image picture;   // valid only when decoded
        Outcome outcome = Outcome::unreadable;
    };

    /** Asked between rows, between reads of the file and between rows of blocks of each scan of
        a JPEG; true ends the decoding. It is called on the decoding thread and must be quick. May
        be empty.
    */
    using StopCheck = std::function<bool()>;

    /** Decodes the picture that the stream holds from its position on. The stream must be able
        to go back to that position (a file or memory stream).
    */
    Result decode (juce::InputStream& in, const StopCheck& shouldStop = {});

    /** Decodes the picture in the file. The caller makes sure that it is a regular file: opening
        a named pipe would wait for a writer.
    */
    Result decodeFile (const juce::File& file, const StopCheck& shouldStop = {});
}
