/*
 * Tests the cloud HTTP layer against a local CloudTestServer that records each request and answers
 * with a reply set up by the test. The cases cover escaping, choosing the base URL, parsing dates,
 * SHA-256, the blocking CloudRequest, and the threaded ThreadedHttp with its callback,
 * cancellation and teardown. They also check reply size limits, refused redirects, and bodies that
 * are cut short or trickle in. Every failure is expected to come back as ERROR_MARKER, never as a
 * partial body.
 */
#include "net/cloud/AsyncCheckUpdate.h"
#include "net/cloud/CloudRequest.h"
#include "net/cloud/CloudTexts.h"
#include "net/cloud/CloudTransport.h"
#include "net/cloud/Sha256.h"
#include "net/cloud/ThreadedHttp.h"
#include "tests/support/net/CloudTestServer.h"
#include "tests/support/core/TestHome.h"

#include <gtest/gtest.h>

using velmora::test::CloudTestServer;
using velmora::test::runUntil;

namespace
{
    // The request's head: everything before the blank line that ends the headers.
    std::string headOf (const std::string& raw) { return raw.substr (0, raw.find ("\r\n\r\n")); }

    // Wrapping the head and the line in CRLF pairs makes this match a whole header line only,
    // never part of another one.
    bool headHasLine (const std::string& raw, const std::string& line)
    {
        return ("\r\n" + headOf (raw) + "\r\n").find ("\r\n" + line + "\r\n") != std::string::npos;
    }

    /** A GET made as the panel's requests make it, on this thread: the body, or the error marker. */
    juce::String getText (const juce::String& url)
    {
        CloudRequest request;
        // The 1000 ms timeout bounds the never-answered and slow-reply cases. A missing value,
        // meaning any failure, becomes ERROR_MARKER.
        return request.perform (url, {}, 1000, true, CloudReplyLimits::textBytes).value_or (ERROR_MARKER);
    }
}

