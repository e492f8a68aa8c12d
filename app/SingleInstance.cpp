/*
 * Keeps one instance per user with an exclusive flock on instance.lock and a same-user Unix socket
 * that carries command lines. acquire() decides the role. A secondary calls handOverOrTakeOver(),
 * which tries sendToPrimary() and then acquire() once more. The primary calls startListening(),
 * whose thread runs listenLoop() inside runListener() until stopListening() sets stopping. lockFd
 * and listenFd are -1 whenever their descriptor is closed.
 */
#include "app/SingleInstance.h"
#include "show/core/CrashLog.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
    // Cap on one message: the sender cuts its text to this, and the listener stops reading once it
    // holds at least this much.
    constexpr size_t maxMessageBytes = 64 * 1024;

    juce::String shortSocketPath (const juce::File& folder)
    {
        auto inFolder = folder.getChildFile ("instance.sock").getFullPathName();

        // The strict comparison keeps one byte of sun_path for the terminating zero that
        // fillAddress leaves from its memset.
        if ((size_t) inFolder.getNumBytesAsUTF8() < sizeof (sockaddr_un::sun_path))
            return inFolder;

        // A deep home folder would overflow the socket address: use a private folder in /tmp.
        auto privateDir = juce::File ("/tmp").getChildFile ("velmora-" + juce::String ((int) geteuid()));
        ::mkdir (privateDir.getFullPathName().toRawUTF8(), 0700);
        // Each settings folder gets its own socket name from the hex of its path's 64-bit hash. A
        // failed mkdir on an existing folder is ignored here; privateFolderIsOurs checks ownership
        // before any use.
        return privateDir.getChildFile (juce::String::toHexString (folder.getFullPathName().hashCode64()) + ".sock")
            .getFullPathName();
    }

    bool fillAddress (sockaddr_un& address, const juce::String& path)
    {
        std::memset (&address, 0, sizeof (address));
        address.sun_family = AF_UNIX;

        if ((size_t) path.getNumBytesAsUTF8() >= sizeof (address.sun_path))
            return false;

        std::memcpy (address.sun_path, path.toRawUTF8(), (size_t) path.getNumBytesAsUTF8());
        return true;
    }

    bool privateFolderIsOurs (const juce::String& socketPath)
    {
        struct stat info {};
        auto dir = juce::File (socketPath).getParentDirectory().getFullPathName();

        if (::lstat (dir.toRawUTF8(), &info) != 0)
            return false;

        // lstat does not follow a symbolic link, so a link in the folder's place fails S_ISDIR and
        // counts as not ours.
        return S_ISDIR (info.st_mode) && info.st_uid == geteuid();
    }
}

SingleInstance::SingleInstance (const juce::File& f, MillisecondClock clock)
    : folder (f), milliseconds (std::move (clock))
{
    if (! milliseconds)
        milliseconds = []
        {
            return (juce::int64) std::chrono::duration_cast<std::chrono::milliseconds> (
                std::chrono::steady_clock::now().time_since_epoch()).count();
        };

    // Created before acquire() opens the lock file inside it.
    folder.createDirectory();
    socketPath = shortSocketPath (folder);
}

SingleInstance::~SingleInstance()
{
    stopListening();

    if (lockFd >= 0)
        ::close (lockFd);
}

SingleInstance::Role SingleInstance::acquire()
{
    jassert (lockFd < 0);
    auto lockPath = folder.getChildFile ("instance.lock").getFullPathName();
    lockFd = ::open (lockPath.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);

    if (lockFd < 0)
        return Role::unavailable;

    // The lock lives as long as lockFd stays open, so the primary keeps the descriptor until
    // destruction.
    if (::flock (lockFd, LOCK_EX | LOCK_NB) == 0)
        return Role::primary;

    // EWOULDBLOCK means another process holds the lock; any other flock error yields unavailable.
    const bool heldByOther = (errno == EWOULDBLOCK);
    ::close (lockFd);
    lockFd = -1;
    return heldByOther ? Role::secondary : Role::unavailable;
}

SingleInstance::Role SingleInstance::handOverOrTakeOver (const juce::String& commandLine, int timeoutMs)
{
    if (sendToPrimary (commandLine, timeoutMs))
        return Role::secondary;

    const auto role = acquire();
    // A holder that is ending may have let go of the lock by now, so this start becomes primary. A
    // lock still held means nobody answered.
    return role == Role::secondary ? Role::unanswered : role;
}

