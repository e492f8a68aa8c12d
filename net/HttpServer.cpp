/*
 * Runs the web remote's HTTP server on one thread. run opens a non-blocking listener, and
 * serveConnections accepts one connection at a time, servicing the WebSocket clients between
 * accepts. serveConnection reads and parses a head and then either finishes a WebSocket handshake,
 * which hands the socket over to webSocketClients, or answers with a file, an active page, a
 * redirect or a not-found page. The message thread calls stop and sendToWebSocket, which share
 * webSocketClients and currentClient with the server thread under clientsLock. The status line
 * prefix and the Cache-Control line live in one process-wide store, and every constructor resets
 * it.
 */
#include "HttpServer.h"

#include "HttpRequest.h"
#include "HttpResponses.h"
#include "HttpServerHandle.h"
#include "HttpServerTables.h"
#include "RequestHeadBuffer.h"
#include "RequestPath.h"
#include "WebSocketFrame.h"
#include "WebSocketHandshake.h"
#include "WebSocketText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <thread>

namespace
{
    // Backlog of pending connections passed to listenOn.
    constexpr int listenQueue = 50;
    // Listen attempts that may fail in a row before run gives up; a successful listen resets the
    // count.
    constexpr int maxListenFailures = 10;

    /** The two settings held once for the whole process and shared by every server. Written
        on the message thread while no server thread runs; the lock only keeps a stray reader
        from seeing a half-written text.
    */
    struct ProcessWideSettings
    {
        juce::CriticalSection lock;
        std::string statusLinePrefix { HttpTexts::defaultStatusLinePrefix };
        std::string cacheControlHeader { HttpTexts::defaultCacheControlHeader };
    };

    ProcessWideSettings& processWideSettings()
    {
        // A function-local static is built on first use, so the order in which files are
        // initialized does not matter, and C++ makes that construction thread-safe.
        static ProcessWideSettings settings;
        return settings;
    }

    std::string statusLinePrefix()
    {
        auto& settings = processWideSettings();
        const juce::ScopedLock sl (settings.lock);
        // A copy is returned so the text stays valid once the lock is released.
        return settings.statusLinePrefix;
    }

    std::string cacheControlHeader()
    {
        auto& settings = processWideSettings();
        const juce::ScopedLock sl (settings.lock);
        return settings.cacheControlHeader;
    }

    std::string realPathOf (const std::string& path)
    {
        // realpath resolves links, "." and ".."; it fails for a path that does not exist, which
        // gives the empty string that callers refuse.
        char resolved[PATH_MAX];
        return ::realpath (path.c_str(), resolved) != nullptr ? std::string (resolved) : std::string();
    }

