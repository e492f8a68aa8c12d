/*
 * Keeps the upgraded connections in a vector in handshake order and decides, call by call, which
 * of them to drop. Every send goes through sendToSocketSafely, which writes at once what the
 * socket takes and queues the rest, and sendQueued drains that queue and judges stalls and queue
 * size. push, flush, readClients and dropHungUp each mark clients in a drop vector as long as the
 * list and only then call removeIf, which closes the marked ones and compacts the rest in order,
 * so indices stay valid during a pass. Every removal closes the socket the list owns.
 */
#include "WebSocketClientList.h"

#include <algorithm>

// The list owns the sockets, so they are closed here rather than left to the unique_ptrs.
WebSocketClientList::~WebSocketClientList()
{
    closeAll();
}

void WebSocketClientList::append (std::unique_ptr<NL::Socket> socket, const std::string& key,
                                  const std::string& firstBytes, Clock::time_point now)
{
    WebSocketClient client;
    // Read before the move below, which empties the parameter.
    client.peerAddress = socket->getPeerAddress();
    client.socket = std::move (socket);
    client.key = key;

    // The answer goes out before any eviction, so a failed handshake leaves an older connection
    // from the same address in place.
    if (! firstBytes.empty() && ! sendToSocketSafely (client, firstBytes, now))
    {
        client.socket->close();
        return;
    }

    // With the default limit of 64 and 64 entries from this address, the first of them in list
    // order (the oldest handshake) is closed and the new one goes to the end, leaving 64.
    if (countFrom (client.peerAddress) >= maxClientsPerAddress)
    {
        const auto oldest = std::find_if (clients.begin(), clients.end(),
                                          [&] (const WebSocketClient& c) { return c.peerAddress == client.peerAddress; });
        if (oldest != clients.end())
        {
            oldest->socket->close();
            clients.erase (oldest);
        }
    }

    clients.push_back (std::move (client));
}

bool WebSocketClientList::isFullFor (const std::string& peerAddress) const
{
    // With 256 entries and an address already holding its 64, this is false, because append will
    // replace one of that address's own.
    return clients.size() >= maxClients && countFrom (peerAddress) < maxClientsPerAddress;
}

size_t WebSocketClientList::countFrom (const std::string& peerAddress) const
{
    return (size_t) std::count_if (clients.begin(), clients.end(),
                                   [&] (const WebSocketClient& c) { return c.peerAddress == peerAddress; });
}

bool WebSocketClientList::sendQueued (WebSocketClient& client, Clock::time_point now)
{
    // queuedOffset marks how far queued has gone out, so a partial send does not shift the string.
    const size_t waiting = client.queued.size() - client.queuedOffset;
    const size_t sent = client.socket->sendAvailable (client.queued.data() + client.queuedOffset, waiting);

    if (sent > 0)
        client.lastProgress = now;

    client.queuedOffset += sent;

    if (client.queuedOffset == client.queued.size())
    {
        client.queued.clear();
        client.queuedOffset = 0;
        return true;
    }

    // Kept while the socket took a byte within the last 100 ms and at most 4 MiB still wait;
    // otherwise the caller drops the client.
    return now - client.lastProgress < stallLimit
        && client.queued.size() - client.queuedOffset <= maxQueuedBytes;
}

bool WebSocketClientList::sendToSocketSafely (WebSocketClient& client, const std::string& frame, Clock::time_point now)
{
    try
    {
        // An empty queue lets the frame go straight to the socket; only its unsent tail is kept.
        if (client.queued.empty())
        {
            const size_t sent = client.socket->sendAvailable (frame.data(), frame.size());

            if (sent == frame.size())
                return true;

            // For a 1000-byte frame of which 600 went out, the last 400 bytes wait, and the stall
            // clock starts now.
            client.queued.assign (frame, sent, std::string::npos);
            client.queuedOffset = 0;
            client.lastProgress = now;
            return true;
        }

        // Frames must not interleave: a new one goes behind what is still waiting.
        if (client.queuedOffset > 0)
        {
            // Compacting before appending keeps already sent bytes from piling up in front of the
            // queue.
            client.queued.erase (0, client.queuedOffset);
            client.queuedOffset = 0;
        }

        client.queued += frame;
        return sendQueued (client, now);
    }
    catch (const NL::Exception&)
    {
        // Any socket error makes the caller drop the client.
        return false;
    }
}

