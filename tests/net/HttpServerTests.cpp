/*
 * Drives a running HTTP server end to end over loopback sockets through ServerFixture. Each test
 * writes files under the served root, starts the server thread with optional settings applied to
 * its handle, sends raw request text and compares the bytes that come back. The tests cover
 * routing to files, redirects and the not-found page, the active-page callback and Perl pages,
 * closing malformed or unfinished heads, retries when listening fails, and the progress window
 * that gives up clients that stop reading. reports() holds the server's error lines, so most tests
 * also assert exactly which errors, if any, were raised.
 */
#include "tests/support/net/LoopbackClient.h"
#include "support/ServerFixture.h"

#include "net/NLSocket.h"
#include "tests/support/core/TestHome.h"

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
    // These lines end every default answer after Content-Length: the server name, a cache rule
    // that forces revalidation, and the closing blank line.
    const std::string defaultHead = "Server: Orv HTTPd v. 0.7d\r\n"
                                    "Cache-Control: max-age=0, must-revalidate\r\n"
                                    "Connection: close\r\n\r\n";

    // Builds a minimal GET. Passing an empty hostLine sends a request with no Host header at all,
    // which one redirect case relies on.
    std::string get (const std::string& target, const std::string& hostLine = "Host: 127.0.0.1\r\n")
    {
        return "GET " + target + " HTTP/1.1\r\n" + hostLine + "User-Agent: test\r\n\r\n";
    }

    std::string statusLineOf (const std::string& answer)
    {
        // Returns everything before the first CRLF. For an empty answer find gives npos, so the
        // whole empty string comes back and the comparison fails cleanly.
        return answer.substr (0, answer.find ("\r\n"));
    }
}

class HttpServerTest : public ServerFixture {};

TEST_F (HttpServerTest, ServesTheDefaultDocumentByteForByteAndCloses)
{
    writeRootFile ("index.htm", "<html>home</html>\n");
    startServer();

    bool closed = false;
    // closed reports whether the server ended the connection, which shows it closes after a single
    // answer.
    const auto answer = exchange (port(), get ("/"), &closed);

    // The default status line is HTTP/1.0 even though the request says HTTP/1.1. Content-Length 18
    // counts the file's trailing newline.
    EXPECT_EQ (answer, "HTTP/1.0 200 OK\r\n"
                       "Content-Type: text/html; charset=utf-8\r\n"
                       "Content-Length: 18\r\n" + defaultHead + "<html>home</html>\n");
    EXPECT_TRUE (closed);
}

TEST_F (HttpServerTest, UsesTheApplicationSettingsInEveryAnswer)
{
    writeRootFile ("index.htm", "x");
    // appendServerName puts its text straight after the default server name with no separator of
    // its own, so the text has to carry its leading space.
    startServer ([] (HttpServerHandle& h)
    {
        h.setCacheControl ("Cache-Control: public");
        h.setHttpVersion ("1.1");
        h.appendServerName (" Velmora - built on: Fri Dec 16 19:21:56 2022");
    });

    EXPECT_EQ (exchange (port(), get ("/")),
               "HTTP/1.1 200 OK\r\n"
               "Content-Type: text/html; charset=utf-8\r\n"
               "Content-Length: 1\r\n"
               "Server: Orv HTTPd v. 0.7d Velmora - built on: Fri Dec 16 19:21:56 2022\r\n"
               "Cache-Control: public\r\n"
               "Connection: close\r\n\r\nx");
}

TEST_F (HttpServerTest, KeepsTheStatusLinePrefixForUnknownVersions)
{
    writeRootFile ("index.htm", "x");

    struct Case { const char* version; const char* statusLine; };
    // Only the exact strings 1.1 and 1.0 change the prefix. A trailing space, an unknown version
    // or an empty one all leave HTTP/1.0.
    const Case cases[] = { { "1.2", "HTTP/1.0 200 OK" }, { "1.1 ", "HTTP/1.0 200 OK" }, { "", "HTTP/1.0 200 OK" },
                           { "1.1", "HTTP/1.1 200 OK" }, { "1.0", "HTTP/1.0 200 OK" } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.version);
        startServer ([&c] (HttpServerHandle& h) { h.setHttpVersion (c.version); });
        EXPECT_EQ (statusLineOf (exchange (port(), get ("/"))), c.statusLine);
        // Each version needs a fresh server, so the thread is stopped and the handle dropped
        // before the next startServer.
        stopServer();
        handle.reset();
    }
}

