#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

/** Decodes a picture that comes from outside the program (an event's media file, which may be
    cut short, damaged, or lie about its size) into the framework's image, never trusting it:

    - PNG, JPEG and GIF, told apart by their first bytes (the file's name does not count);
    - every error of the format's library is caught, and a file that ends before the picture
      does (PNG and JPEG: before their end marker; GIF: before its first picture's data ends)
      counts as one that cannot be decoded: nothing half decoded is ever shown;
    - the size that the header declares is checked against `maxPixels` before anything is
      allocated for the pixels;
    - the rows are decoded straight into the image (no copy of the whole picture on the side),
      and a stop asked for between rows, or between reads of the file, ends the decoding at once
      and lets go of what was decoded so far.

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

    enum class Outcome
    {
        decoded,
        unreadable,   // not a PNG, JPEG or GIF, damaged, cut short, or not readable at all
        tooLarge,     // declares more than maxPixels (refused before it was read further)
        stopped       // the stop check asked to stop
    };

    struct Result
    {
        juce::Image picture;   // valid only when decoded
        Outcome outcome = Outcome::unreadable;
    };

    /** Asked between rows and between reads of the file; true ends the decoding. It is called
        on the decoding thread and must be quick. May be empty.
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