void WebSocketClientList::push (const std::string& frame, const std::string& key, Clock::time_point now)
{
    int match = -1;

    // Searched from the end, so of several entries with the key the newest handshake gets the
    // frame.
    if (! key.empty())
        for (int i = (int) clients.size(); --i >= 0;)
            if (clients[(size_t) i].key == key)
            {
                match = i;
                break;
            }

    // Drops are collected and applied after the loop, so the indices used by sendTo stay valid.
    std::vector<bool> drop (clients.size(), false);

    // A client that has sent its Close gets nothing more but the answer to it.
    const auto sendTo = [&] (size_t i)
    {
        if (! clients[i].input.hasReceivedClose())
            drop[i] = ! sendToSocketSafely (clients[i], frame, now);
    };

    if (match >= 0)
    {
        sendTo ((size_t) match);
    }
    else
    {
        for (size_t i = 0; i < clients.size(); ++i)
            sendTo (i);
    }

    // Closes and removes each client whose send failed or stalled.
    removeIf (drop);
}

void WebSocketClientList::closeMatching (const std::string& key)
{
    // The empty key matches no entry, so closeMatching with it closes everything.
    bool anyMatch = false;

    for (auto& client : clients)
        anyMatch = anyMatch || (! key.empty() && client.key == key);

    if (! anyMatch)
    {
        closeAll();
        return;
    }

    std::vector<bool> drop;

    for (auto& client : clients)
        drop.push_back (client.key == key);

    removeIf (drop);
}

void WebSocketClientList::closeAll()
{
    // Closes every socket without discarding input first, as removeIf does.
    for (auto& client : clients)
        client.socket->close();

    clients.clear();
}

void WebSocketClientList::flush (Clock::time_point now)
{
    std::vector<bool> drop (clients.size(), false);

    for (size_t i = 0; i < clients.size(); ++i)
    {
        auto& client = clients[i];

        // Clients with nothing waiting are not touched, so their stall clock is not checked here.
        if (client.queued.empty())
            continue;

        try
        {
            // Once the answer to its Close has gone out, the client is done.
            drop[i] = ! sendQueued (client, now)
                      || (client.input.hasReceivedClose() && client.queued.empty());
        }
        catch (const NL::Exception&)
        {
            drop[i] = true;
        }
    }

    removeIf (drop);
}

void WebSocketClientList::readClients (Clock::time_point now)
{
    // Bounded per client and call, so that one that floods the server never holds its thread.
    constexpr int maxReadsPerClient = 16;
    // Each entry decides only its own client, so one client's failure does not affect the others'
    // reads.
    std::vector<bool> drop (clients.size(), false);

    for (size_t i = 0; i < clients.size(); ++i)
    {
        auto& client = clients[i];

        // Nothing is read after a Close; the client waits only for its answer to drain.
        if (client.input.hasReceivedClose())
            continue;

        try
        {
            char buffer[4096];

            for (int reads = 0; reads < maxReadsPerClient && ! drop[i]; ++reads)
            {
                const int count = client.socket->readAvailable (buffer, sizeof (buffer));

                // A negative count ends this client's reads for this call and keeps it; zero below
                // means the connection ended and drops it.
                if (count < 0)
                    break;

                if (count == 0)
                {
                    drop[i] = true;
                    break;
                }

                // Answers (Pong or Close) are queued behind any frame still waiting, so frames
                // never interleave.
                const auto answers = client.input.receive (buffer, (size_t) count);

                if (! answers.empty())
                    drop[i] = ! sendToSocketSafely (client, answers, now);

                if (client.input.hasReceivedClose())
                    break;
            }
        }
        catch (const NL::Exception&)
        {
            drop[i] = true;
        }

        // When the Close answer went out at once, the client is dropped now; otherwise flush drops
        // it once its queue empties.
        if (client.input.hasReceivedClose() && client.queued.empty())
            drop[i] = true;
    }

    removeIf (drop);
}

void WebSocketClientList::dropHungUp()
{
    std::vector<bool> drop;

    for (auto& client : clients)
        drop.push_back (client.socket->hasPeerHungUp());

    removeIf (drop);
}

bool WebSocketClientList::hasQueuedData() const noexcept
{
    for (auto& client : clients)
        if (! client.queued.empty())
            return true;

    return false;
}

void WebSocketClientList::removeIf (const std::vector<bool>& drop)
{
    // Compacts in place and keeps list order, which push and the per-address eviction in append
    // rely on; drop must have one entry per client.
    size_t kept = 0;

    for (size_t i = 0; i < clients.size(); ++i)
    {
        if (drop[i])
        {
            // Unread input would turn the close into a reset, which may cut off a last answer.
            clients[i].socket->discardPendingInput();
            clients[i].socket->close();
            continue;
        }

        if (kept != i)
            clients[kept] = std::move (clients[i]);

        ++kept;
    }

    // Removes the moved-from tail left behind by the compaction.
    clients.erase (clients.begin() + (std::ptrdiff_t) kept, clients.end());
}