// One routing expectation. An empty headerLine or an empty body skips that check.
struct AnswerCase
{
    std::string request;
    std::string statusLine;
    std::string headerLine;   // a line the answer must hold, if any
    std::string body;         // the exact body, if not empty
};

TEST_F (HttpServerTest, RoutesRequestsToFilesRedirectsAndNotFound)
{
    writeRootFile ("index.htm", "home");
    writeRootFile ("x.txt", "plain text");
    writeRootFile ("style.css", "b{}");
    writeRootFile ("data.bin", "bytes");
    writeRootFile ("page.ASP", "upper asp");
    writeRootFile ("sub/index.html", "sub home");
    writeRootFile ("deep/er/file.js", "js");
    // An empty folder with no index document must give 404, not a listing.
    root.getChildFile ("empty").createDirectory();
    // secret.txt lies outside the served root. The symlink pointing at it and the FIFO inside the
    // root must still be answered 404.
    velmora::test::getTestHome().getChildFile ("secret.txt").replaceWithText ("secret");
    ::symlink ("../secret.txt", root.getChildFile ("link.txt").getFullPathName().toRawUTF8());
    ::mkfifo (root.getChildFile ("pipe.txt").getFullPathName().toRawUTF8(), 0600);

    startServer();

    const std::string notFound = "HTTP/1.0 404 Not Found";
    // A path with no extension is redirected to itself plus a slash, even one that does not exist
    // such as /a/b. The Location keeps the Host name, drops the Host port and uses the server's
    // own port. With no Host header the host part is empty. Requests using .., backslashes, a
    // missing leading slash, a symlink or a pipe are all not found.
    const AnswerCase cases[] =
    {
        { get ("/x.txt"), "HTTP/1.0 200 OK", "Content-Type: text/plain", "plain text" },
        { get ("/style.css"), "HTTP/1.0 200 OK", "Content-Type: text/css", "b{}" },
        { get ("/data.bin"), "HTTP/1.0 200 OK", "Content-Type: application/octet-stream", "bytes" },
        { get ("/page.ASP"), "HTTP/1.0 200 OK", "Content-Type: text/html; charset=utf-8", "upper asp" },
        { get ("/sub/"), "HTTP/1.0 200 OK", "Content-Length: 8", "sub home" },
        { get ("/deep/er/file.js"), "HTTP/1.0 200 OK", "Content-Type: text/javascript", "js" },
        { get ("//x.txt"), "HTTP/1.0 200 OK", "", "plain text" },
        { get ("/sub", "Host: 10.0.0.5:8080\r\n"), "HTTP/1.0 301 Moved Permanently",
          "Location: http://10.0.0.5:" + std::to_string (port()) + "/sub/", "" },
        { get ("/a/b", "Host: 10.0.0.5:8080\r\n"), "HTTP/1.0 301 Moved Permanently",
          "Location: http://10.0.0.5:" + std::to_string (port()) + "/a/b/", "" },
        { get ("/sub", "Host: stage.local\r\n"), "HTTP/1.0 301 Moved Permanently",
          "Location: http://stage.local:" + std::to_string (port()) + "/sub/", "" },
        { get ("/sub", ""), "HTTP/1.0 301 Moved Permanently", "Location: http://:" + std::to_string (port()) + "/sub/", "" },
        { get ("/missing.htm"), notFound, "Content-Type: text/html; charset=utf-8", "" },
        { get ("/sub/../x.txt"), notFound, "", "" },
        { get ("/sub\\..\\x.txt"), notFound, "", "" },
        { get ("/../secret.txt"), notFound, "", "" },
        { get ("x../secret.txt"), notFound, "", "" },
        { get (".../secret.txt"), notFound, "", "" },
        { get ("//etc/ld.so.conf"), notFound, "", "" },
        { get ("/link.txt"), notFound, "", "" },
        { get ("/pipe.txt"), notFound, "", "" },
        { get ("/empty/"), notFound, "", "" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.request);
        const auto answer = HttpAnswer::split (exchange (port(), c.request));

        EXPECT_EQ (statusLineOf (answer.head), c.statusLine);

        if (! c.headerLine.empty())
        {
            EXPECT_NE (answer.head.find ("\r\n" + c.headerLine + "\r\n"), std::string::npos) << answer.head;
        }

        if (! c.body.empty())
        {
            EXPECT_EQ (answer.body, c.body);
        }

        // Redirects carry no length, no cache header and no body. Every other answer, a 404
        // included, states its exact body size.
        if (c.statusLine.find ("301") != std::string::npos)
        {
            EXPECT_EQ (answer.head.find ("Content-Length"), std::string::npos);
            EXPECT_EQ (answer.head.find ("Cache-Control"), std::string::npos);
            EXPECT_TRUE (answer.body.empty());
        }
        else
        {
            EXPECT_NE (answer.head.find ("Content-Length: " + std::to_string (answer.body.size()) + "\r\n"),
                       std::string::npos) << answer.head;
        }
    }

    // None of these answers, the 404s included, produce an error report.
    EXPECT_TRUE (reports().empty());
}

