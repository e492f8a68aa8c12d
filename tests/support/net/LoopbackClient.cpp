/*
 * Gives tests a raw loopback TCP connection so they can send exact bytes and read answers under a
 * shared deadline. readExactly is the single read path: readUntilClosed asks it for an unbounded
 * count, and upgrade asks it for one byte at a time. closedByPeer tells the caller whether the
 * last read ended because the server closed or because time ran out. abort, shutdown and close end
 * the connection in different ways.
 */
#include "tests/support/net/LoopbackClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace
{
    using Clock = std::chrono::steady_clock;

    int millisecondsLeft (Clock::time_point deadline)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now()).count();
        // Clamped at zero, because a negative timeout would make poll wait forever.
        return left < 0 ? 0 : (int) left;
    }
}

LoopbackClient::LoopbackClient (unsigned int port, int receiveBufferBytes)
{
    fd = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (fd < 0)
        return;

    // The option is set before connect so the smaller buffer applies to the connection's window.
    if (receiveBufferBytes > 0)
        ::setsockopt (fd, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof (receiveBufferBytes));

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons ((uint16_t) port);
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);

    // A failed connect leaves fd at -1, so isConnected() reports it.
    if (::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
        close();
}

LoopbackClient::~LoopbackClient()
{
    close();
}

bool LoopbackClient::send (const std::string& bytes)
{
    size_t sent = 0;

    while (sent < bytes.size())
    {
        // MSG_NOSIGNAL makes a send to a closed peer fail instead of raising SIGPIPE.
        const auto count = ::send (fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);

        if (count < 0 && errno == EINTR)
            continue;

        if (count <= 0)
            return false;

        sent += (size_t) count;
    }

    return true;
}

std::string LoopbackClient::readUntilClosed (int timeoutMs)
{
    return readExactly (std::string::npos, timeoutMs);
}

std::string LoopbackClient::readExactly (size_t count, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds (timeoutMs);
    std::string received;
    char buffer[65536];
    // The flag is cleared first, so a read that ends on timeout reports false.
    closedByPeer = false;

    while (fd >= 0 && received.size() < count)
    {
        pollfd entry { fd, POLLIN, 0 };

        if (::poll (&entry, 1, millisecondsLeft (deadline)) <= 0)
            break;

        // Never asks for more than is still owed; with npos as the count this becomes the buffer
        // size.
        const auto got = ::recv (fd, buffer, std::min (sizeof (buffer), count - received.size()), 0);

        if (got > 0)
        {
            received.append (buffer, (size_t) got);
            continue;
        }

        if (got < 0 && errno == EINTR)
            continue;

        // A zero return or a real error both count as the peer ending the connection.
        closedByPeer = true;
        break;
    }

    return received;
}

std::string LoopbackClient::upgrade (const std::string& key, int timeoutMs)
{
    send ("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
          "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: " + key + "\r\n\r\n");

    const auto deadline = Clock::now() + std::chrono::milliseconds (timeoutMs);
    std::string received;

    // Byte by byte, so that nothing after the blank line is taken from a frame that follows.
    while (received.find ("\r\n\r\n") == std::string::npos)
    {
        // Each byte gets only the time that remains, so the whole head shares one deadline.
        const auto byte = readExactly (1, millisecondsLeft (deadline));

        if (byte.empty())
            break;

        received += byte;
    }

    return received;
}

void LoopbackClient::abort()
{
    if (fd >= 0)
    {
        // Linger on with a zero timeout makes close() send a reset instead of a normal close.
        linger hard { 1, 0 };
        ::setsockopt (fd, SOL_SOCKET, SO_LINGER, &hard, sizeof (hard));
        close();
    }
}

void LoopbackClient::shutdown()
{
    if (fd >= 0)
        ::shutdown (fd, SHUT_RDWR);
}

void LoopbackClient::close()
{
    if (fd >= 0)
    {
        ::close (fd);
        fd = -1;
    }
}

std::string exchange (unsigned int port, const std::string& request, bool* closed)
{
    LoopbackClient client (port);
    client.send (request);
    auto answer = client.readUntilClosed();

    // Tells whether the answer ended with the server closing or with the five-second timeout.
    if (closed != nullptr)
        *closed = client.closedByPeer;

    return answer;
}
