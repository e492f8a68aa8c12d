#include "net/cloud/ThreadedHttp.h"

#include "net/cloud/CloudTransport.h"

ThreadedHttp::ThreadedHttp (const juce::String& urlToUse, const juce::String& body, int timeout,
                            std::function<void (juce::String)> resultCallback)
    : juce::Thread ("ThreadedHttp"),
      url (urlToUse),
      postData (body),
      timeoutMs (timeout),
      onResult (std::move (resultCallback))
{
    addActionListener (this);
    startThread();
}

ThreadedHttp::~ThreadedHttp()
{
    signalThreadShouldExit();
    request.cancel();
    waitForThreadToExit (-1);   // woken by the cancel; a forced stop could leave curl's state half-made
    removeActionListener (this);
}

void ThreadedHttp::run()
{
    const auto reply = request.perform (url, postData, timeoutMs, true).value_or (ERROR_MARKER);

    if (! threadShouldExit())
        sendActionMessage (reply);
}

void ThreadedHttp::actionListenerCallback (const juce::String& message)
{
    if (onResult != nullptr)
        onResult (message);
}
