#pragma once

#include "net/cloud/CloudRequest.h"
#include "net/cloud/CloudTransport.h"

#include <juce_events/juce_events.h>

#include <functional>

/** One request on a thread of its own ("ThreadedHttp"): POST of postData (GET when it is empty)
    with the connection time-out; the body of a status-200 answer of at most maxReplyBytes, or
    ERROR_MARKER, reaches onResult on the message thread. Starts at construction.

    readReply, when given, is called on the request's thread with that reply (body or marker)
    before it is handed over, and what it returns reaches onResult instead: a large reply is
    then read where it costs the message thread nothing. It must touch nothing that another
    thread changes. A cancel does not cut it short (what it returns is dropped), so deleting
    the request waits until it has returned.

    cancel (message thread) ends a running request without waiting and drops a result not yet
    delivered; it may be called from inside onResult. Deleting it cancels and waits until the
    thread has ended (woken by the cancel, never killed).
*/
class ThreadedHttp : private juce::Thread,
                     private juce::ActionBroadcaster,
                     private juce::ActionListener
{
public:
    ThreadedHttp (const juce::String& url, const juce::String& postData, int timeoutMs,
                  std::function<void (juce::String)> onResult,
                  int maxReplyBytes = CloudReplyLimits::textBytes,
                  std::function<juce::String (const juce::String&)> readReply = {});
    ~ThreadedHttp() override;

    void cancel();

    /** True once the request's thread has ended and its result is not being handed over: it
        may then be destroyed, waiting for nothing and cutting no call to onResult short.
    */
    bool hasEnded() const { return ! isThreadRunning() && ! delivering; }

    /** True until the result has been handed over or the request was cancelled. */
    bool isPending() const { return ! finished && ! threadShouldExit(); }

private:
    void run() override;
    void actionListenerCallback (const juce::String& message) override;

    const juce::String url;
    const juce::String postData;
    const int timeoutMs;
    std::function<void (juce::String)> onResult;
    const int maxReplyBytes;
    const std::function<juce::String (const juce::String&)> readReply;   // the request's thread only

    CloudRequest request;   // cancelled from the message thread while the thread waits on it
    bool finished = false;  // message thread only
    bool delivering = false; // message thread only: true while onResult runs

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThreadedHttp)
};
