/*
 * Exercises the controller's web remote through a real loopback server that the ControllerTest
 * fixture starts. Tests reach the server as a browser would, through raw HTTP exchanges,
 * LoopbackClient connection probes and a WebSocketRecorder. They also call the controller directly
 * through handleWebRequest, setSetting, startWebServer and stopWebServer. The server comes up
 * asynchronously, so each test first waits with runUntil until a connection works. Before relying
 * on a push, a test also waits until the probe counts the WebSocket client. Further tests cover
 * the page file written to the settings folder, and the address link and error alert when the port
 * is taken.
 */
#include <gtest/gtest.h>

#include "net/NLSocket.h"
#include "show/core/Commands.h"
#include "show/core/WebRemote.h"
#include "tests/support/controller/ControllerFixture.h"
#include "tests/support/core/EventTestHelpers.h"
#include "tests/support/net/LoopbackClient.h"
#include "tests/support/net/WebSocketRecorder.h"

using velmora::test::twoEvents;

// An empty subclass gives these tests their own suite name while reusing the controller fixture.
class WebRemoteController : public ControllerTest {};

TEST_F (WebRemoteController, ListPageOverLoopbackHoldsTheShow)
{
    const auto port = createControllerWithWebRemote();
    // The request is repeated until any answer arrives, since the server may not accept yet; that
    // first answer is not checked.
    ASSERT_TRUE (velmora::test::runUntil ([&] { return exchange ((unsigned int) port, "GET /?a=list HTTP/1.1\r\nHost: x\r\n\r\n").size() > 0; }));

    auto answer = exchange ((unsigned int) port, "GET /?a=list HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_NE (answer.find ("\r\n\r\nTimeline is empty."), std::string::npos) << answer;

    auto events = twoEvents();
    // "Café" is 5 bytes but 4 characters, so a length counted in characters would be one short.
    events[0].CueName = juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9"));
    probe->setEvents (events);

    answer = exchange ((unsigned int) port, "GET /?a=list HTTP/1.1\r\nHost: x\r\n\r\n");
    const auto split = answer.find ("\r\n\r\n");
    ASSERT_NE (split, std::string::npos);
    const auto body = answer.substr (split + 4);
    EXPECT_NE (body.find ("<td>Caf\xc3\xa9</td>"), std::string::npos) << body;
    // Content-Length must equal the body's byte count. The body is taken after the first blank
    // line (split + 4 skips CR LF CR LF), and std::string size counts bytes.
    EXPECT_NE (answer.find ("Content-Length: " + std::to_string (body.size()) + "\r\n"), std::string::npos) << answer;
}

TEST_F (WebRemoteController, RestartOnAnotherPortLeavesOneServer)
{
    const auto firstPort = createControllerWithWebRemote();
    ASSERT_TRUE (velmora::test::runUntil ([&] { return LoopbackClient ((unsigned int) firstPort).isConnected(); }));

    const auto secondPort = velmora::test::findFreePort();
    // Changing the setting alone does not move the server; startWebServer is what restarts it on
    // the new port.
    controller->setSetting ("WebserverPort", juce::String (secondPort));
    controller->startWebServer();

    ASSERT_TRUE (velmora::test::runUntil ([&] { return LoopbackClient ((unsigned int) secondPort).isConnected(); }));
    EXPECT_TRUE (velmora::test::thisProcessListensOn (secondPort));

    // Asked of this process's own sockets: a freed port can at once be another test's, or the
    // source port of a test connection to it, which the kernel then connects to itself.
    EXPECT_FALSE (velmora::test::thisProcessListensOn (firstPort));

    controller->stopWebServer();
    EXPECT_FALSE (velmora::test::thisProcessListensOn (secondPort));
}

TEST_F (WebRemoteController, StopRemovesThePageFile)
{
    createControllerWithWebRemote();
    // The path is taken while the server runs, before the stop removes the file.
    const auto page = velmora::test::getSettingsFolder().getChildFile ("www/index.htm");
    controller->stopWebServer();
    EXPECT_FALSE (page.exists());
    EXPECT_FALSE (velmora::test::getSettingsFolder().getChildFile ("index.htm").exists());
}

TEST_F (WebRemoteController, ReloadIsPushedToTheBrowsers)
{
    const auto port = createControllerWithWebRemote();
    ASSERT_TRUE (velmora::test::runUntil ([&] { return LoopbackClient ((unsigned int) port).isConnected(); }));

    velmora::test::WebSocketRecorder browser ((unsigned int) port);
    ASSERT_TRUE (browser.isOpen());

    // The server answers the handshake before it lists the client: a push in between would
    // miss this browser.
    ASSERT_TRUE (velmora::test::runUntil ([this] { return probe->webSocketClients() == 1; }));

    // Adding an event changes the list, and the server pushes "ReloadList" over the open
    // WebSocket.
    controller->handleCommand (Commands::add);
    EXPECT_TRUE (browser.waitFor ("ReloadList"));
}

TEST_F (WebRemoteController, DeletingTheLastEventSendsTheLinesOfAnEmptyShow)
{
    const auto port = createControllerWithWebRemote();
    probe->setEvents (makeEvents ({ 30 }));
    controller->handleCommand (Commands::stop);
    ASSERT_EQ (probe->displayLines()[1], "Cue 1");
    ASSERT_TRUE (velmora::test::runUntil ([&] { return LoopbackClient ((unsigned int) port).isConnected(); }));

    velmora::test::WebSocketRecorder browser ((unsigned int) port);
    ASSERT_TRUE (browser.isOpen());
    ASSERT_TRUE (velmora::test::runUntil ([&] { return probe->webSocketClients() == 1; }));

    controller->handleCommand (Commands::deleteSelected);
    ASSERT_TRUE (probe->events().empty());

    for (auto message : { "Event=0", "Line1=", "Line2=", "Line3=", "Line4=00:00:00", "Line5=00:00:00", "Line6=", "Line7=", "Line8=" })
        EXPECT_TRUE (browser.waitFor (message)) << message;
}

TEST_F (WebRemoteController, PageFileIsTheEmbeddedPageWithCrLf)
{
    createControllerWithWebRemote();
    const auto page = velmora::test::getSettingsFolder().getChildFile ("www/index.htm");
    ASSERT_TRUE (page.existsAsFile());

    juce::MemoryBlock bytes;
    page.loadFileAsData (bytes);
    const auto text = bytes.toString();
    EXPECT_TRUE (text.contains ("<title>Orv Velmora - Remote Display</title>"));
    // With every CR LF removed no bare LF remains, so each line of the written page ends in CR LF.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_FALSE (velmora::test::getSettingsFolder().getChildFile ("index.htm").exists());
}

TEST_F (WebRemoteController, AStoppedServerGivesUpTheListPage)
{
    createControllerWithWebRemote();
    probe->setEvents (twoEvents());
    // handleWebRequest is called directly with an empty first argument and the query string, with
    // no socket involved.
    EXPECT_TRUE (controller->handleWebRequest ({}, "a=list").startsWith ("<table id='TableList'"));

    // A page still being built on the server thread when the server stops (a quit) ends there.
    controller->stopWebServer();
    EXPECT_EQ (controller->handleWebRequest ({}, "a=list"), juce::String());
    // Only the list page is cut off; a query without a=list still gets the plain text answer.
    EXPECT_EQ (controller->handleWebRequest ({}, "x=1"), "Timeline is empty.");

    controller->startWebServer();
    EXPECT_TRUE (controller->handleWebRequest ({}, "a=list").startsWith ("<table id='TableList'"));
}

TEST_F (WebRemoteController, AServerThatCannotListenLeavesNoAddressOnScreen)
{
    // Another program holds the port.
    const auto held = NL::Socket::listenOn (0, 1);
    const auto heldPort = held->getLocalPort();
    createController ({ { "EnableWebserver", "1" }, { "WebserverPort", juce::String (heldPort) } });

    const auto findLink = [this]() -> juce::HyperlinkButton*
    {
        for (auto* child : probe->mainTab()->getChildren())
            if (auto* link = dynamic_cast<juce::HyperlinkButton*> (child))
                if (link->getButtonText().startsWith ("http://"))
                    return link;

        return nullptr;
    };

    // Scans the top-level windows for the alert named "Error!" raised by the failed listen.
    const auto findWarning = []() -> juce::AlertWindow*
    {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                if (alert->getName() == "Error!")
                    return alert;

        return nullptr;
    };

    ASSERT_NE (findLink(), nullptr);
    // The link is present at first and is hidden only after the failure is reported, which may
    // take up to 10 seconds.
    ASSERT_TRUE (velmora::test::runUntil ([&] { return findWarning() != nullptr; }, 10000));
    EXPECT_TRUE (velmora::test::runUntil ([&] { return ! findLink()->isVisible(); }));

    // Closes the alert and waits until it is gone before restarting the server.
    findWarning()->exitModalState (0);
    ASSERT_TRUE (velmora::test::runUntil ([&] { return findWarning() == nullptr; }));

    // Restarted on a free port: the address of the running server shows again.
    const auto freePort = velmora::test::findFreePort();
    controller->setSetting ("WebserverPort", juce::String (freePort));
    controller->startWebServer();
    ASSERT_TRUE (velmora::test::runUntil ([&] { return LoopbackClient ((unsigned int) freePort).isConnected(); }));
    ASSERT_NE (findLink(), nullptr);
    EXPECT_TRUE (findLink()->isVisible());
    // The link text now ends with ":" and the free port, e.g. ":8123" for port 8123.
    EXPECT_TRUE (findLink()->getButtonText().endsWith (":" + juce::String (freePort)));
}
