#pragma once

#include "NLSocket.h"
#include "WebSocketInput.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

/** The upgraded WebSocket connections of the web server, in the order of their handshakes,
    and the pushing of frames to them.

    A push never waits for a peer: each connection takes what its socket takes at once, and the
    rest of the frame waits in that connection's own queue, which later pushes and flush() send
    on. A connection whose send fails, or that has taken no byte for stallLimit while data was
    waiting for it, or whose queue exceeds maxQueuedBytes, is closed and removed, so a vanished
    or frozen browser can neither block the caller nor leak a descriptor.

    What a client sends is read by readClients(), without waiting: a Ping is answered with a
    Pong and a Close with a Close, queued like any frame (so they never split one); after its
    Close a client gets no more pushes and is closed once the answer has gone out. Everything
    else a client sends is dropped.

    The list is bounded, so that no peer on the network can use up the program's descriptors
    (media files and the video pipeline need them too): at most maxClients connections in all,
    and at most maxClientsPerAddress from one address, where a new one replaces the oldest (a
    page that reconnects while its old connection lingers).

    Not locked itself: every call is made under the owning server's clientsLock.
*/
class WebSocketClientList
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::milliseconds stallLimit { 100 };
    static constexpr size_t maxQueuedBytes = 4 * 1024 * 1024;
    static constexpr size_t defaultMaxClients = 256;
    static constexpr size_t defaultMaxClientsPerAddress = 64;

    explicit WebSocketClientList (size_t clientLimit = defaultMaxClients,
                                  size_t perAddressLimit = defaultMaxClientsPerAddress) noexcept
        : maxClients (clientLimit), maxClientsPerAddress (perAddressLimit)
    {
    }

    ~WebSocketClientList();

    /** Lists a connection whose handshake has been read; the list owns the socket from now on.
        firstBytes (the handshake's answer) go out before any frame pushed after this call, queued
        like a frame when the socket does not take them at once; when sending them fails, the
        connection is closed and not listed, which leaves the caller nothing to do. When the
        peer's address already has maxClientsPerAddress entries, its oldest is closed and removed.
    */
    void append (std::unique_ptr<NL::Socket> socket, const std::string& key, const std::string& firstBytes = {},
                 Clock::time_point now = Clock::now());

    /** True when the list holds maxClients and a connection from this address would not take
        the place of one of its own (only an address at its own limit does); the handshake is
        then refused.
    */
    bool isFullFor (const std::string& peerAddress) const;

    /** Sends a frame: to the last entry whose key equals the key, or to every entry in list
        order when none does (the empty key never matches).
    */
    void push (const std::string& frame, const std::string& key, Clock::time_point now = Clock::now());

    /** Closes and removes every entry with the key, or every entry when none has it. */
    void closeMatching (const std::string& key);

    /** Closes and removes every entry. */
    void closeAll();

    /** Sends what waits in the connections' queues and drops the stalled ones. */
    void flush (Clock::time_point now = Clock::now());

    /** Closes and removes the connections whose browsers have closed theirs (a page closed or
        reloaded while nothing is pushed would otherwise keep its descriptor).
    */
    void dropHungUp();

    /** Reads what the clients have sent, without waiting, and answers Ping and Close (see
        above); a client whose connection has ended or failed is closed and removed.
    */
    void readClients (Clock::time_point now = Clock::now());

    bool hasQueuedData() const noexcept;
    size_t size() const noexcept { return clients.size(); }

private:
    struct WebSocketClient
    {
        std::unique_ptr<NL::Socket> socket;
        std::string key;
        std::string peerAddress;
        std::string queued;                 // bytes of frames the socket has not taken yet
        size_t queuedOffset = 0;            // how many bytes of queued have gone out
        Clock::time_point lastProgress {};  // when the socket last took bytes (while queued)
        WebSocketInput input;               // what the client sends; its Close ends the pushes
    };

    /** Sends one frame to one client; false when the client is to be dropped. Never throws. */
    static bool sendToSocketSafely (WebSocketClient& client, const std::string& frame, Clock::time_point now);
    static bool sendQueued (WebSocketClient& client, Clock::time_point now);

    void removeIf (const std::vector<bool>& drop);
    size_t countFrom (const std::string& peerAddress) const;

    const size_t maxClients, maxClientsPerAddress;
    std::vector<WebSocketClient> clients;

    WebSocketClientList (const WebSocketClientList&) = delete;
    WebSocketClientList& operator= (const WebSocketClientList&) = delete;
};