TEST_F (HttpServerTest, NotFoundPageNamesTheFolderAndFile)
{
    writeRootFile ("sub/other.htm", "x");
    startServer();

    const auto missing = HttpAnswer::split (exchange (port(), get ("/sub/missing.htm")));
    EXPECT_NE (missing.body.find ("<p>The requested URL /sub/missing.htm was not found on this server.</p>\r\n"),
               std::string::npos);
    EXPECT_NE (missing.body.find ("<hr><address>Server: Orv HTTPd v. 0.7d</address>\r\n"), std::string::npos);
    // The body is 228 fixed bytes plus the 15-byte path and the 25-byte server line, the same sum
    // as the HttpResponses test.
    EXPECT_EQ (missing.body.size(), 228u + std::string ("sub/missing.htm").size() + 25);

    // A folder without an index document names the folder path itself in the not-found text.
    const auto folder = HttpAnswer::split (exchange (port(), get ("/sub/")));
    EXPECT_NE (folder.body.find ("The requested URL /sub/ was not found"), std::string::npos);

    const auto hostile = HttpAnswer::split (exchange (port(), get ("/<script>x.htm")));
    EXPECT_NE (hostile.body.find ("URL /&lt;script&gt;x.htm was"), std::string::npos);
    EXPECT_EQ (hostile.body.find ("<script>"), std::string::npos);
}

TEST_F (HttpServerTest, HandsQueriesPostsAndAspPagesToTheCallback)
{
    writeRootFile ("index.htm", "the page");
    writeRootFile ("page.asp", "asp text");
    writeRootFile ("script.pl", "print 'never run';");

    std::mutex callsLock;
    std::vector<std::pair<std::string, std::string>> calls;

    startServer ([&] (HttpServerHandle& h)
    {
        // The callback writes calls and the test thread reads it, so both sides take callsLock.
        h.setActivePageCallback ([&] (const juce::String& page, const juce::String& query)
        {
            const std::lock_guard<std::mutex> lock (callsLock);
            calls.emplace_back (page.toStdString(), query.toStdString());
            // Returns a two-byte UTF-8 sequence between the tags: 7 + 2 + 8 = 17 bytes but 16
            // characters. The Content-Length check below depends on this difference.
            return juce::String (juce::CharPointer_UTF8 ("<table>\xc3\xa9</table>"));
        });
    });

    struct Case { std::string request, page, query, extensionLine; };

    // The callback receives the file's text and the query. The query comes from the URL for a GET
    // and from the body for a POST, and is empty for a plain .asp. A .pl page with a query goes to
    // the callback, not to Perl.
    const Case cases[] =
    {
        { get ("/?a=list"), "the page", "a=list", "Content-Type: text/html; charset=utf-8" },
        { "POST / HTTP/1.1\r\nHost: h\r\nContent-Length: 6\r\n\r\na=list", "the page", "a=list", "Content-Type: text/html; charset=utf-8" },
        { get ("/page.asp"), "asp text", "", "Content-Type: text/html; charset=utf-8" },
        { get ("/script.pl?x=1"), "print 'never run';", "x=1", "Content-Type: text/html; charset=utf-8" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.request);
        {
            const std::lock_guard<std::mutex> lock (callsLock);
            // Cleared under the lock before each request, so the size check counts only calls made
            // by this case.
            calls.clear();
        }

        const auto answer = HttpAnswer::split (exchange (port(), c.request));
        EXPECT_EQ (statusLineOf (answer.head), "HTTP/1.0 200 OK");
        EXPECT_NE (answer.head.find (c.extensionLine), std::string::npos);
        EXPECT_NE (answer.head.find ("Content-Length: 17\r\n"), std::string::npos);   // bytes, not characters
        EXPECT_EQ (answer.body, "<table>\xc3\xa9</table>");

        const std::lock_guard<std::mutex> lock (callsLock);
        ASSERT_EQ (calls.size(), 1u);
        EXPECT_EQ (calls[0].first, c.page);
        EXPECT_EQ (calls[0].second, c.query);
    }

    // A missing file is not found, even with a query.
    EXPECT_EQ (statusLineOf (exchange (port(), get ("/nothing.htm?a=list"))), "HTTP/1.0 404 Not Found");
}

