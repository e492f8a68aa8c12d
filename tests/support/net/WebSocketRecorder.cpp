/*
 * Records the text messages that a server pushes over a WebSocket on a loopback port, and finds
 * and checks TCP ports for the tests' servers. The constructor connects through LoopbackClient and
 * sends the upgrade request. Only on a 101 answer does it start a reader thread, which appends
 * each frame's payload to a list under the mutex; messages, clear and the waits read that list
 * from the test's thread. The destructor sets stopping, shuts the socket down, joins the reader
 * and only then aborts the client. findFreePort asks the kernel for an unused loopback port, and
 * thisProcessListensOn matches listening sockets in /proc against this process's own descriptors.
 */
#include "tests/support/net/WebSocketRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace velmora::test
{

WebSocketRecorder::WebSocketRecorder (unsigned int port)
    : client (port)
{
    // Without a connection, open stays false and no reader starts, so the destructor has nothing
    // to join.
    if (! client.isConnected())
        return;

    // A fixed handshake key; only the status line of the answer is checked, not the server's
    // accept key.
    const auto answer = client.upgrade ("dGhlIHNhbXBsZSBub25jZQ==");
    // rfind at position 0 is a prefix test: open is true only when the answer begins with the
    // switching-protocols status line.
    open = answer.rfind ("HTTP/1.1 101", 0) == 0;

    // The reader starts last, after client and open are set, since it uses the client at once.
    if (open)
        reader = std::thread ([this] { readLoop(); });
}

WebSocketRecorder::~WebSocketRecorder()
{
    // The reader may be waiting on the socket: woken first, the descriptor closed only after it
    // has gone (a descriptor closed under it could be reused by another socket meanwhile).
    stopping = true;
    client.shutdown();

    if (reader.joinable())
        reader.join();

    client.abort();
}

void WebSocketRecorder::readLoop()
{
    // The 200 ms read timeout lets the loop notice stopping within about that time even when no
    // frame arrives.
    while (! stopping)
    {
        const auto head = client.readExactly (2, 200);

        // A short head means a timeout or a closed socket; only a close by the peer ends the
        // thread, and a timeout just tries again.
        if (head.size() < 2)
        {
            if (client.closedByPeer)
                return;

            continue;
        }

        // The low seven bits of the second byte hold the length. The top bit, the mask flag, is
        // dropped, because frames from a server come unmasked.
        juce::uint64 length = (unsigned char) head[1] & 0x7f;

        // 126 and 127 announce a 16- or 64-bit length in network byte order; for example, extended
        // bytes 0x01 0x2C give 256 + 44 = 300.
        if (length == 126 || length == 127)
        {
            const auto extended = client.readExactly (length == 126 ? 2 : 8, 5000);
            length = 0;

            for (auto c : extended)
                length = (length << 8) | (unsigned char) c;
        }

        // The opcode in head[0] is not looked at, so every frame's payload is stored as text.
        const auto payload = client.readExactly ((size_t) length, 5000);
        // The lock is taken only for the append, so messages() never waits on a socket read.
        const std::lock_guard<std::mutex> guard (lock);
        received.push_back (juce::String::fromUTF8 (payload.data(), (int) payload.size()));
    }
}

juce::StringArray WebSocketRecorder::messages() const
{
    const std::lock_guard<std::mutex> guard (lock);
    // The copy is made under the lock so that callers can go through it while the reader keeps
    // appending.
    juce::StringArray copy;

    for (auto& m : received)
        copy.add (m);

    return copy;
}

void WebSocketRecorder::clear()
{
    const std::lock_guard<std::mutex> guard (lock);
    received.clear();
}

bool WebSocketRecorder::waitForCount (int count, int timeoutMs)
{
    // runUntil checks the predicate repeatedly, and each check copies the whole list under the
    // lock.
    return runUntil ([this, count] { return messages().size() >= count; }, timeoutMs);
}

bool WebSocketRecorder::waitFor (const juce::String& message, int timeoutMs)
{
    // message is captured by reference; that is valid because runUntil has returned before waitFor
    // does.
    return runUntil ([this, &message] { return messages().contains (message); }, timeoutMs);
}

int findFreePort()
{
    // Binding to port 0 makes the kernel pick a free port, which getsockname reads back. The
    // socket is closed at once, so the port is free only at the moment of asking.
    const int fd = ::socket (AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof (address);
    ::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address));
    ::getsockname (fd, reinterpret_cast<sockaddr*> (&address), &length);
    ::close (fd);
    return ntohs (address.sin_port);
}

bool thisProcessListensOn (int port)
{
    // The kernel's table of TCP sockets: "sl local_address rem_address st ... inode", addresses
    // in hexadecimal, state 0A for a listener.
    std::set<std::string> listeners;

    // Listeners bound to IPv6 addresses appear only in the second table, so both tables are read.
    for (const auto* table : { "/proc/net/tcp", "/proc/net/tcp6" })
    {
        std::ifstream in (table);
        std::string line;
        // The first line of each table is a column header.
        std::getline (in, line);

        while (std::getline (in, line))
        {
            std::istringstream fields (line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeouts, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeouts >> inode;
            // The local address is "address:port" in hexadecimal; the text after the last colon is
            // parsed in base 16, so ":1F90" gives 8080.
            const auto colon = local.rfind (':');

            // The inode is formatted the way /proc shows the target of a socket's descriptor link.
            if (state == "0A" && colon != std::string::npos && std::stoi (local.substr (colon + 1), nullptr, 16) == port)
                listeners.insert ("socket:[" + inode + "]");
        }
    }

    std::error_code error;

    // The error_code overload yields no entries instead of throwing when the directory cannot be
    // read.
    for (const auto& entry : std::filesystem::directory_iterator ("/proc/self/fd", error))
    {
        std::error_code linkError;
        const auto target = std::filesystem::read_symlink (entry.path(), linkError);

        // A descriptor whose link names one of the listening inodes shows that this process itself
        // holds the listener.
        if (! linkError && listeners.count (target.string()) > 0)
            return true;
    }

    return false;
}

} // namespace velmora::test
