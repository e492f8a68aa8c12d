#pragma once

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include "show/core/BackgroundJobs.h"

#include <functional>
#include <memory>
#include <optional>

/** Reads the video window's still pictures on a thread of its own, so that a large photograph
    (a 24-megapixel JPEG takes a third of a second) never holds the show clock.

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

    explicit PictureLoader (Callback onPictureReady);

    /** Waits at most stopTimeoutMs for the reading thread (a decode under way ends at its next row).
        A thread stuck in a read that never returns (a file on storage that stopped answering) is
        left behind with the requests it shares, nothing of this object (see BackgroundJobs).
    */
    ~PictureLoader() override;

    /** How long the destructor waits for the reading thread. */
    static constexpr int stopTimeoutMs = 200;

    /** The picture of the file when the image cache holds it (decoded before and still kept). */
    static std::optional<juce::Image> findDecoded (const juce::String& path);

    /** Starts reading the file in the background, in place of any picture asked for before, to
        be shown in an area of this size (an empty area: at its own size); the callback then
        reports it. Asking again for the picture and area already being read changes nothing.
        Only a regular file is read (checked on the reading thread, just before): anything else
        is reported as a file that cannot be decoded.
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
    static void decodeRequests (std::shared_ptr<Requests> requests);

    /** The picture of the file, read and decoded: an invalid one when it cannot be, or when
        stopWanted says so between two rows. On the reading thread.
    */
    static juce::Image readPicture (const juce::String& path, const std::function<bool()>& stopWanted);

    Callback onPictureReady;
    juce::String loadingPath;   // message thread
    juce::Rectangle<int> loadingArea;

    std::shared_ptr<Requests> requests;   // shared with the reading thread
    BackgroundJobs reader { "Velmora picture" };   // last: it ends (or is left behind) first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PictureLoader)
};