TEST_F (HttpServerTest, AnswersAnActivePageWithoutCallbackWithTheErrorPage)
{
    writeRootFile ("index.htm", "x");
    startServer();

    // With no callback set, an active request still gets this fixed page as its body.
    EXPECT_EQ (HttpAnswer::split (exchange (port(), get ("/?a=list"))).body, "<html>Error parsing active page!</html>");
}

TEST_F (HttpServerTest, RunsPerlPagesWithThePathAsTheOnlyArgument)
{
    writeRootFile ("script.pl",
                   "print 'args=', scalar (@ARGV), ';', $0, ';';\n"
                   "print defined $ENV{QUERY_STRING} ? 'query' : 'noquery';\n");
    startServer();

    const auto answer = HttpAnswer::split (exchange (port(), get ("/script.pl")));
    EXPECT_EQ (statusLineOf (answer.head), "HTTP/1.0 200 OK");
    // $0 is the script's full path, @ARGV is empty, and QUERY_STRING is not set in the script's
    // environment.
    EXPECT_EQ (answer.body, "args=0;" + root.getChildFile ("script.pl").getFullPathName().toStdString() + ";noquery");
}

TEST_F (HttpServerTest, AnswersErrorForPerlPagesWhenPerlIsNotOnThePath)
{
    writeRootFile ("script.pl", "print 'hello';");
    // PATH is pointed at an empty folder, so the server cannot find perl.
    const auto emptyFolder = velmora::test::getTestHome().getChildFile ("no-programs");
    emptyFolder.createDirectory();
    ::setenv ("PATH", emptyFolder.getFullPathName().toRawUTF8(), 1);

    startServer();

    // When perl cannot be run, the page body is the plain text ERROR.
    EXPECT_EQ (HttpAnswer::split (exchange (port(), get ("/script.pl"))).body, "ERROR");
}

TEST_F (HttpServerTest, ClosesUnfinishedOrUnsafeRequestsWithoutAnswer)
{
    writeRootFile ("index.htm", "home");
    // A short head timeout keeps the unfinished request from holding this test for long.
    startServer ([] (HttpServerHandle& h) { h.getServer().headTimeoutMs = 300; });

    // Padded to exactly 1024 bytes with no blank line ending the head, so the server must close it
    // without an answer.
    std::string exactly1024 = "GET / HTTP/1.0\r\nX-Fill: ";
    exactly1024 += std::string (1024 - exactly1024.size(), 'a');

    // Each case must end with the connection closed and not one byte of answer sent. These cover
    // control characters in the target or the Host, a target with no leading slash, and a head
    // that never ends.
    const std::string cases[] =
    {
        exactly1024,
        get ("/a\x01.htm"),
        get ("/a\tb.htm"),
        get ("/", "Host: bad\x01host\r\n"),
        "GET ?a=list HTTP/1.0\r\n\r\n",
        "GET / HTTP/1.0\r\nX: \0\r\n\r\n",
        "GET / HTTP/1.0\r\n",                  // never finished: the head time runs out
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c);
        bool closed = false;
        // The follow-up request after the loop shows that refusing these heads does not stop the
        // server.
        EXPECT_EQ (exchange (port(), c, &closed), "");
        EXPECT_TRUE (closed);
    }

    // The server goes on serving.
    EXPECT_EQ (HttpAnswer::split (exchange (port(), get ("/"))).body, "home");
}

