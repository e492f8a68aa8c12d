#include "net/cloud/CloudRequest.h"

std::optional<juce::String> CloudRequest::perform (const juce::String& url, const juce::String& postData,
                                                   int timeoutMs, bool requireOk, int maxReplyBytes)
{
    juce::URL address (url);
    const bool usePost = postData.isNotEmpty();

    if (usePost)
        address = address.withPOSTData (postData);

    juce::WebInputStream stream (address, usePost);
    stream.withConnectionTimeout (timeoutMs);
    stream.withNumRedirectsToFollow (0);

    {
        const juce::ScopedLock sl (lock);

        if (cancelled)
            return std::nullopt;

        activeStream = &stream;
    }

    std::optional<juce::String> result;

    if (stream.connect (nullptr) && ! isCancelled())
    {
        const int status = stream.getStatusCode();
        const bool redirected = status >= 300 && status < 400;

        if (! redirected && (! requireOk || status == 200))
            result = readBody (stream, maxReplyBytes);
    }

    const juce::ScopedLock sl (lock);
    activeStream = nullptr;

    if (cancelled)
        result.reset();

    return result;
}

std::optional<juce::String> CloudRequest::readBody (juce::WebInputStream& stream, int maxReplyBytes)
{
    const auto announced = stream.getTotalLength();

    if (announced > (juce::int64) maxReplyBytes)
        return std::nullopt;

    // One byte beyond the bound tells a body that is too long; a cancel ends the read at once.
    juce::MemoryOutputStream body;
    body.writeFromInputStream (stream, (juce::int64) maxReplyBytes + 1);

    if (isCancelled() || body.getDataSize() > (size_t) maxReplyBytes)
        return std::nullopt;

    // The read also ends when the transfer does: a connection closed before the announced length
    // arrived, or a transfer given up as too slow, leaves only part of the body, which no request
    // may take for the whole.
    if (stream.isError() || (announced >= 0 && (juce::int64) body.getDataSize() != announced))
        return std::nullopt;

    // As the framework's own whole-body read: UTF-8, or UTF-16 when a byte-order mark says so.
    return juce::String::createStringFromData (body.getData(), (int) body.getDataSize());
}

void CloudRequest::cancel()
{
    const juce::ScopedLock sl (lock);
    cancelled = true;

    if (activeStream != nullptr)
        activeStream->cancel();
}

void CloudRequest::rearm()
{
    const juce::ScopedLock sl (lock);
    jassert (activeStream == nullptr);
    cancelled = false;
}

bool CloudRequest::isCancelled() const
{
    const juce::ScopedLock sl (lock);
    return cancelled;
}
