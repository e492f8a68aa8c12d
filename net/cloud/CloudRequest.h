#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** One HTTP exchange at a time through the framework's web stream, which another thread may
    cancel: a request thread that is asked to end is woken instead of killed.

    perform runs on the thread that makes the request; cancel may be called from any thread and
    is final (every later perform fails at once).
*/
class CloudRequest
{
public:
    CloudRequest() = default;

    /** GET (empty postData) or POST of the body as it stands, with the connection time-out.
        The body when a stream opened (and its status is exactly 200 when requireOk), otherwise
        nothing.
    */
    std::optional<juce::String> perform (const juce::String& url, const juce::String& postData,
                                         int timeoutMs, bool requireOk);

    /** Ends a running exchange (it fails) and every later one. */
    void cancel();

    bool isCancelled() const;

private:
    // Guards activeStream and cancelled between the requesting thread and a cancelling one.
    juce::CriticalSection lock;
    juce::WebInputStream* activeStream = nullptr;
    bool cancelled = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CloudRequest)
};