TEST_F (HttpServerTest, ReadsAHeadThatArrivesInSeveralPieces)
{
    writeRootFile ("index.htm", "home");
    startServer();

    LoopbackClient client (port());
    const std::string request = get ("/");

    // Small pauses so that the pieces arrive as separate segments.
    for (size_t at = 0; at < request.size(); at += 7)
    {
        // Seven-byte pieces split the request line and headers at arbitrary points, so the server
        // must keep reading until the blank line.
        ASSERT_TRUE (client.send (request.substr (at, 7)));
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    EXPECT_EQ (HttpAnswer::split (client.readUntilClosed()).body, "home");
}

TEST_F (HttpServerTest, GivesUpAfterTenFailuresToListen)
{
    // Holding the port with another listener makes every bind by the server fail.
    const auto taken = NL::Socket::listenOn (0, 5);
    startServer ({}, taken->getLocalPort(), false);

    // run ends by itself after the tenth failure.
    ASSERT_TRUE (joinServerThread (10000));

    const auto seen = reports();
    // Nine failures each give an error followed by a restart line. The tenth gives an error
    // followed by the give-up line, 20 reports in all.
    ASSERT_EQ (seen.size(), 20u);

    for (size_t i = 0; i < 9; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (seen[i * 2].rfind ("*** ERROR: Socket: could not bind to port", 0), 0u) << seen[i * 2];
        EXPECT_EQ (seen[i * 2 + 1], "*** RESTARTING SERVER");
    }

    EXPECT_EQ (seen[18].rfind ("*** ERROR: ", 0), 0u);
    EXPECT_EQ (seen[19], "*** TOO MANY ERRORS, CAN'T RESTART SERVER.");
    EXPECT_FALSE (server().isListening());
}

TEST_F (HttpServerTest, ReportsOneSendFailureWhenABrowserLeavesMidFileAndGoesOn)
{
    // 16 MiB of zeros keeps the server busy sending when the client aborts after only 100 bytes.
    juce::MemoryBlock big (16 * 1024 * 1024, true);
    root.getChildFile ("big.zip").replaceWithData (big.getData(), big.getSize());
    writeRootFile ("index.htm", "home");
    startServer();

    {
        LoopbackClient client (port());
        client.send (get ("/big.zip"));
        EXPECT_EQ (client.readExactly (100).size(), 100u);
        client.abort();
    }

    // Wait for the report first. The failure is reported once, and the next request is still
    // served.
    ASSERT_TRUE (velmora::test::runUntil ([this] { return ! reports().empty(); }, 5000));
    EXPECT_EQ (HttpAnswer::split (exchange (port(), get ("/"))).body, "home");
    EXPECT_EQ (reports(), std::vector<std::string> { "*** ERROR: Error sending data" });
}

TEST_F (HttpServerTest, GivesUpAnAnswerItsClientStopsTakingAndServesTheNext)
{
    juce::MemoryBlock big (16 * 1024 * 1024, true);
    root.getChildFile ("big.zip").replaceWithData (big.getData(), big.getSize());
    writeRootFile ("index.htm", "home");
    // A 300 ms progress window gives up the stalled answer quickly, so the next exchange does not
    // wait long.
    startServer ([] (HttpServerHandle& h) { h.getServer().answerProgressWindowMs = 300; });

    // A phone that asked for a large file and went to sleep: it never reads.
    LoopbackClient sleeping (port(), 4096);
    ASSERT_TRUE (sleeping.send (get ("/big.zip")));

    // The next browser is answered once the sleeping one has been given up.
    EXPECT_EQ (HttpAnswer::split (exchange (port(), get ("/"))).body, "home");
    EXPECT_EQ (reports(), std::vector<std::string> { "*** ERROR: Error sending data" });
}

TEST_F (HttpServerTest, GivesUpAClientThatNeverReadsWithinOneWindow)
{
    // Larger than what the kernel buffers of both ends hold on loopback.
    juce::MemoryBlock big (32 * 1024 * 1024, true);
    root.getChildFile ("big.zip").replaceWithData (big.getData(), big.getSize());
    writeRootFile ("index.htm", "home");
    constexpr int window = 2000;
    startServer ([] (HttpServerHandle& h) { h.getServer().answerProgressWindowMs = window; });

    // A phone that asked and went to sleep once the answer began. What the kernels took for it
    // into their buffers is no progress of the client: it has read one byte.
    LoopbackClient sleeping (port());
    ASSERT_TRUE (sleeping.send (get ("/big.zip")));
    // Reading one byte marks the moment the client stops. The byte must be the start of the status
    // line.
    ASSERT_EQ (sleeping.readExactly (1, 10000), "H");
    const auto asleep = std::chrono::steady_clock::now();

    ASSERT_TRUE (velmora::test::runUntil ([this] { return ! reports().empty(); }, 6 * window));
    const auto heldMs = std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - asleep).count();

    // One window from the moment it stopped, not two (the kernels' buffers fill in moments);
    // the time beyond the window is the server's own work, slower in an instrumented build.
    EXPECT_EQ (reports(), std::vector<std::string> { "*** ERROR: Error sending data" });
    // The lower bound, half a window, allows timing slack. The upper bound allows three quarters
    // of a window of server work, scaled by slowdown(). With a window of 2000 and slowdown 1, the
    // hold must fall between 1000 and 3500 ms.
    EXPECT_GE (heldMs, window / 2);
    EXPECT_LT (heldMs, window + window * 3 / 4 * velmora::test::slowdown());
    EXPECT_EQ (HttpAnswer::split (exchange (port(), get ("/"))).body, "home");
}

