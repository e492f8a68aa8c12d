/*
 * Runs an HttpServer in a test: each test gets a fresh, empty webroot under the test home, and
 * reports from the server's error callback are collected under a lock, because the server thread
 * writes them while the test reads them. startServer builds the handle, lets the test configure
 * it, starts the server thread and can wait until it listens. stopServer, also called by TearDown,
 * joins that thread with a time limit.
 */
#include "ServerFixture.h"

#include "tests/support/core/TestHome.h"

#include <atomic>

namespace
{
    std::mutex reportsLock;
    // Shared by all tests; SetUp empties it so reports() covers only the current test.
    std::vector<std::string> collected;
}

void ServerFixture::collectReport (const juce::String& message)
{
    const std::lock_guard<std::mutex> lock (reportsLock);
    collected.push_back (message.toStdString());
}

std::vector<std::string> ServerFixture::reports()
{
    const std::lock_guard<std::mutex> lock (reportsLock);
    // Returns a copy, so the caller can read it while the server thread keeps adding.
    return collected;
}

void ServerFixture::SetUp()
{
    {
        const std::lock_guard<std::mutex> lock (reportsLock);
        collected.clear();
    }

    root = velmora::test::getTestHome().getChildFile ("webroot");
    // Deleting first means files from an earlier test never show up in this one.
    root.deleteRecursively();
    ASSERT_TRUE (root.createDirectory());
}

void ServerFixture::TearDown()
{
    if (handle != nullptr)
        stopServer();
}

void ServerFixture::startServer (const std::function<void (HttpServerHandle&)>& configure,
                                 unsigned int portToUse, bool waitUntilListening)
{
    // The root path is passed with a trailing slash.
    handle = std::make_unique<HttpServerHandle> (portToUse, root.getFullPathName() + "/");
    handle->setErrorCallback (&ServerFixture::collectReport);

    if (configure)
        configure (*handle);

    thread = std::thread (&HttpServer::threadEntry, handle.get());

    if (waitUntilListening)
    {
        // A failing ASSERT here only leaves startServer; the caller goes on unless it checks for
        // the failure.
        ASSERT_TRUE (velmora::test::runUntil ([this] { return server().isListening(); }, 5000));
    }
}

void ServerFixture::stopServer()
{
    handle->stop();
    EXPECT_TRUE (joinServerThread (5000)) << "the server thread did not end after stop";
}

bool ServerFixture::joinServerThread (int timeoutMs)
{
    std::atomic<bool> joined { false };
    // std::thread::join has no time limit, so a second thread joins while this one polls the flag.
    std::thread joiner ([this, &joined] { if (thread.joinable()) thread.join(); joined = true; });

    const bool ended = velmora::test::runUntil ([&joined] { return joined.load(); }, timeoutMs);

    // Without a prompt end there is nothing safe left to do but wait.
    joiner.join();
    return ended;
}

juce::File ServerFixture::writeRootFile (const juce::String& relativePath, const juce::String& text)
{
    auto file = root.getChildFile (relativePath);
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text, false, false, nullptr);
    return file;
}

HttpAnswer HttpAnswer::split (const std::string& answer)
{
    const auto blank = answer.find ("\r\n\r\n");

    if (blank == std::string::npos)
        return { answer, {} };

    // The head keeps the blank line itself (blank + 4); without one the whole answer is the head
    // and the body is empty.
    return { answer.substr (0, blank + 4), answer.substr (blank + 4) };
}
