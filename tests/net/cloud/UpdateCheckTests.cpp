/*
 * Checks the update check in two ways: evaluateReply is fed reply texts directly, and
 * AsyncCheckUpdate is run against the shared CloudTestServer, whose handler is swapped for each
 * case. Every case expects a status and message, where 2 is up to date, 1 is an update available
 * and 0 is an unreachable service. The service tests also check the request line sent, that
 * exactly one request and one report come per check, and that silent, cut-off or too-slow replies
 * end as no reply.
 */
#include "net/cloud/AsyncCheckUpdate.h"
#include "net/cloud/CloudTexts.h"
#include "tests/support/net/CloudTestServer.h"
#include "tests/support/core/TestHome.h"

#include <gtest/gtest.h>

using velmora::test::CloudTestServer;
using velmora::test::runUntil;

TEST (UpdateCheck, ComparesTheReplyWithTheProgramsVersion)
{
    // The up-to-date message repeats the version from the reply, not the program's own (see
    // "0.9.9").
    struct Case { juce::String reply; int status; juce::String message; };
    const Case cases[] = {
        { "1.0.0", 2, "You're up to date.\nVersion: 1.0.0" },
        { "1.0.0\r\n", 2, "You're up to date.\nVersion: 1.0.0" },
        { "0.9.9", 2, "You're up to date.\nVersion: 0.9.9" },
        { "1.0.1", 1, "A new update is available (version: 1.0.1)." },
        { "1.2", 1, "A new update is available (version: 1.2)." },
        { "1.0.10", 1, "A new update is available (version: 1.0.10)." },
        { "", 0, CloudTexts::updateServiceUnreachable },
        { "<html>Not found</html>", 0, CloudTexts::updateServiceUnreachable },
        { "1..2", 0, CloudTexts::updateServiceUnreachable },
        { "v2", 0, CloudTexts::updateServiceUnreachable },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.reply);
        // Starts at -1 so that a call that never sets the status fails the comparison.
        int status = -1;
        juce::String message;
        AsyncCheckUpdate::evaluateReply (c.reply, status, message);
        EXPECT_EQ (status, c.status);
        EXPECT_EQ (message, c.message);
    }
}

class UpdateCheckService : public ::testing::Test {};

TEST_F (UpdateCheckService, AsksForTheProductsVersionAndReportsOnTheMessageThread)
{
    struct Case { int status; std::string body; int expectedStatus; juce::String message; };
    const Case cases[] = {
        { 200, "1.2", 1, "A new update is available (version: 1.2)." },
        { 200, "1.0.0", 2, "You're up to date.\nVersion: 1.0.0" },
        { 404, "<html>Not found</html>", 0, CloudTexts::updateServiceUnreachable },
        { 200, "", 0, CloudTexts::updateServiceUnreachable },
        { 200, "1.2" + std::string (2000, ' '), 0, CloudTexts::updateServiceUnreachable },   // longer than a version
    };

    auto& server = CloudTestServer::shared();

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.body);
        // Clears earlier requests so that requestCount and requests()[0] refer to this case only.
        server.reset();
        const auto handling = server.useHandler ([&c] (const CloudTestServer::Request&)
        {
            CloudTestServer::Reply reply;
            reply.status = c.status;
            reply.body = c.body;
            return std::optional<CloudTestServer::Reply> (reply);
        });

        std::vector<std::pair<int, juce::String>> results;
        AsyncCheckUpdate check;
        check.onCheckFinished = [&] (int status, juce::String message) { results.emplace_back (status, message); };
        check.start();

        // Waits up to 10 s for the first report; without one the case stops here.
        ASSERT_TRUE (runUntil ([&] { return ! results.empty(); }, 10000));
        EXPECT_EQ (results[0].first, c.expectedStatus);
        EXPECT_EQ (results[0].second, c.message);
        ASSERT_EQ (server.requestCount(), 1u);
        const auto raw = server.requests()[0].raw;
        // Only the request line (up to the first CRLF) is compared; headers are not checked.
        EXPECT_EQ (raw.substr (0, raw.find ("\r\n")), "GET /verifyversion.asp?PID=QMTL HTTP/1.1");

        // Keeps pumping after the first report so that a late second report would show in results.
        velmora::test::pumpFor (700);
        EXPECT_EQ (results.size(), 1u);   // one report per check
    }
}

namespace
{
    /** One check against the stand-in service answering every request with the reply: its
        report, once it has come (nothing when none came in time).
    */
    std::optional<std::pair<int, juce::String>> checkAgainst (CloudTestServer& server, const CloudTestServer::Reply& reply)
    {
        const auto handling = server.useHandler ([reply] (const CloudTestServer::Request&)
        {
            return std::optional<CloudTestServer::Reply> (reply);
        });

        std::optional<std::pair<int, juce::String>> result;
        AsyncCheckUpdate check;
        check.onCheckFinished = [&] (int status, juce::String message) { result.emplace (status, message); };
        check.start();

        // Allows 10 s beyond the check's own request timeout, so a check that ends through that
        // timeout is still seen; result stays empty if nothing comes.
        runUntil ([&] { return result.has_value(); }, AsyncCheckUpdate::requestTimeoutMs + 10000);
        return result;
    }
}

TEST_F (UpdateCheckService, AServiceThatNeverAnswersEndsTheCheckAsUnreachable)
{
    CloudTestServer::Reply reply;
    reply.neverAnswer = true;

    // Here the report can only come through the check giving up on the silent service.
    const auto result = checkAgainst (CloudTestServer::shared(), reply);
    ASSERT_TRUE (result.has_value());
    EXPECT_EQ (result->first, 0);
    EXPECT_EQ (result->second, CloudTexts::updateServiceUnreachable);
}

TEST_F (UpdateCheckService, AVersionCutShortOrGivenUpForItsSlownessIsNoReply)
{
    // Each part that arrives would read as a version: 1 of 10.2.0 as older, 1.0.0 before its
    // trailing blanks as the same.
    struct Case { const char* name; std::string body; int cutAfterBytes; int bytesPerSecond; };
    // In the second case the 1005-byte body at 40 bytes per second would take about 25 s to
    // arrive.
    const Case cases[] = {
        { "closed after one byte of the announced length", "10.2.0", 1, 0 },
        { "sent too slowly until the transfer gives up", "1.0.0" + std::string (1000, ' '), -1, 40 },
    };

    auto& server = CloudTestServer::shared();

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        server.reset();
        CloudTestServer::Reply reply;
        reply.body = c.body;
        reply.cutAfterBytes = c.cutAfterBytes;
        reply.bytesPerSecond = c.bytesPerSecond;

        const auto result = checkAgainst (server, reply);
        ASSERT_TRUE (result.has_value());
        // A partial or abandoned body must give the no-reply status, not a version comparison.
        EXPECT_EQ (result->first, updateNoReply);
        EXPECT_EQ (result->second, CloudTexts::updateServiceUnreachable);
    }
}
