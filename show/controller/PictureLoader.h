#pragma once

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include "show/core/BackgroundJobs.h"

#include <functional>
#include <memory>
#include <optional>

/** Reads the video window's still pictures on threads of its own, so that a large photograph
    (a 24-megapixel JPEG takes a third of a second) never holds the show clock.

    One read per file at a time: a picture on storage that stopped answering (a dropped network
    share, whose open or read waits for minutes or for good) holds one reading thread, however
    often it is asked for again meanwhile, and the next picture is read on another, as if nothing
    had stalled. At most maxReaders reads run at once, stuck ones included; more wait their turn.

    Decoded pictures go into the framework's image cache, keyed as its own file look-up keys
    them, so that a picture decoded a moment ago is there at once the next time. What is reported
    is the picture made to fit the area it is shown in (only ever smaller, in proportion), so that
    painting it is a plain copy: painting a 24-megapixel picture scaled into a full-screen window
    takes the message thread tens of milliseconds. Only the picture asked for last matters: one
    asked for before it, or cancelled, is never reported.

    Message thread only, apart from the thread it owns. The callback comes on the message
    thread, from the message loop, never from inside a call to this object.
*/
class PictureLoader : private juce::AsyncUpdater
{
public:
    /** Told the path and its picture, fitted to the area asked for; an invalid picture when the
        file cannot be decoded.
    */
    using Callback = std::function<void (const juce::String& path, const juce::Image& picture)>;

    /** Reads and decodes the file into its picture, on a reading thread: an invalid picture when
        it cannot, or when stopWanted says so (asked between two rows of the decoding).
    */
    using Reader = std::function<juce::Image (const juce::String& path, const std::function<bool()>& stopWanted)>;

    /** reader: how files are read (readPicture; tests put in reads that stall). */
    explicit PictureLoader (Callback onPictureReady, Reader reader = readPicture);

    /** Waits at most stopTimeoutMs for the reading threads (a decode under way ends at its next
        row). A thread stuck in a read that never returns (a file on storage that stopped
        answering) is left behind with the requests it shares, nothing of this object (see
        BackgroundJobs).
    */
    ~PictureLoader() override;

    /** How long the destructor waits for the reading threads. */
    static constexpr int stopTimeoutMs = 200;

    /** At most this many reads at once, stuck ones included. */
    static constexpr int maxReaders = 16;

    /** The picture of the file, read and decoded: from the image cache when it holds it, else
        from the file when it is a regular file (checked just before, on the calling thread: a pipe
        put in its place would block for ever). An invalid picture when it cannot be decoded, or
        when stopWanted says so between two rows. Any thread but the message thread (it may wait
        for the storage).
    */
    static juce::Image readPicture (const juce::String& path, const std::function<bool()>& stopWanted);

    /** The picture of the file when the image cache holds it (decoded before and still kept). */
    static std::optional<juce::Image> findDecoded (const juce::String& path);

    /** Starts reading the file in the background, in place of any picture asked for before, to
        be shown in an area of this size (an empty area: at its own size); the callback then
        reports it. Asking again for the picture and area already being read changes nothing; a
        file whose read is still under way (or stuck) is not read a second time at once: that read
        reports it. Only a regular file is read (checked on the reading thread, just before):
        anything else is reported as a file that cannot be decoded. An empty path asks for nothing,
        as cancel() does.
    */
    void load (const juce::String& path, juce::Rectangle<int> area);

    /** The picture made smaller to fit the area, in proportion; one that fits already, or an empty
        area, gives the picture itself. Any thread.
    */
    static juce::Image fitted (const juce::Image& picture, juce::Rectangle<int> area);

    /** Forgets the picture asked for: it is not reported. */
    void cancel();

    /** The path being read, or an empty text. */
    juce::String getLoadingPath() const { return loadingPath; }

private:
    struct Requests;

    void handleAsyncUpdate() override;

    /** Reads the file for as long as it is the one asked for, and reports its picture. On a
        reading thread.
    */
    static void readWhileWanted (const std::shared_ptr<Requests>& requests, const juce::String& path, const Reader& reader);

    Callback onPictureReady;
    const Reader reader;
    juce::String loadingPath;   // message thread
    juce::Rectangle<int> loadingArea;

    std::shared_ptr<Requests> requests;   // shared with the reading threads
    BackgroundJobs readers { "Velmora picture", maxReaders };   // last: they end (or are left behind) first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PictureLoader)
};
