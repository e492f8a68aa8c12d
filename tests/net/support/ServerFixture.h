#pragma once

#include "net/HttpServerHandle.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

/** A web server on a loopback port of its own (port 0, read back), serving a fresh root folder
    under the test HOME, run on its own thread through its handle, with every report kept.
*/
class ServerFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** Creates the server; configure runs before the thread starts. Waits until it listens
        unless told otherwise.
    */
    void startServer (const std::function<void (HttpServerHandle&)>& configure = {},
                      unsigned int portToUse = 0, bool waitUntilListening = true);

    /** Stops the server and joins its thread (or fails when it does not end within 5 s). */
    void stopServer();

    /** Joins the thread; fails when it does not end within the time. */
    bool joinServerThread (int timeoutMs);

    /** Writes a file under the root (folders made as needed). */
    juce::File writeRootFile (const juce::String& relativePath, const juce::String& text);

    unsigned int port() const { return handle->getServer().getPort(); }
    HttpServer& server() { return handle->getServer(); }

    std::vector<std::string> reports();

    juce::File root;
    std::unique_ptr<HttpServerHandle> handle;
    std::thread thread;

private:
    static void collectReport (const juce::String& message);
};

/** The answer head (up to the blank line) and body. */
struct HttpAnswer
{
    std::string head, body;
    static HttpAnswer split (const std::string& answer);
};
