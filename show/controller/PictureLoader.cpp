#include "show/controller/PictureLoader.h"

#include "show/core/MediaRules.h"
#include "show/core/PictureDecoder.h"

namespace
{
    juce::int64 cacheKeyOf (const juce::File& file)
    {
        // The key the image cache's own file look-up uses.
        return file.hashCode64();
    }
}

PictureLoader::PictureLoader (Callback onPictureReadyToUse)
    : onPictureReady (std::move (onPictureReadyToUse)),
      decoder ([this] { decodeRequests(); })
{
}

PictureLoader::~PictureLoader()
{
    {
        const std::lock_guard<std::mutex> sl (lock);
        quitting = true;
    }

    wanted.notify_all();
    decoder.join();
    cancelPendingUpdate();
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
        const std::lock_guard<std::mutex> sl (lock);
        requestedPath = path;
        requestedArea = area;
        ++requestNumber;
    }

    wanted.notify_all();
}

void PictureLoader::cancel()
{
    JUCE_ASSERT_MESSAGE_THREAD

    loadingPath.clear();
    loadingArea = {};

    const std::lock_guard<std::mutex> sl (lock);
    requestedPath.clear();
    ++requestNumber;
}

void PictureLoader::decodeRequests()
{
    std::unique_lock<std::mutex> sl (lock);

    for (;;)
    {
        wanted.wait (sl, [this] { return quitting || requestedPath.isNotEmpty(); });

        if (quitting)
            return;

        const auto path = std::exchange (requestedPath, juce::String());
        const auto area = requestedArea;
        const auto number = requestNumber;
        sl.unlock();

        // A picture decoded a moment ago (its area changed) is not read again. The file is checked
        // here, just before it is read: a pipe put in its place would block this thread for ever.
        auto picture = findDecoded (path).value_or (juce::Image());

        if (picture.isNull() && juce::File::isAbsolutePath (path) && MediaRules::isRegularFile (path))
            picture = PictureDecoder::decodeFile (juce::File (path), [this, number]
                                                  {
                                                      // A later request, a cancel or the quit ends the
                                                      // decoding between two rows, letting its memory go.
                                                      const std::lock_guard<std::mutex> stillWanted (lock);
                                                      return quitting || number != requestNumber;
                                                  }).picture;

        auto shown = fitted (picture, area);
        sl.lock();

        // A later request or a cancel makes this one stale; its picture is dropped.
        if (number == requestNumber)
        {
            decodedPath = path;
            decodedPicture = std::move (picture);
            fittedPicture = std::move (shown);
            decodedNumber = number;
            triggerAsyncUpdate();
        }
    }
}

void PictureLoader::handleAsyncUpdate()
{
    juce::String path;
    juce::Image picture, shown;

    {
        const std::lock_guard<std::mutex> sl (lock);

        if (decodedPath.isEmpty())
            return;

        path = std::exchange (decodedPath, juce::String());
        picture = std::exchange (decodedPicture, juce::Image());
        shown = std::exchange (fittedPicture, juce::Image());

        // Still the request of now: its path is the one being read.
        if (decodedNumber != requestNumber)
            return;
    }

    loadingPath.clear();
    loadingArea = {};

    if (picture.isValid() && ! findDecoded (path).has_value())
        juce::ImageCache::addImageToCache (picture, cacheKeyOf (juce::File (path)));

    if (onPictureReady)
        onPictureReady (path, shown);
}
