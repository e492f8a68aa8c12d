/*
 * Tests the web remote in two layers. Pure functions answer a query string with an HTML table of
 * the events, escape cue texts, read the port setting, place the web root and format the build
 * time. Through ControllerTest, a live server on a loopback port serves the list, moves to a new
 * port, writes and removes its page file and pushes a reload message to a WebSocket client.
 */
#include <gtest/gtest.h>

#include "show/WebRemote.h"
#include "show/controller/Commands.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/LoopbackClient.h"
#include "tests/support/WebSocketRecorder.h"

namespace
{
    // The second event's 3725 s shows as 01:02:05 in the expected table, and its unset description
    // gives an empty cell.
    EventList twoEvents()
    {
        EventList events (2);
        events[0].Number = 1;
        events[0].DurationSeconds = 10;
        events[0].CueName = "Intro";
        events[0].Description = "Opening";
        events[1].Number = 2;
        events[1].DurationSeconds = 3725;
        events[1].CueName = "Talk";
        return events;
    }

    // This is the exact markup answerQuery must return: a bold header row, then one row per event
    // numbered from 1, with durations as hours, minutes and seconds.
    const char* twoEventsTable =
        "<table id='TableList' cellspacing='0' cellpadding='4' border='1' bordercolor='#808080' width='95%'>"
        "<tr style='font-weight: bold'><td>EVENT</td><td>DURATION</td><td>CUE NAME</td><td>DESCRIPTION</td></tr>"
        "<tr id='ListRow_1'><td>1</td><td>00:00:10</td><td>Intro</td><td>Opening</td></tr>"
        "<tr id='ListRow_2'><td>2</td><td>01:02:05</td><td>Talk</td><td></td></tr>"
        "</table>";
}

TEST (WebRemote, ListQueryGivesTheExactTable)
{
    // The a=list pair is found anywhere in the query and in any letter case. Any other query, or
    // an empty event list, gives the plain empty-timeline text.
    EXPECT_EQ (WebRemote::answerQuery ("a=list", twoEvents()), twoEventsTable);
    EXPECT_EQ (WebRemote::answerQuery ("x=1&a=list", twoEvents()), twoEventsTable);
    EXPECT_EQ (WebRemote::answerQuery ("A=LIST", twoEvents()), twoEventsTable);
    EXPECT_EQ (WebRemote::answerQuery ("a=lis", twoEvents()), "Timeline is empty.");
    EXPECT_EQ (WebRemote::answerQuery ("a=list", {}), "Timeline is empty.");
}

TEST (WebRemote, CueTextsCannotBecomeMarkup)
{
    auto events = twoEvents();
    events[0].CueName = "A<B & C";
    events[0].Description = "<script>alert(1)</script>";
    // Angle brackets and ampersands become entities, so cue text stays text inside its cell.
    const auto table = WebRemote::buildEventListTable (events);
    EXPECT_TRUE (table.contains ("<td>A&lt;B &amp; C</td>"));
    EXPECT_TRUE (table.contains ("<td>&lt;script&gt;alert(1)&lt;/script&gt;</td>"));
}

struct PortCase { const char* text; int port; };

TEST (WebRemote, PortSettingReadsAsAWholeNumberAndOutsideTheRangeUsesTheDefault)
{
    // A leading plus sign or spaces are accepted, and reading stops at the first non-digit, so
    // 9001x gives 9001. Zero, negatives, values above 65535, text without digits and numbers too
    // long all give 8080.
    const PortCase cases[] = { { "8080", 8080 }, { "1", 1 }, { "65535", 65535 }, { "9001", 9001 },
                               { "+18085", 18085 }, { "  9001", 9001 }, { "9001 ", 9001 }, { "9001x", 9001 },
                               { "0", 8080 }, { "65536", 8080 }, { "-5", 8080 }, { "abc", 8080 },
                               { "", 8080 }, { "+", 8080 }, { "99999999999999", 8080 } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (WebRemote::portFromSetting (c.text), c.port);
    }
}

TEST (WebRemote, WebRootIsAFolderOfItsOwn)
{
    // The web root is the www subfolder of the folder passed in, with the trailing separator
    // dropped.
    EXPECT_EQ (WebRemote::getWebRoot ("/home/op/.config/Orvanto/Velmora/").getFullPathName(),
               "/home/op/.config/Orvanto/Velmora/www");
}

struct BuildTimeCase { const char* date; const char* time; const char* text; };

