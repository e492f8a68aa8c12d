/*
 * Wraps Linux TCP sockets in Socket objects that turn each system-call failure into an
 * NL::Exception carrying errno. A listener comes from listenOn and yields connection sockets
 * through accept; these are read with read, readAvailable and waitUntilReadable, and written with
 * send or sendAvailable. Send and the waits share the pollOne helper. shutdownBoth sets an atomic
 * flag that read and send consult, so a wake-up caused by the local shutdown is reported as a
 * failure rather than as a peer close or a retry.
 */
#include "NLSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace NL
{
    Exception::Exception (int code, const std::string& text, int nativeErrorCode)
        : std::runtime_error (text), errorCode (code), message (text), nativeError (nativeErrorCode)
    {
    }

    namespace
    {
        // Captures errno when it throws, so it must be called before anything else can change
        // errno.
        [[noreturn]] void fail (int code, const std::string& message)
        {
            throw Exception (code, message, errno);
        }

        bool isWouldBlock (int error)
        {
            return error == EAGAIN || error == EWOULDBLOCK;
        }

        // Waits for one poll event; EINTR restarts with the full time, which only ever
        // lengthens a wait a little.
        int pollOne (int handle, short events, int timeoutMs)
        {
            pollfd entry { handle, events, 0 };

            for (;;)
            {
                // Returns 0 on time-out and 1 when the handle has an event, including errors and
                // hang-ups, which poll reports even unasked.
                const int result = ::poll (&entry, 1, timeoutMs);

                if (result >= 0)
                    return result;

                if (errno != EINTR)
                    fail (errorWait, "Socket::wait: error detected");
            }
        }
    }

    Socket::Socket (int fileDescriptor) noexcept : handle (fileDescriptor) {}

    Socket::~Socket()
    {
        close();
    }

    std::unique_ptr<Socket> Socket::listenOn (unsigned int port, int listenQueue)
    {
        if (port > 65535)
            throw Exception (errorSocketCreation, "Socket: port out of range");

        const int fd = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);

        if (fd < 0)
            fail (errorSocketCreation, "Socket: could not create socket");

        // Wrapped at once so that a later failure in this method closes the descriptor through the
        // destructor as the exception leaves.
        auto socket = std::make_unique<Socket> (fd);

        const int on = 1;

        // Address reuse lets a restarted server bind the port again while old connections still
        // linger in TIME_WAIT.
        if (::setsockopt (fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof (on)) != 0)
            fail (errorSocketCreation, "Socket: could not set address reuse");

        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_ANY);
        address.sin_port = htons ((uint16_t) port);

        if (::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
            fail (errorSocketCreation, "Socket: could not bind to port " + std::to_string (port)
                                           + " (" + std::strerror (errno) + ")");

        if (::listen (fd, listenQueue) != 0)
            fail (errorSocketCreation, "Socket: could not listen");

        return socket;
    }

    void Socket::blocking (bool shouldBlock)
    {
        // FIONBIO takes a non-zero value to switch non-blocking on, hence the inverted flag.
        int nonBlocking = shouldBlock ? 0 : 1;

        if (handle < 0 || ::ioctl (handle, FIONBIO, &nonBlocking) != 0)
            fail (errorBlocking, "Socket::blocking: ioctl error");
    }

    std::unique_ptr<Socket> Socket::accept()
    {
        for (;;)
        {
            // The peer's address is not asked for here; getPeerAddress reads it later.
            // SOCK_CLOEXEC keeps the connection out of spawned child processes.
            const int fd = ::accept4 (handle, nullptr, nullptr, SOCK_CLOEXEC);

            if (fd >= 0)
            {
                auto connection = std::make_unique<Socket> (fd);

                // Linux does not pass the listener's mode on; keep the documented behaviour.
                const int flags = ::fcntl (handle, F_GETFL);
                connection->blocking ((flags & O_NONBLOCK) == 0);

                // Turns off Nagle's delay so that short replies leave at once instead of waiting
                // to be coalesced.
                const int on = 1;
                ::setsockopt (fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof (on));
                return connection;
            }

            if (errno == EINTR)
                continue;

            if (isWouldBlock (errno))
                return nullptr;

            fail (errorAccept, "Socket::accept: error detected");
        }
    }

    int Socket::read (void* buffer, size_t size)
    {
        for (;;)
        {
            const ssize_t count = ::recv (handle, buffer, size, 0);

            if (count > 0)
                return (int) count;

            if (count < 0 && errno == EINTR)
                continue;

            // A read ended by our own shutdown is a failure, not the peer's orderly close.
            if (wasShutDown.load())
                throw Exception (errorRead, "Socket::read: error detected", count < 0 ? errno : 0);

            if (count == 0)
                return 0;

            if (isWouldBlock (errno))
                return -1;

            fail (errorRead, "Socket::read: error detected");
        }
    }

    int Socket::readAvailable (void* buffer, size_t size)
    {
        for (;;)
        {
            // MSG_DONTWAIT makes this one call non-blocking whatever the socket's mode, so the
            // mode set with blocking() is left as it is.
            const ssize_t count = ::recv (handle, buffer, size, MSG_DONTWAIT);

            if (count >= 0)
                return (int) count;

            if (errno == EINTR)
                continue;

            if (isWouldBlock (errno))
                return -1;

            fail (errorRead, "Socket::read: error detected");
        }
    }

    bool Socket::waitUntilReadable (int timeoutMs)
    {
        return pollOne (handle, POLLIN, timeoutMs) > 0;
    }

    bool Socket::hasPeerHungUp() const
    {
        if (handle < 0)
            return true;

        pollfd entry { handle, POLLRDHUP, 0 };
        // POLLRDHUP must be asked for; POLLHUP, POLLERR and POLLNVAL are reported even unasked.
        // The zero time-out makes this a pure check.
        return ::poll (&entry, 1, 0) > 0 && (entry.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
    }

    void Socket::send (const void* data, size_t size)
    {
        using Clock = std::chrono::steady_clock;

        auto* bytes = static_cast<const char*> (data);

        // The peer's progress is what it has taken: the bytes handed to the kernel less those
        // still in the send queue (unsent, or sent and not yet acknowledged). What the kernel
        // takes into its own buffer is no progress of the peer.
        const size_t queuedBefore = bytesInSendQueue().value_or (0);
        // Example: 1000 bytes already queued and 5000 to send give toBeTaken 6000, the total the
        // peer must acknowledge before this call counts as done.
        const size_t toBeTaken = queuedBefore + size;
        size_t handed = 0;

        const auto takenByPeer = [&]
        {
            const auto waiting = bytesInSendQueue();

            if (! waiting.has_value())
                return handed;

            // With queuedBefore 1000, handed 5000 and 2500 still waiting, the peer has taken 3500.
            // The guard keeps the result at 0 when the queue holds more than this call accounts
            // for.
            return queuedBefore + handed > *waiting ? queuedBefore + handed - *waiting : (size_t) 0;
        };

        // A window restarts once the peer has taken what it owed in it: the progress amount, or
        // all that is left when less is.
        auto windowStart = Clock::now();
        size_t takenAtWindowStart = 0;
        size_t owed = std::min (progressBytesPerWindow, toBeTaken);

        while (handed < size)
        {
            // Each attempt is non-blocking so that the progress check below runs between partial
            // sends even on a blocking socket; MSG_NOSIGNAL turns a vanished peer into EPIPE
            // instead of SIGPIPE.
            const ssize_t count = ::send (handle, bytes + handed, size - handed, MSG_NOSIGNAL | MSG_DONTWAIT);

            if (count > 0)
            {
                handed += (size_t) count;
                continue;
            }

            if (count < 0 && errno == EINTR)
                continue;

            if (count < 0 && isWouldBlock (errno) && ! wasShutDown.load())
            {
                if (progressWindowMs < 0)
                {
                    // No limit set: wait until there is room, for as long as that takes.
                    pollOne (handle, POLLOUT, -1);
                    continue;
                }

                const auto taken = takenByPeer();

                // Example with 64 KiB per 1000 ms: once the peer has taken 64 KiB more than at the
                // window start, a fresh 1000 ms window starts and owes the next 64 KiB or the
                // remainder.
                if (taken >= takenAtWindowStart + owed)
                {
                    windowStart = Clock::now();
                    takenAtWindowStart = taken;
                    owed = std::min (progressBytesPerWindow, toBeTaken - std::min (taken, toBeTaken));
                }

                const auto deadline = windowStart + std::chrono::milliseconds (progressWindowMs);
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now()).count();

                if (left > 0)
                {
                    // One extra millisecond so the wait does not end just short of the deadline
                    // and loop once more with nothing left.
                    pollOne (handle, POLLOUT, (int) left + 1);
                    continue;
                }
            }

            // Reached on a send error, after shutdownBoth, or when a window ran out with its bytes
            // not taken.
            fail (errorSend, "Error sending data");
        }
    }

    std::optional<size_t> Socket::bytesInSendQueue() const
    {
        int waiting = 0;

        // SIOCOUTQ reports the bytes not yet sent plus those sent but not acknowledged.
        if (handle < 0 || ::ioctl (handle, SIOCOUTQ, &waiting) != 0 || waiting < 0)
            return std::nullopt;

        return (size_t) waiting;
    }

    void Socket::setSendProgressLimit (int windowMs, size_t bytesPerWindow)
    {
        progressWindowMs = windowMs;
        progressBytesPerWindow = bytesPerWindow;
    }

    size_t Socket::sendAvailable (const void* data, size_t size)
    {
        auto* bytes = static_cast<const char*> (data);
        size_t sent = 0;

        while (sent < size)
        {
            const ssize_t count = ::send (handle, bytes + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);

            if (count > 0)
            {
                sent += (size_t) count;
                continue;
            }

            if (count < 0 && errno == EINTR)
                continue;

            if (count < 0 && isWouldBlock (errno))
                break;

            fail (errorSend, "Error sending data");
        }

        return sent;
    }

    void Socket::discardPendingInput()
    {
        // At most 16 reads of 4096 bytes, 64 KiB in all; stops at the first read that finds
        // nothing, meets end of stream or fails.
        char scratch[4096];

        // Bounded: a peer that keeps sending is not followed for ever.
        for (int i = 0; i < 16; ++i)
            if (::recv (handle, scratch, sizeof (scratch), MSG_DONTWAIT) <= 0)
                break;
    }

    void Socket::shutdownBoth()
    {
        // The flag is set before the shutdown so that a thread woken by it already sees it.
        wasShutDown.store (true);

        if (handle >= 0)
            ::shutdown (handle, SHUT_RDWR);
    }

    void Socket::close()
    {
        if (handle >= 0)
        {
            ::close (handle);
            // Marking the handle closed makes repeat calls and the destructor do nothing, and
            // makes the query methods return their empty results.
            handle = -1;
        }
    }

    unsigned int Socket::getLocalPort() const
    {
        sockaddr_in address {};
        socklen_t length = sizeof (address);

        if (handle < 0 || ::getsockname (handle, reinterpret_cast<sockaddr*> (&address), &length) != 0)
            return 0;

        return ntohs (address.sin_port);
    }

    std::string Socket::getPeerAddress() const
    {
        sockaddr_in address {};
        socklen_t length = sizeof (address);
        char text[INET_ADDRSTRLEN] = {};

        if (handle < 0 || ::getpeername (handle, reinterpret_cast<sockaddr*> (&address), &length) != 0
            || ::inet_ntop (AF_INET, &address.sin_addr, text, sizeof (text)) == nullptr)
            return {};

        return text;
    }
}
