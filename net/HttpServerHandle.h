#pragma once

#include "HttpServer.h"

/** The application's hold on one web server: creates and owns it; deleting the handle deletes
    the server with its callbacks, texts and WebSocket clients. The server's thread must have
    been joined before the handle goes. Message thread, like the server operations it forwards.
*/
class HttpServerHandle
{
public:
    HttpServerHandle (unsigned int port, const juce::String& rootFolder);
    ~HttpServerHandle();

    /** Installs the server's error report (called on the server thread); an empty one removes it. */
    void setErrorCallback (HttpServer::ErrorCallback callback);

    /** Installs the producer of active pages. */
    void setActivePageCallback (HttpServer::ActivePageCallback callback);

    void setHttpVersion (const juce::String& version);
    void setCacheControl (const juce::String& headerLine);
    void appendServerName (const juce::String& text);
    void stop();
    void sendToWebSocket (const juce::String& message, const juce::String& key);
    void sendToWebSocket (const juce::StringArray& messages, const juce::String& key);

    HttpServer& getServer() noexcept { return *server; }

private:
    std::unique_ptr<HttpServer> server;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HttpServerHandle)
};
