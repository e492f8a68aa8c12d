#pragma once

#include "net/cloud/CloudRequest.h"

#include <juce_events/juce_events.h>

#include <functional>

/** Result codes of an update check. */
enum UpdateStatus
{
    updateNoReply = 0,
    updateAvailable = 1,
    updateUpToDate = 2
};

/** One check of the latest version on a thread of its own ("AsyncCheckUpdate", lowest
    priority); the result reaches onCheckFinished on the message thread through a timer, once.
    Deleting it ends a check still waiting for the service (the request is cancelled, the
    thread never killed) and drops its result.
*/
class AsyncCheckUpdate : private juce::Thread,
                         private juce::Timer
{
public:
    AsyncCheckUpdate();
    ~AsyncCheckUpdate() override;

    /** Starts the check. */
    void start();

    /** (status, message); set by the owner. */
    std::function<void (int, juce::String)> onCheckFinished;

    /** The request and the comparison; blocks until the service answered or failed. */
    void checkUpdate (int& status, juce::String& message);

    /** The status and text for a reply (empty when none came). */
    static void evaluateReply (const juce::String& reply, int& status, juce::String& message);

    /** This program's version and product code. */
    static constexpr const char* currentVersion = "1.0.0";
    static constexpr const char* productCode = "QMTL";

    /** Bound on the version request, so that a silent service ends the check. */
    static constexpr int requestTimeoutMs = 5000;

private:
    void run() override;
    void timerCallback() override;

    // Written by the check thread before it starts the timer; read by the timer afterwards.
    int status = updateNoReply;
    juce::String message;

    CloudRequest request;   // cancelled by the destructor

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AsyncCheckUpdate)
};