TEST (WebRemote, BuildTimeCarriesTheCompilersSeconds)
{
    // The inputs have the form of the compiler's __DATE__ and __TIME__ macros, and the output adds
    // the weekday. An unknown month name or a time without seconds gives an empty string.
    const BuildTimeCase cases[] = { { "Dec 16 2022", "19:21:56", "Fri Dec 16 19:21:56 2022" },
                                    { "Mar  5 2027", "07:03:09", "Fri Mar  5 07:03:09 2027" },
                                    { "Feb 29 2024", "23:59:59", "Thu Feb 29 23:59:59 2024" },
                                    { "Foo 16 2022", "19:21:56", "" },
                                    { "Dec 16 2022", "19:21", "" } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.date);
        EXPECT_EQ (WebRemote::buildTimeTextFrom (c.date, c.time), c.text);
    }

    // The program's own text, in the same form.
    const auto text = WebRemote::buildTimeText();
    // The form is 3 + 1 + 3 + 1 + 2 + 1 + 8 + 1 + 4, which is 24 characters.
    EXPECT_EQ (text.length(), 24) << text;
}

//==============================================================================
class WebRemoteController : public ControllerTest {};

TEST_F (WebRemoteController, ListPageOverLoopbackHoldsTheShow)
{
    const auto port = createControllerWithWebRemote();
    // The server may not be listening yet, so the test polls until any reply arrives before it
    // checks content.
    ASSERT_TRUE (velmora::test::runUntil ([&] { return exchange ((unsigned int) port, "GET /?a=list HTTP/1.1\r\nHost: x\r\n\r\n").size() > 0; }));

    auto answer = exchange ((unsigned int) port, "GET /?a=list HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_NE (answer.find ("\r\n\r\nTimeline is empty."), std::string::npos) << answer;

    auto events = twoEvents();
    // The accented letter takes two UTF-8 bytes, so the body must go out as UTF-8 and
    // Content-Length must count bytes rather than characters.
    events[0].CueName = juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9"));
    probe->setEvents (events);

    answer = exchange ((unsigned int) port, "GET /?a=list HTTP/1.1\r\nHost: x\r\n\r\n");
    const auto split = answer.find ("\r\n\r\n");
    ASSERT_NE (split, std::string::npos);
    const auto body = answer.substr (split + 4);
    EXPECT_NE (body.find ("<td>Caf\xc3\xa9</td>"), std::string::npos) << body;
    EXPECT_NE (answer.find ("Content-Length: " + std::to_string (body.size()) + "\r\n"), std::string::npos) << answer;
}

TEST_F (WebRemoteController, RestartOnAnotherPortLeavesOneServer)
{
    const auto firstPort = createControllerWithWebRemote();
    ASSERT_TRUE (velmora::test::runUntil ([&] { return LoopbackClient ((unsigned int) firstPort).isConnected(); }));

    const auto secondPort = velmora::test::findFreePort();
    // startWebServer reads the WebserverPort setting again, and afterwards only the new port may
    // accept connections.
    controller->setSetting ("WebserverPort", juce::String (secondPort));
    controller->startWebServer();

    ASSERT_TRUE (velmora::test::runUntil ([&] { return LoopbackClient ((unsigned int) secondPort).isConnected(); }));
    EXPECT_FALSE (LoopbackClient ((unsigned int) firstPort).isConnected());

    controller->stopWebServer();
    EXPECT_FALSE (LoopbackClient ((unsigned int) secondPort).isConnected());
}

TEST_F (WebRemoteController, StopRemovesThePageFile)
{
    createControllerWithWebRemote();
    // Stopping must delete the page from the www folder and must leave no copy in the settings
    // folder itself.
    const auto page = velmora::test::getSettingsFolder().getChildFile ("www/index.htm");
    controller->stopWebServer();
    EXPECT_FALSE (page.exists());
    EXPECT_FALSE (velmora::test::getSettingsFolder().getChildFile ("index.htm").exists());
}

TEST_F (WebRemoteController, ReloadIsPushedToTheBrowsers)
{
    const auto port = createControllerWithWebRemote();
    ASSERT_TRUE (velmora::test::runUntil ([&] { return LoopbackClient ((unsigned int) port).isConnected(); }));

    // Adding an event must push the ReloadList message to this client on the same port.
    velmora::test::WebSocketRecorder browser ((unsigned int) port);
    ASSERT_TRUE (browser.isOpen());

    controller->handleCommand (Commands::add);
    EXPECT_TRUE (browser.waitFor ("ReloadList"));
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
    // Once every CR LF is removed no LF may remain, so each line end in the written page is CR LF.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_FALSE (velmora::test::getSettingsFolder().getChildFile ("index.htm").exists());
}
