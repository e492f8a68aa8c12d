/*
 * Runs one CloudRequest on its own thread and carries the reply to the message thread as an action
 * message, where finished and delivering track the hand-over.
 */
#include "net/cloud/ThreadedHttp.h"

ThreadedHttp::ThreadedHttp (const juce::String& urlToUse, const juce::String& body, int timeout,
                            std::function<void (juce::String)> resultCallback, int maximumReplyBytes,
                            std::function<juce::String (const juce::String&)> replyReader)
    : juce::Thread ("ThreadedHttp"),
      url (urlToUse),
      postData (body),
      timeoutMs (timeout),
      onResult (std::move (resultCallback)),
      maxReplyBytes (maximumReplyBytes),
      readReply (std::move (replyReader))
{
    addActionListener (this);
    startThread();
}

ThreadedHttp::~ThreadedHttp()
{
    cancel();
    waitForThreadToExit (-1);   // woken by the cancel; a forced stop could leave curl's state half-made
    removeActionListener (this);
}

void ThreadedHttp::cancel()
{
    signalThreadShouldExit();
    // The exit flag is raised before the request is cancelled, so the failure that cancel causes
    // is never sent on as an ERROR_MARKER reply.
    request.cancel();
}

void ThreadedHttp::run()
{
    auto reply = request.perform (url, postData, timeoutMs, true, maxReplyBytes).value_or (ERROR_MARKER);

    if (readReply != nullptr && ! threadShouldExit())
        reply = readReply (reply);

    if (! threadShouldExit())
        sendActionMessage (reply);
}

void ThreadedHttp::actionListenerCallback (const juce::String& message)
{
    // A message queued before a cancel is dropped here; finished stops a second delivery.
    if (threadShouldExit() || finished)
        return;

    finished = true;

    if (onResult == nullptr)
        return;

    // delivering keeps hasEnded false while onResult runs, even after the thread has ended.
    delivering = true;
    onResult (message);
    delivering = false;
}
