#pragma once

#include "NLSocket.h"
#include "PerlPageRunner.h"
#include "WebSocketClientList.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class HttpServerHandle;
struct HttpRequest;

/** The small web server of the web remote: serves files from one root folder, hands active
    pages to a callback, and turns WebSocket upgrade requests into push connections.

    One connection at a time, on the server's own thread (run): accept, read the request head,
    answer once, close. A connection that has not sent a whole head ("\r\n\r\n") within
    headTimeoutMs or within 1024 bytes, or whose target or Host value holds a control
    character, is closed without an answer.

    Threads: run (and so parsing, file reading, onActivePage and onError) on the server thread;
    everything else on the message thread, settings and callbacks before the thread starts.
    Failures are NL::Exceptions inside; they reach the application only through onError.
*/
class HttpServer
{
public:
    using ErrorCallback = std::function<void (const juce::String& message)>;
    using ActivePageCallback = std::function<juce::String (const juce::String& pageText, const juce::String& query)>;

    /** A server for the port (0 picks a free one, see getPort) and the root folder (a "/" is
        added when it does not end with one). Resets the process-wide status line prefix and
        Cache-Control line to their defaults. Nothing listens until run.
    */
    HttpServer (unsigned int port, const juce::String& rootFolder);
    ~HttpServer();

    /** "1.0" or "1.1" sets the status line prefix of every server in the process to
        "HTTP/1.0 " or "HTTP/1.1 "; any other text changes nothing. Only while no server runs.
    */
    void setHttpVersion (const juce::String& version);

    /** The whole Cache-Control header line of every server in the process. Only while no
        server runs.
    */
    void setCacheControl (const juce::String& headerLine);

    /** Appends text to the Server header line (initially "Server: Orv HTTPd v. 0.7d"). */
    void appendServerName (const juce::String& text);

    /** Receives every failure report and the restart notices, on the server thread. */
    ErrorCallback onError;

    /** Produces the body of an active page from (the file's text, the query), on the server
        thread.
    */
    ActivePageCallback onActivePage;

    /** The body of the server thread: listens and serves until stop, or until setting up the
        listening socket has failed ten times in a row. Returns at once after a stop.
    */
    void run();

    /** Stops the server from another thread: the loop ends within about a millisecond after
        any answer under way, every WebSocket client is closed and the connection being read is
        cut off. Returns at once; the caller joins the thread.
    */
    void stop();

    /** Pushes a text message to the WebSocket clients, or closes them when the message is
        empty: to (or closing) the last client whose key equals the key, else every client.
        Never waits for a client (see WebSocketClientList). Any thread but the server thread.
    */
    void sendToWebSocket (const juce::String& message, const juce::String& key);

    /** Pushes several text messages, in order, one frame each, as one piece per client: the
        same bytes as pushing them one by one, with one send to each client instead of one a
        message. Empty messages are skipped (they close nothing here). Never waits for a client.
        Any thread but the server thread.
    */
    void sendToWebSocket (const juce::StringArray& messages, const juce::String& key);

    /** The start routine of the server thread: runs the handle's server. Whatever escapes it
        is reported through onError ("*** ERROR: " and what is known of it), and the server
        takes up serving again until it is stopped.
    */
    static void threadEntry (HttpServerHandle* handle);

    /** The port: the one given, or the real one once listening when 0 was given. */
    unsigned int getPort() const noexcept { return port.load(); }

    /** True while the listening socket is up. */
    bool isListening() const noexcept { return listening.load(); }

    /** How many WebSocket clients are listed now. */
    int getNumWebSocketClients() const;

    /** True while a connection is being read or answered. */
    bool isServingConnection() const;

    /** The head, answer and perl limits; tests shorten them. Only before run. An answer is
        given up (and reported like any failed send) when its client has taken less than
        answerProgressBytes, or the rest of the answer, in any answerProgressWindowMs; taken is
        what the client's end has acknowledged, not what waits in this end's kernel buffer. A
        slow phone is served, while a client that stopped reading, vanished or takes a trickle
        never holds the server from everyone else for much longer than one window.
    */
    int headTimeoutMs = 2000;
    int answerProgressWindowMs = 10000;
    static constexpr size_t answerProgressBytes = 64 * 1024;
    PerlPageRunner::Limits perlLimits;

private:
    void serveConnections (NL::Socket& listener);
    void serveConnection (std::unique_ptr<NL::Socket> connection);
    std::optional<std::string> readRequestHead (NL::Socket& connection);
    void handleRequest (std::unique_ptr<NL::Socket>& connection, const HttpRequest& request);
    void completeHandshake (std::unique_ptr<NL::Socket>& connection, const std::string& key);
    void answerFile (NL::Socket& connection, const HttpRequest& request);
    void redirect (NL::Socket& connection, const std::string& location);
    void sendNotFound (NL::Socket& connection, const std::string& directoryPart, const std::string& fileName);
    void sendAnswer (NL::Socket& connection, const std::string& status, const std::string& extension, const std::string& body);
    std::string processActivePage (const std::string& pageText, const std::string& extension,
                                   const std::string& query, const std::string& fullPath);
    std::string findDefaultDocument (const std::string& directoryPart) const;
    /** Each pass of the server loop: sends what waits for the WebSocket clients and, a few
        times a second, lets go of those whose browsers have closed. Server thread.
    */
    void serviceWebSocketClients();
    void report (const std::string& message);
    void reportSafely (const std::string& message) noexcept;

    /** The connection being read or answered; owned by the server thread, which clears this
        under clientsLock before it closes the connection; stop() cuts it off through here.
    */
    NL::Socket* currentClient = nullptr;

    std::chrono::steady_clock::time_point lastHangUpCheck {};   // server thread only
    std::chrono::steady_clock::time_point lastInputCheck {};    // server thread only
    int errorCount = 0;
    std::string rootDirectory;
    std::string host;
    std::string serverHeader;
    std::atomic<unsigned int> port;
    std::atomic<bool> running { false };

    /** Set once by stop(); a stopped server never runs again, even when stop() came before
        the thread had started.
    */
    std::atomic<bool> stopRequested { false };
    std::atomic<bool> listening { false };

    WebSocketClientList webSocketClients;

    /** Guards webSocketClients and currentClient. Taken by the server thread to set and clear
        currentClient, to list a client with its handshake's answer (sent without waiting),
        and to read the clients and flush their queues; by stop() and sendToWebSocket()
        (message thread) for their whole work on the list and on currentClient. Never held
        while waiting on a socket: under it, sockets are only read and sent to without waiting
        (what a client does not take at once waits in its queue). Never held while a callback
        runs; no other lock is taken while it is held.
    */
    juce::CriticalSection clientsLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HttpServer)
};