    /** Opens a regular file that lies under the root once links are resolved; -1 otherwise.
        Opening without waiting keeps a FIFO from holding the server thread.
    */
    int openFileUnderRoot (const std::string& root, const std::string& fullPath)
    {
        const auto realRoot = realPathOf (root);
        const auto realFile = realPathOf (fullPath);

        if (realRoot.empty() || realFile.empty())
            return -1;

        // The trailing slash keeps a sibling such as "/srv/webx" from passing for the root
        // "/srv/web"; a root of "/" already ends in one.
        const auto prefix = realRoot == "/" ? realRoot : realRoot + "/";

        if (realFile.compare (0, prefix.size(), prefix) != 0)
            return -1;

        // O_CLOEXEC keeps the descriptor from being inherited by any program started with exec.
        const int fd = ::open (fullPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

        if (fd < 0)
            return -1;

        struct stat info {};

        // Directories, devices and FIFOs are refused by what the opened descriptor is, not by its
        // name.
        if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
        {
            ::close (fd);
            return -1;
        }

        return fd;
    }

    std::optional<std::string> readFileUnderRoot (const std::string& root, const std::string& fullPath)
    {
        const int fd = openFileUnderRoot (root, fullPath);

        if (fd < 0)
            return std::nullopt;

        std::string contents;
        // The file is gathered whole in memory, because the head has to state its length before
        // any of the body is sent.
        char buffer[65536];

        for (;;)
        {
            // read returns 0 at end of file; EINTR only means a signal broke into the call, so it
            // is retried, while any other error throws away what was read.
            const ssize_t count = ::read (fd, buffer, sizeof (buffer));

            if (count > 0)
            {
                contents.append (buffer, (size_t) count);
                continue;
            }

            if (count < 0 && errno == EINTR)
                continue;

            ::close (fd);

            if (count < 0)
                return std::nullopt;

            return contents;
        }
    }
}

//==============================================================================
HttpServer::HttpServer (unsigned int portToUse, const juce::String& rootFolder)
    : rootDirectory (rootFolder.toStdString()),
      serverHeader (HttpTexts::defaultServerHeader),
      port (portToUse)
{
    // "web" becomes "web/" and an empty folder becomes "/", so the root can be joined directly
    // with a directory part.
    if (rootDirectory.empty() || rootDirectory.back() != '/')
        rootDirectory += '/';

    // Every constructor resets the shared settings, so setHttpVersion and setCacheControl take
    // lasting effect only when called after the last server has been constructed.
    auto& settings = processWideSettings();
    const juce::ScopedLock sl (settings.lock);
    settings.statusLinePrefix = std::string (HttpTexts::defaultStatusLinePrefix);
    settings.cacheControlHeader = std::string (HttpTexts::defaultCacheControlHeader);
}

HttpServer::~HttpServer()
{
    stop();
}

void HttpServer::setHttpVersion (const juce::String& version)
{
    auto& settings = processWideSettings();
    const juce::ScopedLock sl (settings.lock);

    if (version == "1.0")
        settings.statusLinePrefix = "HTTP/1.0 ";
    else if (version == "1.1")
        settings.statusLinePrefix = "HTTP/1.1 ";
}

void HttpServer::setCacheControl (const juce::String& headerLine)
{
    auto& settings = processWideSettings();
    const juce::ScopedLock sl (settings.lock);
    settings.cacheControlHeader = headerLine.toStdString();
}

void HttpServer::appendServerName (const juce::String& text)
{
    serverHeader += text.toStdString();
}

void HttpServer::threadEntry (HttpServerHandle* handle)
{
    // A null handle ends the thread at once.
    if (handle == nullptr)
        return;

    auto& server = handle->getServer();

    // Nothing that goes wrong while serving may end the program, nor the web remote.
    for (;;)
    {
        try
        {
            // run returns normally after a stop or after too many failed listens, and the thread
            // then ends.
            server.run();
            return;
        }
        catch (const std::exception& e)
        {
            // reportSafely is used inside the handlers, so an exception thrown by onError cannot
            // escape the thread.
            server.reportSafely (std::string (HttpTexts::errorPrefix) + e.what());
        }
        catch (...)
        {
            server.reportSafely (std::string (HttpTexts::errorPrefix) + "unknown failure");
        }

        // Unless stop has been called, run is entered again, with errorCount and the WebSocket
        // list kept from the failed pass.
        if (server.stopRequested)
            return;

        // A failure that comes back at once must not spin this thread.
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}

int HttpServer::getNumWebSocketClients() const
{
    const juce::ScopedLock sl (clientsLock);
    return (int) webSocketClients.size();
}

bool HttpServer::isServingConnection() const
{
    const juce::ScopedLock sl (clientsLock);
    return currentClient != nullptr;
}

void HttpServer::report (const std::string& message)
{
    // Without an onError callback, reports are dropped.
    if (onError)
        onError (juce::String::fromUTF8 (message.data(), (int) message.size()));
}

void HttpServer::reportSafely (const std::string& message) noexcept
{
    try
    {
        report (message);
    }
    catch (...)
    {
    }
}

//==============================================================================
void HttpServer::run()
{
    // stop sets stopRequested before it clears running; checking stopRequested after setting
    // running means a stop made before this line still ends the loop.
    running = true;

    // A stop that came before this thread got going must still win.
    if (stopRequested)
        running = false;

    while (running)
    {
        std::unique_ptr<NL::Socket> listener;

        try
        {
            // A failed listen is retried at once; errorCount is only reset after a success, so ten
            // failures in a row end run.
            listener = NL::Socket::listenOn (port, listenQueue);
            // Non-blocking, so accept can come back without a connection and the loop keeps
            // servicing WebSocket clients and noticing a stop.
            listener->blocking (false);
        }
        catch (const NL::Exception& e)
        {
            report (std::string (HttpTexts::errorPrefix) + e.msg());

            if (++errorCount >= maxListenFailures)
            {
                running = false;
                report (std::string (HttpTexts::tooManyErrors));
                break;
            }

            report (std::string (HttpTexts::restarting));
            continue;
        }

        errorCount = 0;

        // With port 0 the system picked a free port; storing it lets getPort and redirects use the
        // real one.
        if (port == 0)
            port = listener->getLocalPort();

        // Also when a failure leaves through here (see threadEntry).
        struct ListeningFlag
        {
            std::atomic<bool>& flag;
            explicit ListeningFlag (std::atomic<bool>& f) : flag (f) { flag = true; }
            ~ListeningFlag() { flag = false; }
        };

        // listening is true exactly while serveConnections runs, including when it leaves by an
        // exception.
        const ListeningFlag listeningFlag (listening);
        serveConnections (*listener);
        // Reached once running has been cleared, which also ends the outer loop.
        listener->close();
    }
}

void HttpServer::serveConnections (NL::Socket& listener)
{
    while (running)
    {
        std::unique_ptr<NL::Socket> connection;

        try
        {
            // A failed accept is reported and the loop goes on; it does not count toward
            // maxListenFailures.
            connection = listener.accept();
        }
        catch (const NL::Exception& e)
        {
            report (std::string (HttpTexts::errorPrefix) + e.msg());
        }

        if (connection != nullptr)
        {
            // Set before serving, so a client that stops taking data holds the thread for about
            // one window.
            connection->setSendProgressLimit (answerProgressWindowMs, answerProgressBytes);
            serveConnection (std::move (connection));
        }

        // The clients are serviced after every accept attempt, whether or not it brought a
        // connection; the 1 ms sleep stops the idle loop from spinning and bounds how long a stop
        // waits.
        serviceWebSocketClients();
        std::this_thread::sleep_until (std::chrono::steady_clock::now() + std::chrono::milliseconds (1));
    }
}

void HttpServer::serveConnection (std::unique_ptr<NL::Socket> connection)
{
    {
        const juce::ScopedLock sl (clientsLock);

        // Checked under the lock that stop takes: either stop sees currentClient and shuts it
        // down, or this sees stopRequested and drops the connection unserved.
        if (stopRequested)
            return;

        currentClient = connection.get();
    }

    // However this function ends, stop() loses its way to the connection (under the lock)
    // before the connection is closed: once closed, its descriptor number may at once belong
    // to another file of the program, which stop() must never shut down.
    struct ConnectionEnd
    {
        HttpServer& server;
        std::unique_ptr<NL::Socket>& connection;

        ~ConnectionEnd()
        {
            {
                const juce::ScopedLock sl (server.clientsLock);

                // After a handshake has been listed, connection is null and currentClient was
                // already cleared, so nothing here touches the socket the list now owns.
                if (server.currentClient == connection.get())
                    server.currentClient = nullptr;
            }

            if (connection != nullptr)
            {
                connection->discardPendingInput();
                connection->close();
            }
        }
    };

    const ConnectionEnd end { *this, connection };

    try
    {
        connection->blocking (true);

        if (const auto head = readRequestHead (*connection))
        {
            const auto request = parseRequest (*head);
            // Kept in a member for redirect, which builds its Location from the most recent
            // request's host, answerable or not.
            host = request.host;

            if (isAnswerable (request))
                handleRequest (connection, request);
        }
    }
    catch (const std::exception& e)
    {
        report (std::string (HttpTexts::errorPrefix) + e.what());
    }
    catch (...)
    {
        // An active page's producer may throw anything; it costs only this connection.
        report (std::string (HttpTexts::errorPrefix) + "unknown failure");
    }
}

std::optional<std::string> HttpServer::readRequestHead (NL::Socket& connection)
{
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole head, so a client that sends a byte at a time still runs out
    // after headTimeoutMs.
    const auto deadline = Clock::now() + std::chrono::milliseconds (headTimeoutMs);

    RequestHeadBuffer head;
    char buffer[RequestHeadBuffer::maxHeadBytes];

    while (head.getState() == RequestHeadBuffer::State::needMore)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now()).count();

        if (left <= 0 || ! connection.waitUntilReadable ((int) left))
            return std::nullopt;

        // Reading no more than the space left keeps the head within maxHeadBytes; any final state
        // other than complete is refused below.
        const int count = connection.read (buffer, head.getSpaceLeft());

        // A count of 0 means the peer closed; a negative count is ignored and the loop waits again
        // until the deadline.
        if (count == 0)
            return std::nullopt;

        if (count > 0)
            head.append (buffer, (size_t) count);
    }