bool SingleInstance::sendToPrimary (const juce::String& commandLine, int timeoutMs)
{
    sockaddr_un address;

    if (! fillAddress (address, socketPath) || ! privateFolderIsOurs (socketPath))
        return false;

    // With timeoutMs 3000 read at 10000, attempts go on until the clock passes 13000, one every 50
    // ms.
    const auto deadline = milliseconds() + timeoutMs;

    for (;;)
    {
        const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

        if (fd < 0)
            return false;

        if (::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0)
        {
            const auto* data = commandLine.toRawUTF8();
            size_t left = std::min (maxMessageBytes, (size_t) commandLine.getNumBytesAsUTF8());

            while (left > 0)
            {
                // MSG_NOSIGNAL makes a closed peer return an error here instead of raising
                // SIGPIPE.
                const auto sent = ::send (fd, data, left, MSG_NOSIGNAL);

                if (sent <= 0)
                    break;

                data += sent;
                left -= (size_t) sent;
            }

            ::close (fd);
            // A partial send counts as failure, so handOverOrTakeOver goes on to retry the lock.
            return left == 0;
        }

        ::close (fd);

        // The running instance may still be starting up and not listening yet.
        if (milliseconds() > deadline)
            return false;

        juce::Thread::sleep (50);
    }
}

bool SingleInstance::startListening (std::function<void (const juce::String&)> onAnotherInstance)
{
    jassert (lockFd >= 0 && listenFd < 0);
    sockaddr_un address;

    if (lockFd < 0 || ! fillAddress (address, socketPath) || ! privateFolderIsOurs (socketPath))
        return false;

    listenFd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (listenFd < 0)
        return false;

    // We hold the lock, so a socket file left here is stale.
    ::unlink (socketPath.toRawUTF8());

    // The socket is created private to this user; the mode comes from the umask at bind time.
    const auto previousMask = ::umask (0077);
    // The 0077 umask gives the socket mode 0600 the moment bind creates it; chmod then sets that
    // mode explicitly.
    const bool bound = ::bind (listenFd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0
                       && ::chmod (socketPath.toRawUTF8(), 0600) == 0;
    ::umask (previousMask);

    if (! bound || ::listen (listenFd, 4) != 0)
    {
        ::close (listenFd);
        listenFd = -1;
        return false;
    }

    callback = std::move (onAnotherInstance);
    // Cleared so that listening started again after stopListening() runs its loop once more.
    stopping = false;
    listener = std::thread ([this]
    {
        CrashLog::useAlternateStackOnThisThread();
        runListener();
    });
    return true;
}

void SingleInstance::stopListening()
{
    if (listenFd < 0)
        return;

    stopping = true;
    ::shutdown (listenFd, SHUT_RDWR);

    // Joined before close so the thread never polls a descriptor number that has already been
    // released.
    if (listener.joinable())
        listener.join();

    ::close (listenFd);
    listenFd = -1;
    ::unlink (socketPath.toRawUTF8());
}

void SingleInstance::runListener()
{
    // A failure while one later start is heard must neither end the program nor stop the
    // listening: it is reported and the loop goes on.
    for (;;)
    {
        try
        {
            listenLoop();
            // listenLoop returns only once stopping is set. An exception restarts it instead.
            return;
        }
        catch (const std::exception& e)
        {
            std::fprintf (stderr, "Velmora: a later start could not be handled: %s\n", e.what());
        }
        catch (...)
        {
            std::fprintf (stderr, "Velmora: a later start could not be handled: unknown failure\n");
        }
    }
}

void SingleInstance::listenLoop()
{
    while (! stopping)
    {
        pollfd waitFor { listenFd, POLLIN, 0 };

        // stopping is checked at least every 250 ms.
        if (::poll (&waitFor, 1, 250) <= 0)
            continue;

        const int client = ::accept4 (listenFd, nullptr, nullptr, SOCK_CLOEXEC);

        if (client < 0)
            continue;

        // Only a start by the same user may speak to this instance.
        ucred peer {};
        socklen_t length = sizeof (peer);
        // A connection from another user is closed unread and never reaches the callback.
        const bool sameUser = ::getsockopt (client, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0
                              && peer.uid == geteuid();

        juce::MemoryBlock received;

        while (sameUser && received.getSize() < maxMessageBytes)
        {
            pollfd readable { client, POLLIN, 0 };

            // The message ends when the sender closes, when a second passes without data, or at
            // the cap.
            if (::poll (&readable, 1, 1000) <= 0)
                break;

            char buffer[4096];
            const auto got = ::recv (client, buffer, sizeof (buffer), 0);

            if (got <= 0)
                break;

            received.append (buffer, (size_t) got);
        }

        ::close (client);

        // Runs on the listener thread, even for an empty message. Whatever it throws reaches
        // runListener.
        if (sameUser && callback != nullptr)
            callback (received.toString());
    }
}
