#include "show/controller/MainComponent.h"

#include "net/HttpServerHandle.h"
#include "net/HttpServerTables.h"
#include "show/core/CrashLog.h"
#include "show/core/ProjectTexts.h"
#include "show/core/SettingsKeys.h"
#include "show/core/WebRemote.h"
#include "ui/ExternalLinks.h"

// The web remote: the server's start and stop, the link on the main tab, the warning when the
// server cannot listen, the event-list page and the pushes to the browsers.

namespace
{
    // The server's last report when it cannot listen: it has stopped for good.
    bool isGiveUpReport (const juce::String& message)
    {
        return message == juce::String (std::string (HttpTexts::tooManyErrors));
    }

    // The framework's link opens through a shell on Linux; this one starts the browser directly.
    class WebRemoteLinkButton : public juce::HyperlinkButton
    {
    public:
        using juce::HyperlinkButton::HyperlinkButton;

        void clicked() override
        {
            ExternalLinks::openInBrowser (getURL());
        }
    };
}

void MainComponent::startWebServer()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (webServerThread.joinable())
        stopWebServer();

    const auto port = WebRemote::portFromSetting (getSetting (SettingsKeys::webserverPort, "8080"));
    const auto webRoot = WebRemote::getWebRoot (settingsFolder);
    WebRemote::writePageFile (webRoot);

    webServer = std::make_unique<HttpServerHandle> ((unsigned int) port, webRoot.getFullPathName() + "/");
    webServer->setCacheControl ("Cache-Control: public");
    webServer->setHttpVersion ("1.1");
    webServer->appendServerName (" Velmora - built on: " + WebRemote::buildTimeText());
    webServer->setActivePageCallback ([this] (const juce::String& pageText, const juce::String& query)
    {
        return handleWebRequest (pageText, query);
    });

    // The link exists before the thread starts, so that a server that gives up can take its
    // address off the screen: while no server runs, no address is shown.
    if (mainTab != nullptr)
    {
        const auto text = "http://" + WebRemote::linkAddress() + ":" + juce::String (port);
        webRemoteLink = std::make_unique<WebRemoteLinkButton> (text, juce::URL (text));

        const juce::Font font (24.0f);
        webRemoteLink->setFont (font, false, juce::Justification::centredLeft);

        const auto width = (int) std::ceil (font.getStringWidthFloat (text)) + 30;
        webRemoteLink->setBounds (mainTab->getWidth() - width - 10, 710, width, 30);
        mainTab->addAndMakeVisible (*webRemoteLink);
    }

    // Runs on the server thread; the operator is told on the message thread without waiting.
    webServer->setErrorCallback ([link = juce::Component::SafePointer<juce::Component> (webRemoteLink.get())]
                                 (const juce::String& message)
    {
        if (! isGiveUpReport (message))
            return;

        juce::MessageManager::callAsync ([link]
        {
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, ProjectTexts::errorTitle,
                                                    WebRemote::startFailureText);

            // A later start has replaced (and so deleted) this link.
            if (link != nullptr)
                link->setVisible (false);
        });
    });

    webServerStopping = false;
    webServerThread = std::thread ([server = webServer.get()]
    {
        CrashLog::useAlternateStackOnThisThread();
        HttpServer::threadEntry (server);
    });
}

void MainComponent::stopWebServer()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (webServer != nullptr)
    {
        webServerStopping = true;
        webServer->stop();

        if (webServerThread.joinable())
            webServerThread.join();
    }

    if (webRemoteLink != nullptr)
        webRemoteLink->setVisible (false);

    WebRemote::getWebRoot (settingsFolder).getChildFile ("index.htm").deleteFile();
}

juce::String MainComponent::handleWebRequest (const juce::String&, const juce::String& query)
{
    if (! WebRemote::asksForList (query))
        return WebRemote::answerQuery (query, {});

    // The lock is held only for the copy: the operator's edits and the show never wait for the
    // page, however long the list.
    EventList copy;
    {
        const juce::ScopedLock sl (eventsLock);
        copy = events;
    }

    return WebRemote::answerQuery (query, copy, [this] { return webServerStopping.load(); });
}

void MainComponent::sendToWebRemote (const juce::String& message)
{
    if (webServer != nullptr)
        webServer->sendToWebSocket (message, {});
}

void MainComponent::sendToWebRemote (const juce::StringArray& messages)
{
    if (webServer != nullptr)
        webServer->sendToWebSocket (messages, {});
}