TEST_F (HttpServerTest, GivesUpAReaderThatTakesATrickleWithinAboutTheWindow)
{
    juce::MemoryBlock big (16 * 1024 * 1024, true);
    root.getChildFile ("big.zip").replaceWithData (big.getData(), big.getSize());
    writeRootFile ("index.htm", "home");
    startServer ([] (HttpServerHandle& h) { h.getServer().answerProgressWindowMs = 1000; });

    // Never silent for long, but far below 64 KiB a window: 1 KiB every 50 ms. Every single
    // wait of the server is short, yet the answer must be given up.
    LoopbackClient trickle (port(), 4096);
    ASSERT_TRUE (trickle.send (get ("/big.zip")));
    std::atomic<bool> done { false };
    size_t received = 0;

    // Reads 1 KiB with at most a 200 ms wait, then pauses 50 ms. That is about 20 KiB per 1000 ms
    // window, so the server never sees a long silence but does see too little progress.
    std::thread reader ([&]
    {
        while (! done)
        {
            const auto got = trickle.readExactly (1024, 200);
            received += got.size();

            if (trickle.closedByPeer)
                break;

            std::this_thread::sleep_for (std::chrono::milliseconds (50));
        }
    });

    // done is set and the reader joined before any assertion. An ASSERT that returns early would
    // otherwise destroy a joinable std::thread, which calls std::terminate.
    const bool givenUp = velmora::test::runUntil ([this] { return ! reports().empty(); }, 15000);
    done = true;
    reader.join();

    ASSERT_TRUE (givenUp);
    EXPECT_EQ (reports(), std::vector<std::string> { "*** ERROR: Error sending data" });
    // The answer was cut off before the whole file arrived.
    EXPECT_LT (received, big.getSize());
    EXPECT_EQ (HttpAnswer::split (exchange (port(), get ("/"))).body, "home");
}

TEST_F (HttpServerTest, ServesASlowReaderThatTakesEnoughInEveryWindow)
{
    // 1 MiB read in 96 KiB bursts with 300 ms pauses is about 11 bursts. Each 1500 ms window sees
    // several bursts, so the server never gives up.
    juce::MemoryBlock data (1024 * 1024, true);
    root.getChildFile ("media.zip").replaceWithData (data.getData(), data.getSize());
    startServer ([] (HttpServerHandle& h) { h.getServer().answerProgressWindowMs = 1500; });

    // A phone on poor Wi-Fi: bursts of 96 KiB with pauses shorter than the window.
    LoopbackClient phone (port(), 4096);
    ASSERT_TRUE (phone.send (get ("/media.zip")));
    std::string answer;

    while (! phone.closedByPeer)
    {
        const auto got = phone.readExactly (96 * 1024, 5000);
        answer += got;

        // An empty read after the 5 s wait means the answer stalled, so stop instead of looping.
        if (got.empty())
            break;

        std::this_thread::sleep_for (std::chrono::milliseconds (300));
    }

    EXPECT_EQ (HttpAnswer::split (answer).body.size(), data.getSize());
    EXPECT_TRUE (reports().empty());
}

