#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** One HTTP exchange at a time through the framework's web stream, which another thread may
    cancel: a request thread that is asked to end is woken instead of killed.

    No redirect is followed: an answer that sends elsewhere (any 3xx status) fails, so a request
    never leaves the service's host and scheme. A body longer than the exchange's bound fails
    too, as soon as it is known to be (the announced length or the bytes read so far), and so does
    a body that did not arrive whole: shorter than its announced length, or ended by a transfer
    error (the connection lost, or given up for sending too slowly).

    perform runs on the thread that makes the request; cancel may be called from any thread and
    holds until rearm.
*/
class CloudRequest
{
public:
    CloudRequest() = default;

    /** GET (empty postData) or POST of the body as it stands, with the connection time-out.
        The body when a stream opened, its status is no redirect (and exactly 200 when
        requireOk), it arrived whole and it holds at most maxReplyBytes; otherwise nothing.
    */
    std::optional<juce::String> perform (const juce::String& url, const juce::String& postData,
                                         int timeoutMs, bool requireOk, int maxReplyBytes);

    /** Ends a running exchange (it fails) and every later one until rearm. Does not wait. */
    void cancel();

    /** Lets exchanges run again after a cancel; only while no perform runs. */
    void rearm();

    bool isCancelled() const;

private:
    std::optional<juce::String> readBody (juce::WebInputStream& stream, int maxReplyBytes);

    // Guards activeStream and cancelled between the requesting thread and a cancelling one.
    juce::CriticalSection lock;
    juce::WebInputStream* activeStream = nullptr;
    bool cancelled = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CloudRequest)
};
