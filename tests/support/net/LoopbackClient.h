#pragma once

#include <string>

/** A plain TCP client on 127.0.0.1 for driving the server byte by byte in tests. */
class LoopbackClient
{
public:
    /** Connects to 127.0.0.1:port; receiveBufferBytes > 0 shrinks the receive buffer first. */
    explicit LoopbackClient (unsigned int port, int receiveBufferBytes = 0);
    ~LoopbackClient();

    bool isConnected() const { return fd >= 0; }

    /** Sends all the bytes; false when the connection has gone. */
    bool send (const std::string& bytes);

    /** Reads until the server closes the connection or the time is up; closedByPeer tells
        which of the two ended it.
    */
    std::string readUntilClosed (int timeoutMs = 5000);

    /** Reads exactly count bytes, or fewer when the connection ends or the time is up. */
    std::string readExactly (size_t count, int timeoutMs = 5000);

    /** Sends an upgrade request with the key and reads the 101 answer up to its blank line. */
    std::string upgrade (const std::string& key, int timeoutMs = 5000);

    /** Closes at once with a reset (nothing more is read). */
    void abort();

    /** Ends both directions and wakes a thread waiting on the socket; the descriptor stays open
        until close() or abort().
    */
    void shutdown();

    void close();

    bool closedByPeer = false;
    int fd = -1;
};

/** One request on a fresh connection: the whole answer, read until the server closes. */
std::string exchange (unsigned int port, const std::string& request, bool* closed = nullptr);
