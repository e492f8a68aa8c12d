#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <thread>

/** One running Velmora per user.

    The first start holds an exclusive lock on a file in the given folder and listens on a local
    socket there (mode 0600); a later start finds the lock taken, hands its command line to the
    running instance through the socket and ends. The framework's own guard is machine-wide on
    Linux and its hand-over does nothing, so this replaces both.
*/
class SingleInstance
{
public:
    enum class Role
    {
        primary,     // this process holds the lock
        secondary,   // another process of this user holds it
        unavailable, // the lock could not be made; run without the guard
        unanswered   // another process holds the lock but never answered a hand-over
    };

    /** Milliseconds of a monotonic clock, read by the hand-over for its deadline. */
    using MillisecondClock = std::function<juce::int64()>;

    /** Nothing happens until acquire(). The folder is created when missing. The clock defaults
        to the steady clock (64 bits: it never wraps, however long the machine has been up).
    */
    explicit SingleInstance (const juce::File& folder, MillisecondClock clock = {});

    /** Stops listening and releases the lock. */
    ~SingleInstance();

    /** Takes the lock, or finds that another instance holds it. Call once. */
    Role acquire();

    /** Secondary only: passes the command line to the running instance, trying for up to
        timeoutMs while it starts up. Returns false when nobody could be reached.
    */
    bool sendToPrimary (const juce::String& commandLine, int timeoutMs = 3000);

    /** Secondary only: hands the command line over; when nobody answers within timeoutMs (an
        instance that is ending lets go of its socket first and of its lock last), tries for the
        lock once more. Returns secondary when handed over, primary when this start holds the
        lock now, unanswered when the holder never answered.
    */
    Role handOverOrTakeOver (const juce::String& commandLine, int timeoutMs = 3000);

    /** Primary only: listens on a thread of its own and calls the function, on that thread, with
        the command line of each later start by the same user. Returns false when the socket
        could not be set up. Whatever the function throws is reported on stderr and the
        listening goes on.
    */
    bool startListening (std::function<void (const juce::String&)> onAnotherInstance);

    /** Stops the listening thread (also done by the destructor). */
    void stopListening();

    /** The path of the local socket (kept short enough for the address). */
    juce::String getSocketPath() const { return socketPath; }

private:
    void runListener();
    void listenLoop();

    juce::File folder;
    MillisecondClock milliseconds;
    juce::String socketPath;
    int lockFd = -1;
    int listenFd = -1;
    std::atomic<bool> stopping { false };
    std::function<void (const juce::String&)> callback;
    std::thread listener;   // runs listenLoop; joined by stopListening

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SingleInstance)
};
