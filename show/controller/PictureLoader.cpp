#include "show/controller/PictureLoader.h"

#include "show/core/MediaRules.h"
#include "show/core/PictureDecoder.h"

#include <condition_variable>
#include <mutex>

namespace
{
    juce::int64 cacheKeyOf (const juce::File& file)
    {
        // The key the image cache's own file look-up uses.
        return file.hashCode64();
    }
}

/** The picture asked for and the picture decoded, shared between the loader and its reading
    thread, so that a thread left behind never refers to the loader.
*/
struct PictureLoader::Requests
{
    /** Guards everything below: taken by the message thread and the reading thread, never while
        a picture is read or reported, and while one is decoded only for a moment between its rows
        to see whether it is still wanted.
    */
    std::mutex lock;
    std::condition_variable wanted;
    juce::AsyncUpdater* owner = nullptr;   // null once the loader is gone
    juce::String requestedPath;   // empty when nothing waits to be decoded
    juce::Rectangle<int> requestedArea;
    juce::uint32 requestNumber = 0;
    juce::String decodedPath;     // empty when nothing waits to be reported
    juce::Image decodedPicture, fittedPicture;
    juce::uint32 decodedNumber = 0;
    bool quitting = false;
};

PictureLoader::PictureLoader (Callback onPictureReadyToUse)
    : onPictureReady (std::move (onPictureReadyToUse)),
      requests (std::make_shared<Requests>())
{
    requests->owner = this;
    reader.run ([shared = requests] { decodeRequests (shared); });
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

    requests->wanted.notify_all();
    cancelPendingUpdate();
    reader.stop (stopTimeoutMs);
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

    if (path == loadingPath && area == loadingArea)
        return;

    loadingPath = path;
    loadingArea = area;

    {
        const std::lock_guard<std::mutex> sl (requests->lock);
        requests->requestedPath = path;
        requests->requestedArea = area;
        ++requests->requestNumber;
    }

    requests->wanted.notify_all();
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

void PictureLoader::decodeRequests (std::shared_ptr<Requests> shared)
{
    auto& r = *shared;
    std::unique_lock<std::mutex> sl (r.lock);

    for (;;)
    {
        r.wanted.wait (sl, [&r] { return r.quitting || r.requestedPath.isNotEmpty(); });

        if (r.quitting)
            return;

        const auto path = std::exchange (r.requestedPath, juce::String());
        const auto area = r.requestedArea;
        const auto number = r.requestNumber;
        sl.unlock();

        // A later request, a cancel or the quit ends the decoding between two rows, letting its
        // memory go.
        auto picture = readPicture (path, [&r, number]
                                    {
                                        const std::lock_guard<std::mutex> stillWanted (r.lock);
                                        return r.quitting || number != r.requestNumber;
                                    });
        auto shown = fitted (picture, area);
        sl.lock();

        // A later request or a cancel makes this one stale; its picture is dropped. So is one that
        // comes after the loader has gone (a read that stalled until then).
        if (number == r.requestNumber && r.owner != nullptr)
        {
            r.decodedPath = path;
            r.decodedPicture = std::move (picture);
            r.fittedPicture = std::move (shown);
            r.decodedNumber = number;
            r.owner->triggerAsyncUpdate();
        }
    }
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
