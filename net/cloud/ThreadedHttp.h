#pragma once

#include "net/cloud/CloudRequest.h"

#include <juce_events/juce_events.h>

#include <functional>

/** One request on a thread of its own ("ThreadedHttp"): POST of postData (GET when it is empty)
    with the connection time-out; the body of a status-200 answer, or ERROR_MARKER, reaches
    onResult on the message thread. Starts at construction. Deleting it cancels a running
    request (the thread is woken, never killed) and drops a result not yet delivered.
*/
class ThreadedHttp : private juce::Thread,
                     private juce::ActionBroadcaster,
                     private juce::ActionListener
{
public:
    ThreadedHttp (const juce::String& url, const juce::String& postData, int timeoutMs,
                  std::function<void (juce::String)> onResult);
    ~ThreadedHttp() override;

private:
    void run() override;
    void actionListenerCallback (const juce::String& message) override;

    const juce::String url;
    const juce::String postData;
    const int timeoutMs;
    std::function<void (juce::String)> onResult;

    CloudRequest request;   // cancelled from the destructor while the thread waits on it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThreadedHttp)
};
