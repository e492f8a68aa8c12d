#include "show/controller/PictureLoader.h"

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

void PictureLoader::load (const juce::String& path)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (path == loadingPath)
        return;

    loadingPath = path;

    {
        const std::lock_guard<std::mutex> sl (lock);
        requestedPath = path;
        ++requestNumber;
    }

    wanted.notify_all();
}

void PictureLoader::cancel()
{
    JUCE_ASSERT_MESSAGE_THREAD

    loadingPath.clear();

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
        const auto number = requestNumber;
        sl.unlock();

        auto picture = juce::File::isAbsolutePath (path) ? juce::ImageFileFormat::loadFrom (juce::File (path))
                                                         : juce::Image();
        sl.lock();

        // A later request or a cancel makes this one stale; its picture is dropped.
        if (number == requestNumber)
        {
            decodedPath = path;
            decodedPicture = std::move (picture);
            decodedNumber = number;
            hasDecoded = true;
            triggerAsyncUpdate();
        }
    }
}

void PictureLoader::handleAsyncUpdate()
{
    juce::String path;
    juce::Image picture;

    {
        const std::lock_guard<std::mutex> sl (lock);

        if (! hasDecoded)
            return;

        hasDecoded = false;
        path = std::exchange (decodedPath, juce::String());
        picture = std::exchange (decodedPicture, juce::Image());

        if (decodedNumber != requestNumber)
            return;
    }

    if (path != loadingPath)
        return;

    loadingPath.clear();

    if (picture.isValid())
        juce::ImageCache::addImageToCache (picture, cacheKeyOf (juce::File (path)));

    if (onPictureReady)
        onPictureReady (path, picture);
}
