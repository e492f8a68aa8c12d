/*
 * Runs one version check on a background thread: run performs the request through checkUpdate,
 * evaluateReply maps the reply to a status and a message, and the results are stored and handed to
 * the message thread by a one-shot 500 ms timer. The destructor cancels the request so that a
 * thread blocked on the service returns, then waits for it.
 */
#include "net/cloud/AsyncCheckUpdate.h"

#include "net/cloud/CloudTexts.h"
#include "net/cloud/CloudTransport.h"

AsyncCheckUpdate::AsyncCheckUpdate()
    : juce::Thread ("AsyncCheckUpdate")
{
}

AsyncCheckUpdate::~AsyncCheckUpdate()
{
    // The exit flag is set before the cancel, so run sees it and neither stores a result nor
    // starts the timer.
    signalThreadShouldExit();
    request.cancel();
    waitForThreadToExit (-1);   // woken by the cancel, never killed
    stopTimer();
}

void AsyncCheckUpdate::start()
{
    startThread (juce::Thread::Priority::background);
}

void AsyncCheckUpdate::run()
{
    // Works on copies, so the fields the timer reads change only when the check was not abandoned.
    int newStatus = status;
    juce::String newMessage = message;
    checkUpdate (newStatus, newMessage);

    if (threadShouldExit())
        return;

    status = newStatus;
    message = newMessage;
    // The timer callback runs on the message thread, where onCheckFinished is called.
    startTimer (500);
}

void AsyncCheckUpdate::timerCallback()
{
    stopTimer();

    if (onCheckFinished != nullptr)
        onCheckFinished (status, message);
}

void AsyncCheckUpdate::checkUpdate (int& newStatus, juce::String& newMessage)
{
    const auto reply = request.perform (SERVER_BASE_URL() + "verifyversion.asp?PID=" + productCode, {},
                                        requestTimeoutMs, false, CloudReplyLimits::versionBytes);
    // A failed or cancelled request gives an empty reply, which evaluateReply reports as
    // unreachable.
    evaluateReply (reply.value_or (juce::String()), newStatus, newMessage);
}

namespace
{
    // Digits in groups separated by single dots ("1", "1.0.10").
    bool isVersionNumber (const juce::String& text)
    {
        if (text.isEmpty() || ! text.containsOnly ("0123456789."))
            return false;

        // Rejects a reply such as "1..0", whose groups include an empty one.
        for (auto& part : juce::StringArray::fromTokens (text, ".", {}))
            if (part.isEmpty())
                return false;

        return true;
    }
}

void AsyncCheckUpdate::evaluateReply (const juce::String& reply, int& newStatus, juce::String& newMessage)
{
    const auto version = reply.trim();
    // Stays at no reply unless the reply is a version number.
    newStatus = updateNoReply;

    if (! isVersionNumber (version))
    {
        newMessage = CloudTexts::updateServiceUnreachable;
        return;
    }

    // Compares group by group as numbers, so "1.0.10" is newer than "1.0.0".
    if (version.compareNatural (currentVersion) > 0)
    {
        newStatus = updateAvailable;
        newMessage = CloudTexts::updateAvailablePrefix + version + ").";
    }
    else
    {
        newStatus = updateUpToDate;
        newMessage = CloudTexts::upToDatePrefix + version;
    }
}
