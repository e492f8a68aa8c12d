#include "show/controller/PictureLoader.h"

#include "show/core/MediaRules.h"
#include "show/core/PictureDecoder.h"

#include <cstdio>
#include <exception>
#include <mutex>
#include <set>

namespace
{
    juce::int64 cacheKeyOf (const juce::File& file)
    {
        // The key the image cache's own file look-up uses.
        return file.hashCode64();
    }
}

/** The picture asked for and the picture decoded, shared between the loader and its reading
    threads, so that a thread left behind never refers to the loader.
*/
struct PictureLoader::Requests
{
    /** Guards everything below: taken by the message thread and the reading threads, never while
        a picture is read or reported, and while one is decoded only for a moment between its rows
        to see whether it is still wanted.
    */
    std::mutex lock;
    juce::AsyncUpdater* owner = nullptr;   // null once the loader is gone
    juce::String requestedPath;   // the picture wanted now; empty when none is
    juce::Rectangle<int> requestedArea;
    juce::uint32 requestNumber = 0;
    std::set<juce::String> reading;   // the files a read is under way (or stuck) for
    juce::String decodedPath;     // empty when nothing waits to be reported
    juce::Image decodedPicture, fittedPicture;
    juce::uint32 decodedNumber = 0;
    bool quitting = false;
};

PictureLoader::PictureLoader (Callback onPictureReadyToUse, Reader readerToUse)
    : onPictureReady (std::move (onPictureReadyToUse)),
      reader (std::move (readerToUse)),
      requests (std::make_shared<Requests>())
{
    requests->owner = this;
}

PictureLoader::~PictureLoader()
{
    {
        const std::lock_guard<std::mutex> sl (requests->lock);
        requests->quitting = true;
        requests->owner = nullptr;

        // A picture that waits to be reported goes now, not with a thread left behind.
        requests->decodedPicture = {};
        requests->fittedPicture = {};
    }

    cancelPendingUpdate();
    readers.stop (stopTimeoutMs);
}

std::optional<juce::Image> PictureLoader::findDecoded (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
        return std::nullopt;

    auto picture = juce::ImageCache::getFromHashCode (cacheKeyOf (juce::File (path)));

    if (picture.isNull())
        return std::nullopt;

    return picture;
}

juce::Image PictureLoader::fitted (const juce::Image& picture, juce::Rectangle<int> area)
{
    if (! picture.isValid() || area.isEmpty()
        || (picture.getWidth() <= area.getWidth() && picture.getHeight() <= area.getHeight()))
        return picture;

    const auto scale = juce::jmin ((double) area.getWidth() / picture.getWidth(),
                                   (double) area.getHeight() / picture.getHeight());
    return picture.rescaled (juce::jmax (1, juce::roundToInt (picture.getWidth() * scale)),
                             juce::jmax (1, juce::roundToInt (picture.getHeight() * scale)),
                             juce::Graphics::highResamplingQuality);
}

void PictureLoader::load (const juce::String& path, juce::Rectangle<int> area)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (path.isEmpty())
    {
        cancel();
        return;
    }

    if (path == loadingPath && area == loadingArea)
        return;

    loadingPath = path;
    loadingArea = area;
    bool startReading = false;

    {
        const std::lock_guard<std::mutex> sl (requests->lock);
        requests->requestedPath = path;
        requests->requestedArea = area;
        ++requests->requestNumber;

        // A read of this file under way takes the new request over: a file that stalls holds one
        // thread, not one more each time it is asked for.
        startReading = requests->reading.insert (path).second;
    }

    if (startReading)
        readers.run ([shared = requests, path, read = reader] { readWhileWanted (shared, path, read); });
}

void PictureLoader::cancel()
{
    JUCE_ASSERT_MESSAGE_THREAD

    loadingPath.clear();
    loadingArea = {};

    const std::lock_guard<std::mutex> sl (requests->lock);
    requests->requestedPath.clear();
    ++requests->requestNumber;
}

juce::Image PictureLoader::readPicture (const juce::String& path, const std::function<bool()>& stopWanted)
{
    // A picture decoded a moment ago (its area changed) is not read again. The file is checked
    // here, just before it is read: a pipe put in its place would block this thread for ever.
    auto picture = findDecoded (path).value_or (juce::Image());

    if (picture.isNull() && juce::File::isAbsolutePath (path) && MediaRules::isRegularFile (path))
        picture = PictureDecoder::decodeFile (juce::File (path), stopWanted).picture;

    return picture;
}

void PictureLoader::readWhileWanted (const std::shared_ptr<Requests>& shared, const juce::String& path, const Reader& read)
{
    auto& r = *shared;
    juce::Image picture;
    bool haveRead = false;
    std::unique_lock<std::mutex> sl (r.lock);

    // Until its picture is reported or another is wanted. Asked for again meanwhile (after a
    // cancel that stopped its decoding, or in another area), it is read or fitted again here.
    while (! r.quitting && r.requestedPath == path)
    {
        const auto number = r.requestNumber;
        const auto area = r.requestedArea;
        sl.unlock();

        juce::Image shown;

        try
        {
            if (! haveRead)
            {
                // Another picture asked for, a cancel or the quit ends the decoding between two
                // rows, letting its memory go.
                bool stopped = false;
                picture = read (path, [&r, &path, &stopped]
                                {
                                    const std::lock_guard<std::mutex> stillWanted (r.lock);
                                    stopped = stopped || r.quitting || r.requestedPath != path;
                                    return stopped;
                                });
                haveRead = ! stopped;
            }

            if (haveRead)
                shown = fitted (picture, area);
        }
        catch (const std::exception& e)
        {
            // No memory for it, say: it counts as a picture that cannot be decoded, and the
            // file may be asked for again.
            std::fprintf (stderr, "A picture could not be read: %s\n", e.what());
            picture = shown = juce::Image();
            haveRead = true;
        }

        sl.lock();

        // Reported only as the request of now: one that came meanwhile (another area) is fitted
        // anew. A read that stalled until the loader had gone reports nothing.
        if (haveRead && number == r.requestNumber && r.owner != nullptr)
        {
            r.decodedPath = path;
            r.decodedPicture = std::move (picture);
            r.fittedPicture = std::move (shown);
            r.decodedNumber = number;
            r.owner->triggerAsyncUpdate();
            break;
        }
    }

    r.reading.erase (path);
}

void PictureLoader::handleAsyncUpdate()
{
    juce::String path;
    juce::Image picture, shown;

    {
        const std::lock_guard<std::mutex> sl (requests->lock);

        if (requests->decodedPath.isEmpty())
            return;

        path = std::exchange (requests->decodedPath, juce::String());
        picture = std::exchange (requests->decodedPicture, juce::Image());
        shown = std::exchange (requests->fittedPicture, juce::Image());

        // Still the request of now: its path is the one being read.
        if (requests->decodedNumber != requests->requestNumber)
            return;
    }

    loadingPath.clear();
    loadingArea = {};

    if (picture.isValid() && ! findDecoded (path).has_value())
        juce::ImageCache::addImageToCache (picture, cacheKeyOf (juce::File (path)));

    if (onPictureReady)
        onPictureReady (path, shown);
}