TEST_F (HttpServerTest, AnActivePageThatThrowsCostsOnlyItsConnection)
{
    writeRootFile ("index.htm", "home");
    startServer ([] (HttpServerHandle& h)
    {
        // Throws an int rather than a std::exception. The report below shows this is caught and
        // logged as an unknown failure.
        h.setActivePageCallback ([] (const juce::String&, const juce::String& query) -> juce::String
        {
            if (query == "a=fail")
                throw 42;

            return "list";
        });
    });

    bool closed = false;
    // The throwing request gets no answer, only a closed connection, while the next request is
    // answered normally.
    EXPECT_EQ (exchange (port(), get ("/?a=fail"), &closed), "");
    EXPECT_TRUE (closed);
    EXPECT_EQ (HttpAnswer::split (exchange (port(), get ("/?a=list"))).body, "list");
    EXPECT_EQ (reports(), std::vector<std::string> { "*** ERROR: unknown failure" });
}

namespace
{
    // Counts every report across threads. Only the call that sees 0 throws.
    std::atomic<int> throwingReports { 0 };

    void throwOnFirstReport (const juce::String& message)
    {
        if (throwingReports++ == 0)
            throw std::runtime_error ("report failed: " + message.toStdString());
    }
}

TEST_F (HttpServerTest, AFailureThatLeavesTheServerLoopIsCaughtAtTheThreadEntryAndServingGoesOn)
{
    juce::MemoryBlock big (16 * 1024 * 1024, true);
    root.getChildFile ("big.zip").replaceWithData (big.getData(), big.getSize());
    writeRootFile ("index.htm", "home");

    // The first report throws out of the server's own error handling.
    throwingReports = 0;
    startServer ([] (HttpServerHandle& h) { h.setErrorCallback (&throwOnFirstReport); });

    {
        LoopbackClient client (port());
        client.send (get ("/big.zip"));
        EXPECT_EQ (client.readExactly (100).size(), 100u);
        client.abort();
    }

    // The count reaching 2 shows that reports were still made after the first one threw. The
    // server then has to be listening again.
    ASSERT_TRUE (velmora::test::runUntil ([] { return throwingReports >= 2; }, 5000));
    ASSERT_TRUE (velmora::test::runUntil ([this] { return server().isListening(); }, 5000));
    EXPECT_EQ (HttpAnswer::split (exchange (port(), get ("/"))).body, "home");
}

TEST_F (HttpServerTest, StopCutsOffAConnectionThatSendsNothing)
{
    // The 60 s head timeout makes sure only the stop, not the timer, ends the idle connection.
    startServer ([] (HttpServerHandle& h) { h.getServer().headTimeoutMs = 60000; });

    LoopbackClient idle (port());
    idle.send ("GET / HT");

    // Stop is called only once the server is inside the connection, so it has to cut off a read
    // that is waiting.
    ASSERT_TRUE (velmora::test::runUntil ([this] { return server().isServingConnection(); }));

    stopServer();
    handle.reset();

    // Being cut off shows up as one read error report, and the client sees the connection closed
    // with no data.
    EXPECT_EQ (reports(), std::vector<std::string> { "*** ERROR: Socket::read: error detected" });
    EXPECT_EQ (idle.readUntilClosed (2000), "");
    EXPECT_TRUE (idle.closedByPeer);
}

TEST_F (HttpServerTest, StopBeforeTheThreadRunsStillEndsIt)
{
    // stop is called before the thread even starts, and threadEntry must still return without
    // serving.
    handle = std::make_unique<HttpServerHandle> (0u, root.getFullPathName());
    handle->stop();
    thread = std::thread (&HttpServer::threadEntry, handle.get());

    EXPECT_TRUE (joinServerThread (5000));
    EXPECT_FALSE (server().isListening());
}

TEST_F (HttpServerTest, LetsGoOfEachConnectionBeforeItsBrowserSeesItClosed)
{
    // Once a connection is closed its descriptor number may belong to another file at once: the
    // stop must never reach it. The server lets go of it first, so a browser that has seen its
    // answer end never finds the server still holding it.
    writeRootFile ("index.htm", "home");
    startServer();

    // isServingConnection must already be false when the client sees the close. Running 300 rounds
    // gives a late release many chances to show.
    for (int i = 0; i < 300; ++i)
    {
        bool closed = false;
        ASSERT_EQ (HttpAnswer::split (exchange (port(), get ("/"), &closed)).body, "home");
        ASSERT_TRUE (closed);
        ASSERT_FALSE (server().isServingConnection()) << "after answer " << i;
    }
}
