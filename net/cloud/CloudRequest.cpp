#include "net/cloud/CloudRequest.h"

std::optional<juce::String> CloudRequest::perform (const juce::String& url, const juce::String& postData,
                                                   int timeoutMs, bool requireOk)
{
    juce::URL address (url);
    const bool usePost = postData.isNotEmpty();

    if (usePost)
        address = address.withPOSTData (postData);

    juce::WebInputStream stream (address, usePost);
    stream.withConnectionTimeout (timeoutMs);

    {
        const juce::ScopedLock sl (lock);

        if (cancelled)
            return std::nullopt;

        activeStream = &stream;
    }

    std::optional<juce::String> result;

    if (stream.connect (nullptr) && ! isCancelled() && (! requireOk || stream.getStatusCode() == 200))
    {
        auto body = stream.readEntireStreamAsString();

        if (! isCancelled())
            result = body;
    }

    const juce::ScopedLock sl (lock);
    activeStream = nullptr;
    return result;
}

void CloudRequest::cancel()
{
    const juce::ScopedLock sl (lock);
    cancelled = true;

    if (activeStream != nullptr)
        activeStream->cancel();
}

bool CloudRequest::isCancelled() const
{
    const juce::ScopedLock sl (lock);
    return cancelled;
}
