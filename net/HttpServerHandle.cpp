/*
 * Owns one HttpServer created in the constructor and forwards the application's settings,
 * callbacks, stop requests and WebSocket messages to it, so callers never manage the server's
 * lifetime themselves.
 */
#include "HttpServerHandle.h"

// The server exists from here until the handle is destroyed, so each forwarding call dereferences
// it without a check.
HttpServerHandle::HttpServerHandle (unsigned int port, const juce::String& rootFolder)
    : server (std::make_unique<HttpServer> (port, rootFolder))
{
}

HttpServerHandle::~HttpServerHandle() = default;

void HttpServerHandle::setErrorCallback (HttpServer::ErrorCallback callback)
{
    server->onError = std::move (callback);
}

void HttpServerHandle::setActivePageCallback (HttpServer::ActivePageCallback callback)
{
    server->onActivePage = std::move (callback);
}

void HttpServerHandle::setHttpVersion (const juce::String& version)     { server->setHttpVersion (version); }
void HttpServerHandle::setCacheControl (const juce::String& headerLine) { server->setCacheControl (headerLine); }
void HttpServerHandle::appendServerName (const juce::String& text)      { server->appendServerName (text); }
void HttpServerHandle::stop()                                           { server->stop(); }

void HttpServerHandle::sendToWebSocket (const juce::String& message, const juce::String& key)
{
    server->sendToWebSocket (message, key);
}

void HttpServerHandle::sendToWebSocket (const juce::StringArray& messages, const juce::String& key)
{
    server->sendToWebSocket (messages, key);
}