    if (head.getState() != RequestHeadBuffer::State::complete)
        return std::nullopt;

    return head.getText();
}

void HttpServer::handleRequest (std::unique_ptr<NL::Socket>& connection, const HttpRequest& request)
{
    // Any request that carries a WebSocket key is taken as an upgrade, whatever its path.
    if (! request.webSocketKey.empty())
        completeHandshake (connection, request.webSocketKey);
    else
        answerFile (*connection, request);
}

void HttpServer::completeHandshake (std::unique_ptr<NL::Socket>& connection, const std::string& key)
{
    // Built before the lock is taken, so the lock is held only while the client is listed.
    const auto reply = WebSocketHandshake::makeReply (key);
    const auto peerAddress = connection->getPeerAddress();

    {
        const juce::ScopedLock sl (clientsLock);

        // A handshake that finishes while stop() is at work is closed, not listed.
        if (stopRequested)
            return;

        // Listed with its answer, which goes out first without waiting: every push from now on
        // reaches this browser, behind the answer.
        if (! webSocketClients.isFullFor (peerAddress))
        {
            // Cleared in the same locked step as the listing, so stop can never shut down through
            // currentClient a socket the list now owns.
            if (currentClient == connection.get())
                currentClient = nullptr;

            webSocketClients.append (std::move (connection), key, reply);
            return;
        }
    }

    // The refusal is sent without the lock, which pushes need.
    sendAnswer (*connection, std::string (HttpTexts::statusServiceUnavailable), "htm", {});
}

