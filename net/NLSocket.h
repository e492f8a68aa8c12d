#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

/** The socket layer under the web server: a thin layer over POSIX TCP sockets (IPv4).

    Every failure is thrown as an NL::Exception; nothing here reports or logs. Sockets are
    created close-on-exec (so child processes never inherit them) and never raise SIGPIPE.
*/
namespace NL
{
    /** Codes carried by NL::Exception. */
    enum ErrorCode
    {
        errorSocketCreation = 1,
        errorBlocking = 3,
        errorAccept = 4,
        errorRead = 5,
        errorSend = 6,
        errorWait = 7
    };

    /** A socket failure: a code of the list above, a message text and the native error
        number (errno) that caused it, 0 when there was none.
    */
    class Exception : public std::runtime_error
    {
    public:
        Exception (int code, const std::string& message, int nativeErrorCode = 0);

        int code() const noexcept { return errorCode; }
        const std::string& msg() const noexcept { return message; }
        int nativeErrorCode() const noexcept { return nativeError; }

    private:
        int errorCode;
        std::string message;
        int nativeError;
    };

    /** One TCP socket: a listening server socket or a connection that it accepted.

        A socket object is used by one thread at a time, with one exception: shutdownBoth()
        may be called from any thread while another thread waits in waitUntilReadable(),
        read() or send(), and wakes it. Releasing the object closes its handle if it is open.
    */
    class Socket
    {
    public:
        /** Creates a server socket listening on every local IPv4 address on the given port
            (0 picks a free port; see getLocalPort), with address reuse on and the given listen
            queue. It starts in blocking mode. Throws NL::Exception on any failure.
        */
        static std::unique_ptr<Socket> listenOn (unsigned int port, int listenQueue);

        /** Takes ownership of an open socket descriptor. */
        explicit Socket (int fileDescriptor) noexcept;

        ~Socket();

        /** Switches blocking mode on or off. Throws "Socket::blocking: ioctl error". */
        void blocking (bool shouldBlock);

        /** Accepts one pending connection. On a non-blocking listener, returns nullptr when no
            connection is pending. The new socket starts in this socket's mode. Throws on failure.
        */
        std::unique_ptr<Socket> accept();

        /** One receive of at most size bytes. Returns the count, 0 when the peer has closed its
            side, or -1 when nothing can be read without blocking (no failure). Throws
            "Socket::read: error detected" on a receive error, and also when the read ended
            because shutdownBoth() was called.
        */
        int read (void* buffer, size_t size);

        /** Reads what has arrived, without waiting, in either mode: the count, 0 when the peer
            has closed its side, or -1 when nothing is there. Throws "Socket::read: error
            detected" on a receive error.
        */
        int readAvailable (void* buffer, size_t size);

        /** Waits until a read would not block (data, end of stream or an error) or the time is
            up; returns false on time-out. Ends early when shutdownBoth() is called.
        */
        bool waitUntilReadable (int timeoutMs);

        /** True when the peer has closed its side or the connection has failed; never waits. */
        bool hasPeerHungUp() const;

        /** Sends all the bytes, repeating partial sends, whatever the mode. Throws
            "Error sending data" when the peer has gone, when it falls below the send progress
            limit, or when any other send error occurs.
        */
        void send (const void* data, size_t size);

        /** The least progress that send accepts, in either mode: in every windowMs from the
            start of a send, the peer must take bytesPerWindow bytes (or all that is left), else
            the send is given up. What the peer has taken is what its end has acknowledged;
            bytes that wait in this end's send queue are not taken. So a slow reader is served
            while a reader that trickles or stops is dropped within about windowMs, however it
            spaces its reads. A windowMs below 0 (the default) waits as long as it takes.
        */
        void setSendProgressLimit (int windowMs, size_t bytesPerWindow);

        /** Sends as many of the bytes as the socket takes now, without waiting. Returns the
            count taken (0 when its buffer is full). Throws "Error sending data" on failure.
        */
        size_t sendAvailable (const void* data, size_t size);

        /** Reads and drops whatever input is already pending, without waiting, so that a close
            that follows ends the connection normally rather than with a reset.
        */
        void discardPendingInput();

        /** Ends both directions of the connection; any thread may call it. A thread blocked in
            a wait, read or send on this socket returns. The handle stays open until close().
        */
        void shutdownBoth();

        /** Closes the handle; later calls do nothing. */
        void close();

        bool isOpen() const noexcept { return handle >= 0; }

        /** The local port this socket is bound to (the real one when 0 was asked for). */
        unsigned int getLocalPort() const;

        /** The peer's IPv4 address as text ("192.168.1.20"); empty when it cannot be read. */
        std::string getPeerAddress() const;

    private:
        /** The bytes in the send queue (not sent, or not acknowledged); none when unknown. */
        std::optional<size_t> bytesInSendQueue() const;

        int handle = -1;
        int progressWindowMs = -1;
        size_t progressBytesPerWindow = 0;
        std::atomic<bool> wasShutDown { false };

        Socket (const Socket&) = delete;
        Socket& operator= (const Socket&) = delete;
    };
}