TEST (CloudTransport, EscapesParametersByteByByte)
{
    struct Case { const char* text; const char* escaped; };
    // Space becomes %20 rather than '+'. '*', '+', '/', '=' and '&' are escaped, while letters,
    // digits and "_-.~()" stay as they are. Non-ASCII text is escaped one UTF-8 byte at a time, in
    // upper-case hex.
    const Case cases[] = {
        { "Jo Ann", "Jo%20Ann" },
        { "a/b*c", "a%2Fb%2Ac" },
        { "ab+c/d=", "ab%2Bc%2Fd%3D" },
        { "_-.~()", "_-.~()" },
        { "x&y", "x%26y" },
        { "\xc3\xa9", "%C3%A9" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (escapeParameter (juce::String::fromUTF8 (c.text)), c.escaped);
    }
}

TEST (CloudTransport, BaseAddressComesFromTheOverrideOrTheBuildAndEndsWithASlash)
{
    EXPECT_EQ (chooseServerBaseUrl ("https://cloud.orvanto.invalid/", {}), "https://cloud.orvanto.invalid/");
    // A non-blank override replaces the built-in address and gets a trailing slash added. An
    // override of only spaces counts as none.
    EXPECT_EQ (chooseServerBaseUrl ("https://cloud.orvanto.invalid/", "http://127.0.0.1:5000"), "http://127.0.0.1:5000/");
    EXPECT_EQ (chooseServerBaseUrl ("https://cloud.orvanto.invalid/", "  "), "https://cloud.orvanto.invalid/");
}

TEST (CloudTransport, ParsesDayMonthYearToLocalMidnightAndRefusesOtherText)
{
    // juce::Time counts months from zero, so 2 is March. The final true means local time.
    const auto march5 = juce::Time (2022, 2, 5, 0, 0, 0, 0, true).toMilliseconds();
    EXPECT_EQ (parseDateTimeToMillis ("5/3/2022", "%d/%d/%d"), march5);
    EXPECT_EQ (parseDateTimeToMillis ("05/03/2022", "%d/%d/%d"), march5);
    EXPECT_EQ (parseDateTimeToMillis ("29/2/2024", "%d/%d/%d"), juce::Time (2024, 1, 29, 0, 0, 0, 0, true).toMilliseconds());

    // Refuses empty or non-numeric text, missing parts, another separator, a day that the month
    // lacks (31 April), month 13, day 0, and a number too large to fit.
    for (auto* text : { "", "yesterday", "5/3", "5-3-2022", "31/4/2022", "5/13/2022", "0/1/2022",
                        "99999999999/1/2022", "5/3/", "/3/2022" })
    {
        SCOPED_TRACE (text);
        EXPECT_FALSE (parseDateTimeToMillis (text, "%d/%d/%d").has_value());
    }
}

TEST (CloudTransport, Sha256MatchesKnownDigests)
{
    EXPECT_EQ (Sha256::hexDigestOfUtf8 (""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ (Sha256::hexDigestOfUtf8 ("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ (Sha256::hexDigestOfUtf8 ("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
               "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ (Sha256::hexDigestOfUtf8 (juce::String::repeatedString ("a", 1000)),
               "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}

TEST (CloudTransport, BlockingGetReturnsTheBodyOfA200AndTheMarkerOtherwise)
{
    auto& server = CloudTestServer::shared();

    struct Case { int status; std::string body; bool neverAnswer; juce::String expected; };
    // Only a 200 returns the body, and an empty 200 body returns empty text. Any other status,
    // including a redirect, returns the marker. So does an answer that never comes, once the 1000
    // ms timeout passes.
    const Case cases[] = {
        { 200, "hello\n", false, "hello\n" },
        { 200, "", false, "" },
        { 404, "<html>missing</html>", false, ERROR_MARKER },
        { 500, "broken", false, ERROR_MARKER },
        { 302, "moved", false, ERROR_MARKER },
        { 200, "late", true, ERROR_MARKER },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.status);
        // The returned object is kept for the rest of the iteration while this case's handler is
        // in use.
        const auto handling = server.useHandler ([&c] (const CloudTestServer::Request&)
        {
            CloudTestServer::Reply reply;
            reply.status = c.status;
            reply.body = c.body;
            reply.neverAnswer = c.neverAnswer;
            return std::optional<CloudTestServer::Reply> (reply);
        });

        EXPECT_EQ (getText (juce::String (server.baseUrl()) + "x?a=1"), c.expected);
    }
}

TEST (CloudTransport, GetSendsPathAndReEscapedQuery)
{
    auto& server = CloudTestServer::shared();
    getText (CLOUD_ENDPOINT_URL() + "?a=list&ftp=1");
    getText (CLOUD_ENDPOINT_URL() + "?a=find&did=ab+c/d=");

    const auto requests = server.requests();
    ASSERT_EQ (requests.size(), 2u);
    // A query that needs no escaping is sent exactly as given, in the request line.
    EXPECT_EQ (requests[0].raw.substr (0, requests[0].raw.find ("\r\n")),
               "GET /Products/Velmora/cloud/cloud.asp?a=list&ftp=1 HTTP/1.1");
    // The '+' in the query is read as a space and sent as %20, while '/' and '=' are escaped.
    EXPECT_EQ (requests[1].target, "/Products/Velmora/cloud/cloud.asp?a=find&did=ab%20c%2Fd%3D");
    EXPECT_TRUE (requests[0].body.empty());
}

class ThreadedHttpTest : public ::testing::Test {};

TEST_F (ThreadedHttpTest, PostsTheBodyUnchangedAsAFormAndHandsTheReplyToTheMessageThread)
{
    auto& server = CloudTestServer::shared();
    server.setHandler ([] (const CloudTestServer::Request&)
    {
        CloudTestServer::Reply reply;
        reply.body = "Stored.";
        return std::optional<CloudTestServer::Reply> (reply);
    });

    // The body holds '%', '+', '/' and '=', which must reach the server exactly as given and not
    // be escaped again.
    const juce::String body = "a=save&did=abc&unm=Jo%20Ann&fdt=PD94+/=";
    std::optional<juce::String> result;
    bool onMessageThread = false;
    ThreadedHttp request (CLOUD_ENDPOINT_URL(), body, 2000, [&] (juce::String reply)
    {
        // Records which thread ran the callback. The test then requires it to be the message
        // thread.
        onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        result = reply;
    });

    ASSERT_TRUE (runUntil ([&] { return result.has_value(); }, 10000));
    EXPECT_EQ (*result, "Stored.");
    EXPECT_TRUE (onMessageThread);

    const auto requests = server.requests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].raw.substr (0, requests[0].raw.find ("\r\n")), "POST /Products/Velmora/cloud/cloud.asp HTTP/1.1");
    EXPECT_EQ (requests[0].body, body.toStdString());
    EXPECT_TRUE (headHasLine (requests[0].raw, "Content-Type: application/x-www-form-urlencoded"));
    // The length header is expected with this exact spelling and the body's length in bytes.
    EXPECT_TRUE (headHasLine (requests[0].raw, "Content-length: " + std::to_string (body.length()))) << requests[0].raw;
}

TEST_F (ThreadedHttpTest, EmptyBodyIsAGetAndAFailureIsTheMarker)
{
    auto& server = CloudTestServer::shared();
    server.setHandler ([] (const CloudTestServer::Request&)
    {
        CloudTestServer::Reply reply;
        reply.status = 503;
        reply.body = "busy";
        return std::optional<CloudTestServer::Reply> (reply);
    });

    std::optional<juce::String> result;
    // An empty body turns the request into a GET. A 503 status then yields the marker.
    ThreadedHttp request (CLOUD_ENDPOINT_URL() + "?a=list&ftp=1", {}, 2000, [&] (juce::String reply) { result = reply; });

    ASSERT_TRUE (runUntil ([&] { return result.has_value(); }, 10000));
    EXPECT_EQ (*result, ERROR_MARKER);
    ASSERT_EQ (server.requestCount(), 1u);
    EXPECT_EQ (server.requests()[0].method, "GET");
}

TEST_F (ThreadedHttpTest, DeletingItDuringARequestEndsTheThreadAndDropsTheResult)
{
    auto& server = CloudTestServer::shared();
    server.setHandler ([] (const CloudTestServer::Request&)
    {
        CloudTestServer::Reply reply;
        reply.neverAnswer = true;
        return std::optional<CloudTestServer::Reply> (reply);
    });

    bool called = false;
    // The server never answers, so the request stays in flight until it is destroyed.
    auto request = std::make_unique<ThreadedHttp> (CLOUD_ENDPOINT_URL(), "a=save", 2000, [&] (juce::String) { called = true; });
    ASSERT_TRUE (runUntil ([&] { return server.requestCount() == 1; }, 10000));

    request = nullptr;   // returns only once the thread has ended
    // Pumps messages for 300 ms so any result that had been posted would have had time to run.
    velmora::test::pumpFor (300);
    EXPECT_FALSE (called);
}

namespace
{
    CloudTestServer::Handler answerWith (CloudTestServer::Reply reply)
    {
        // Captures the reply by value, so the handler stays valid after the caller's Reply goes
        // away.
        return [reply] (const CloudTestServer::Request&) { return std::optional<CloudTestServer::Reply> (reply); };
    }
}

TEST (CloudTransport, AReplyLongerThanItsBoundFailsWithOrWithoutAnAnnouncedLength)
{
    struct Case { int size; bool sendLength; bool accepted; };
    // A body of exactly textBytes is accepted, and one byte more fails. This holds whether the
    // length is announced or the body runs until the connection closes. A body four times the
    // limit fails as well.
    const Case cases[] = {
        { CloudReplyLimits::textBytes, true, true },
        { CloudReplyLimits::textBytes + 1, true, false },
        { CloudReplyLimits::textBytes, false, true },
        { CloudReplyLimits::textBytes + 1, false, false },
        { 4 * CloudReplyLimits::textBytes, false, false },
    };

    auto& server = CloudTestServer::shared();

    for (auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.size) + (c.sendLength ? " announced" : " until closed"));
        CloudTestServer::Reply reply;
        reply.body = std::string ((size_t) c.size, 'x');
        reply.sendLength = c.sendLength;
        server.setHandler (answerWith (reply));

        const auto got = getText (CLOUD_ENDPOINT_URL() + "?a=find&did=1");
        EXPECT_EQ (got, c.accepted ? juce::String (reply.body) : ERROR_MARKER);
    }
}

TEST_F (ThreadedHttpTest, NoRequestFollowsARedirectToAnotherAddress)
{
    CloudTestServer elsewhere;
    ASSERT_TRUE (elsewhere.start());
    auto& server = CloudTestServer::shared();

    for (int status : { 301, 302, 303, 307, 308 })
    {
        SCOPED_TRACE (status);
        server.reset();
        CloudTestServer::Reply redirect;
        redirect.status = status;
        // Points at the same path on a second server. If any request followed the redirect, that
        // server's count would go up.
        redirect.extraHeaders = "Location: " + elsewhere.baseUrl() + "Products/Velmora/cloud/cloud.asp?a=list&ftp=1\r\n";
        // If a redirect were followed, this body could be read as a valid answer, which makes a
        // followed redirect show up.
        redirect.body = "9.9.9";   // what an update check would otherwise take as the latest version
        server.setHandler (answerWith (redirect));

        EXPECT_EQ (getText (CLOUD_ENDPOINT_URL() + "?a=list&ftp=1"), ERROR_MARKER);

        std::optional<juce::String> posted;
        ThreadedHttp upload (CLOUD_ENDPOINT_URL(), "a=save&did=1", 2000, [&] (juce::String reply) { posted = reply; });
        ASSERT_TRUE (runUntil ([&] { return posted.has_value(); }, 10000));
        EXPECT_EQ (*posted, ERROR_MARKER);

        // The update check must report no reply and the unreachable message, rather than reading
        // the redirect's body.
        AsyncCheckUpdate check;
        int checkStatus = -1;
        juce::String message;
        check.checkUpdate (checkStatus, message);
        EXPECT_EQ (checkStatus, updateNoReply);
        EXPECT_EQ (message, CloudTexts::updateServiceUnreachable);

        // One request each from the blocking GET, the threaded POST and the update check.
        // server.reset() clears the count for each status.
        EXPECT_EQ (server.requestCount(), 3u);
        EXPECT_EQ (elsewhere.requestCount(), 0u);
    }
}

TEST_F (ThreadedHttpTest, CancellingEndsTheRequestAtOnceAndDropsItsResult)
{
    auto& server = CloudTestServer::shared();
    CloudTestServer::Reply slow;
    // 4000 bytes at 200 bytes a second take about 20 s to arrive.
    slow.body = std::string (4000, 'x');
    slow.bytesPerSecond = 200;
    server.setHandler (answerWith (slow));

    bool called = false;
    ThreadedHttp request (CLOUD_ENDPOINT_URL() + "?a=load&did=1&fid=1", {}, 1000, [&] (juce::String) { called = true; },
                          CloudReplyLimits::projectBytes);
    ASSERT_TRUE (runUntil ([&] { return server.requestCount() == 1; }, 10000));
    EXPECT_TRUE (request.isPending());

    request.cancel();
    // isPending becomes false as soon as cancel returns, while the thread itself takes a little
    // longer to end.
    EXPECT_FALSE (request.isPending());
    ASSERT_TRUE (runUntil ([&] { return request.hasEnded(); }, 5000));   // long before the 20 s of the trickle
    velmora::test::pumpFor (200);   // time for a result, which must not be delivered
    EXPECT_FALSE (called);
}

TEST_F (ThreadedHttpTest, ARequestDeliveringItsResultIsNotEndedUntilTheCallbackReturns)
{
    auto& server = CloudTestServer::shared();
    CloudTestServer::Reply reply;
    reply.body = "Stored.";
    server.setHandler (answerWith (reply));

    std::unique_ptr<ThreadedHttp> request;
    std::optional<bool> endedDuringCallback;
    // The callback captures request by reference and uses it. The assignment finishes before the
    // callback can run on the message thread, which runUntil pumps.
    request = std::make_unique<ThreadedHttp> (CLOUD_ENDPOINT_URL(), "a=save&did=1", 2000, [&] (juce::String)
    {
        // The thread ends right after posting the result; time for that, after which an owner
        // must still not destroy the request from here.
        const auto until = juce::Time::getMillisecondCounter() + 500;

        // Waits up to 500 ms for the thread to end. The test expects it not to, because the
        // request does not count as ended while the callback is still running.
        while (! request->hasEnded() && juce::Time::getMillisecondCounter() < until)
            juce::Thread::sleep (5);

        endedDuringCallback = request->hasEnded();
        request->cancel();   // allowed from inside the callback
    });

    ASSERT_TRUE (runUntil ([&] { return endedDuringCallback.has_value(); }, 10000));
    EXPECT_FALSE (*endedDuringCallback);
    // Once the callback has returned, the request has ended and is no longer pending.
    EXPECT_TRUE (request->hasEnded());
    EXPECT_FALSE (request->isPending());
}

TEST (CloudTransport, ABodyCutShortOrGivenUpForItsSlownessIsAFailedRequest)
{
    // What a list reply of one file looks like; any part of it would read as some document.
    const std::string whole = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FILELIST>\n  <FILE ID=\"7\" FileName=\"Gala\""
                              " FileNotes=\"Opening night\" UserName=\"Jo\" DeviceID=\"dev-1\" Date=\"5/3/2022\"/>\n</FILELIST>\n";

    struct Case { const char* name; int cutAfterBytes; int bytesPerSecond; bool sendLength; };
    // An early close, whether halfway or before any body byte, must fail. So must a body arriving
    // at one byte a second, which outlasts the 1000 ms timeout with or without an announced
    // length. None of these may return the part that arrived.
    const Case cases[] = {
        { "closed halfway through the announced length", (int) whole.size() / 2, 0, true },
        { "closed before the first byte of the announced length", 0, 0, true },
        { "a byte a second with the length announced, until the transfer gives up", -1, 1, true },
        { "a byte a second until the transfer gives up, no length announced", -1, 1, false },
    };

    auto& server = CloudTestServer::shared();

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CloudTestServer::Reply reply;
        reply.body = whole;
        reply.cutAfterBytes = c.cutAfterBytes;
        reply.bytesPerSecond = c.bytesPerSecond;
        reply.sendLength = c.sendLength;
        server.setHandler (answerWith (reply));

        EXPECT_EQ (getText (CLOUD_ENDPOINT_URL() + "?a=list&ftp=1"), ERROR_MARKER);
    }

    // The same reply, whole, with or without its length.
    for (bool sendLength : { true, false })
    {
        CloudTestServer::Reply reply;
        reply.body = whole;
        reply.sendLength = sendLength;
        server.setHandler (answerWith (reply));
        EXPECT_EQ (getText (CLOUD_ENDPOINT_URL() + "?a=list&ftp=1"), juce::String (whole));
    }
}