void HttpServer::answerFile (NL::Socket& connection, const HttpRequest& request)
{
    auto target = RequestPath::split (request.path);

    // A ".." segment is answered not-found before the file system is touched.
    if (target.hasParentSegment)
    {
        sendNotFound (connection, target.directoryPart, target.fileName);
        return;
    }

    // An empty file name asks for a folder: the first default document that opens is served;
    // otherwise the name stays empty and a not-found follows.
    if (target.fileName.empty())
        target.fileName = findDefaultDocument (target.directoryPart);

    const auto extension = RequestPath::extensionOf (target.fileName);

    // A last segment without an extension is taken as a folder, so "docs/readme" is redirected to
    // "docs/readme/".
    if (! target.fileName.empty() && extension.empty())
    {
        redirect (connection, target.directoryPart + target.fileName + "/");
        return;
    }

    // Joined as text: the request never names a path the root does not begin.
    const auto fullPath = rootDirectory + target.directoryPart + target.fileName;
    // readFileUnderRoot checks the resolved path again, so a link that leads out of the root ends
    // in not-found.
    const auto contents = target.fileName.empty() ? std::nullopt : readFileUnderRoot (rootDirectory, fullPath);

    if (! contents)
    {
        sendNotFound (connection, target.directoryPart, target.fileName);
        return;
    }

    // An active page also needs an existing file, and it is sent with status 200 whatever its
    // producer returns.
    if (HttpResponses::isActivePage (extension, request.query))
        sendAnswer (connection, std::string (HttpTexts::statusOk), extension,
                    processActivePage (*contents, extension, request.query, fullPath));
    else
        sendAnswer (connection, std::string (HttpTexts::statusOk), extension, *contents);
}

std::string HttpServer::findDefaultDocument (const std::string& directoryPart) const
{
    for (auto name : DEFAULT_DOCUMENTS)
    {
        // The default documents go through the same root and regular-file checks as a served file,
        // so a link out of the root or a folder is passed over.
        const int fd = openFileUnderRoot (rootDirectory, rootDirectory + directoryPart + std::string (name));

        if (fd >= 0)
        {
            ::close (fd);
            return std::string (name);
        }
    }

    return {};
}

std::string HttpServer::processActivePage (const std::string& pageText, const std::string& extension,
                                           const std::string& query, const std::string& fullPath)
{
    // A query makes any file active, including ".pl" files, which then go to onActivePage instead
    // of perl; without a callback the fixed error text goes out with status 200.
    if (extension == "asp" || ! query.empty())
    {
        if (! onActivePage)
            return std::string (HttpTexts::activePageError);

        return onActivePage (juce::String::fromUTF8 (pageText.data(), (int) pageText.size()),
                             juce::String::fromUTF8 (query.data(), (int) query.size()))
                   .toStdString();
    }

    if (extension == "pl")
    {
        // The runner is handed a test that turns true once running has been cleared, that is,
        // after stop.
        const auto output = PerlPageRunner::run (fullPath, perlLimits, [this] { return ! running.load(); });
        return output ? *output : std::string (HttpTexts::perlPageError);
    }

    return std::string (HttpTexts::activePageError);
}

void HttpServer::redirect (NL::Socket& connection, const std::string& location)
{
    // The prefix is read through the lock for each answer, so it is whatever the shared setting
    // holds when the answer is sent.
    const auto answer = HttpResponses::makeRedirect (statusLinePrefix(), host, port, location, serverHeader);
    connection.send (answer.data(), answer.size());
}

void HttpServer::sendNotFound (NL::Socket& connection, const std::string& directoryPart, const std::string& fileName)
{
    sendAnswer (connection, std::string (HttpTexts::statusNotFound), "htm",
                HttpResponses::makeNotFoundPage (directoryPart, fileName, serverHeader));
}

void HttpServer::sendAnswer (NL::Socket& connection, const std::string& status, const std::string& extension,
                             const std::string& body)
{
    const auto head = HttpResponses::makeHead (statusLinePrefix(), status, extension, body.size(),
                                               serverHeader, cacheControlHeader());
    // The head and the body go out as two sends; a send that fails leaves through
    // serveConnection's handlers, which report it.
    connection.send (head.data(), head.size());
    connection.send (body.data(), body.size());
}

//==============================================================================
void HttpServer::stop()
{
    // stopRequested is set before running is cleared; run's start-up check depends on this order.
    stopRequested = true;
    running = false;

    const juce::ScopedLock sl (clientsLock);
    webSocketClients.closeAll();

    if (currentClient != nullptr)
    {
        // Shut down, not closed: the server thread still owns the socket and closes it, while the
        // shutdown makes its blocking read or send return.
        currentClient->shutdownBoth();
        currentClient = nullptr;
    }
}

void HttpServer::sendToWebSocket (const juce::String& message, const juce::String& key)
{
    const auto keyText = key.toStdString();

    // An empty message asks for the matching clients to be closed, not for a push.
    if (message.isEmpty())
    {
        const juce::ScopedLock sl (clientsLock);
        webSocketClients.closeMatching (keyText);
        return;
    }

    // Built once, before the lock, and sent to each client as it is.
    const auto frame = makeWebSocketFrame (webSocketTextOf (message));

    const juce::ScopedLock sl (clientsLock);
    webSocketClients.push (frame, keyText);
}

void HttpServer::sendToWebSocket (const juce::StringArray& messages, const juce::String& key)
{
    std::string frames;

    for (auto& message : messages)
        if (message.isNotEmpty())
            frames += makeWebSocketFrame (webSocketTextOf (message));

    if (frames.empty())
        return;

    const juce::ScopedLock sl (clientsLock);
    webSocketClients.push (frames, key.toStdString());
}

void HttpServer::serviceWebSocketClients()
{
    // Every pass would poll each client a thousand times a second; a closed page can wait,
    // and a ping is answered well within any client's patience.
    constexpr auto hangUpCheckInterval = std::chrono::milliseconds (250);
    constexpr auto inputCheckInterval = std::chrono::milliseconds (10);
    const auto now = std::chrono::steady_clock::now();
    const juce::ScopedLock sl (clientsLock);

    // Input is read at most every 10 ms and hang-ups are checked every 250 ms, while queued data
    // is flushed on every pass.
    if (now - lastInputCheck >= inputCheckInterval)
    {
        lastInputCheck = now;
        webSocketClients.readClients (now);
    }

    // Reading comes before flushing, so anything queued while reading can go out in the same pass.
    if (webSocketClients.hasQueuedData())
        webSocketClients.flush();

    if (now - lastHangUpCheck >= hangUpCheckInterval)
    {
        lastHangUpCheck = now;
        webSocketClients.dropHungUp();
    }
}
