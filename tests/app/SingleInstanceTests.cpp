/*
 * Checks that among SingleInstance objects sharing one folder, the first to acquire is primary and
 * later ones are secondary, and that a secondary's sendToPrimary reaches the callback given to the
 * primary's startListening. The order the tests keep is acquire, then startListening on the
 * primary, then sendToPrimary from a secondary. Tests that leave out or delay the listener check
 * the timeouts, retries and takeover instead. The socket's permissions, the lock's release on
 * destruction, the socket path's length in deep folders and an injected uptime clock are checked
 * too.
 */
#include <gtest/gtest.h>

#include "app/SingleInstance.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/core/TestHome.h"

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <stdexcept>

namespace
{
    // Each call gives a new, empty folder: getNonexistentChildFile picks a name not yet taken, so
    // no test meets another's lock or socket.
    juce::File freshFolder()
    {
        auto folder = velmora::test::getTestHome().getNonexistentChildFile ("instance", {}, false);
        folder.createDirectory();
        return folder;
    }
}

TEST (SingleInstance, SecondStartFindsTheFirstAndHandsOverItsCommandLine)
{
    const auto folder = freshFolder();
    SingleInstance first (folder);
    ASSERT_EQ (first.acquire(), SingleInstance::Role::primary);

    juce::WaitableEvent arrived;
    juce::String received;
    ASSERT_TRUE (first.startListening ([&] (const juce::String& commandLine)
    {
        received = commandLine;
        arrived.signal();
    }));

    SingleInstance second (folder);
    EXPECT_EQ (second.acquire(), SingleInstance::Role::secondary);
    // Non-ASCII UTF-8 characters and a space in the path show the command line arrives byte for
    // byte.
    const juce::String path (juce::CharPointer_UTF8 ("/shows/\xc3\xbcn\xc3\xaf" "code show.VLMprj"));
    EXPECT_TRUE (second.sendToPrimary (path));
    ASSERT_TRUE (arrived.wait (5000));
    EXPECT_EQ (received, path);
}

TEST (SingleInstance, AHandOverThatFailsIsReportedAndTheNextIsStillHeard)
{
    const auto folder = freshFolder();
    SingleInstance first (folder);
    ASSERT_EQ (first.acquire(), SingleInstance::Role::primary);

    juce::WaitableEvent arrived;
    juce::String received;
    // Counts callbacks so that only the first one throws.
    std::atomic<int> calls { 0 };
    ASSERT_TRUE (first.startListening ([&] (const juce::String& commandLine)
    {
        // The application's handling of the first start fails (here, it throws).
        if (calls++ == 0)
            throw std::runtime_error ("could not hand over");

        received = commandLine;
        arrived.signal();
    }));

    SingleInstance second (folder);
    EXPECT_EQ (second.acquire(), SingleInstance::Role::secondary);
    // The send still succeeds, because the throw happens inside the primary's callback.
    EXPECT_TRUE (second.sendToPrimary ("one.VLMprj"));

    SingleInstance third (folder);
    EXPECT_EQ (third.acquire(), SingleInstance::Role::secondary);
    EXPECT_TRUE (third.sendToPrimary ("two.VLMprj"));

    // Only the second callback signals, so the received text must be the third instance's.
    ASSERT_TRUE (arrived.wait (5000));
    EXPECT_EQ (received, "two.VLMprj");
}

TEST (SingleInstance, SocketIsPrivateToTheUser)
{
    const auto folder = freshFolder();
    SingleInstance first (folder);
    ASSERT_EQ (first.acquire(), SingleInstance::Role::primary);
    ASSERT_TRUE (first.startListening ([] (const juce::String&) {}));

    // Zero-initialised so that a failed stat leaves no stray bits to test.
    struct stat info {};
    ASSERT_EQ (stat (first.getSocketPath().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISSOCK (info.st_mode));
    // Masking with 0777 keeps only the permission bits; 0600 means the owner may read and write,
    // and nobody else may do anything.
    EXPECT_EQ (info.st_mode & 0777, 0600u);
}

TEST (SingleInstance, LockIsFreedWhenTheFirstEnds)
{
    const auto folder = freshFolder();

    {
        // Destroyed at the closing brace, which must release the lock for the next instance.
        SingleInstance first (folder);
        ASSERT_EQ (first.acquire(), SingleInstance::Role::primary);
        ASSERT_TRUE (first.startListening ([] (const juce::String&) {}));
    }

    SingleInstance next (folder);
    EXPECT_EQ (next.acquire(), SingleInstance::Role::primary);
    EXPECT_TRUE (next.startListening ([] (const juce::String&) {}));   // a stale socket file is replaced
}

TEST (SingleInstance, SecondStartWithNobodyListeningGivesUp)
{
    const auto folder = freshFolder();
    SingleInstance first (folder);
    ASSERT_EQ (first.acquire(), SingleInstance::Role::primary);   // holds the lock, never listens

    SingleInstance second (folder);
    ASSERT_EQ (second.acquire(), SingleInstance::Role::secondary);
    // With no listener, the 200 ms limit runs out and the hand-over reports false.
    EXPECT_FALSE (second.sendToPrimary ("x", 200));
}

TEST (SingleInstance, AStartWhileTheFirstIsEndingTakesItsPlace)
{
    const auto folder = freshFolder();
    auto first = std::make_unique<SingleInstance> (folder);
    ASSERT_EQ (first->acquire(), SingleInstance::Role::primary);   // its listener already gone

    SingleInstance second (folder);
    ASSERT_EQ (second.acquire(), SingleInstance::Role::secondary);

    // Still held and silent: the start says so instead of running a second instance.
    EXPECT_EQ (second.handOverOrTakeOver ("show.VLMprj", 200), SingleInstance::Role::unanswered);

    // The first has ended meanwhile: the start runs in its place.
    first = nullptr;
    // Once the holder is destroyed, the same call takes the lock itself and returns primary
    // instead of handing over.
    EXPECT_EQ (second.handOverOrTakeOver ("show.VLMprj", 200), SingleInstance::Role::primary);
    EXPECT_TRUE (second.startListening ([] (const juce::String&) {}));
}

TEST (SingleInstance, DeepFoldersStillGetAUsableSocket)
{
    auto folder = velmora::test::getTestHome();

    for (int i = 0; i < 8; ++i)
        folder = folder.getChildFile ("a-rather-long-folder-name");

    SingleInstance first (folder);
    ASSERT_EQ (first.acquire(), SingleInstance::Role::primary);
    // On Linux, a Unix socket path must fit the 108-byte sun_path field, so a deep folder must not
    // make it longer.
    EXPECT_LT (first.getSocketPath().getNumBytesAsUTF8(), 108u);
    ASSERT_TRUE (first.startListening ([] (const juce::String&) {}));

    SingleInstance second (folder);
    ASSERT_EQ (second.acquire(), SingleInstance::Role::secondary);
    EXPECT_TRUE (second.sendToPrimary ("hello"));
}

TEST (SingleInstance, ASecondStartWaitsForTheFirstHoweverLongTheMachineHasBeenUp)
{
    // Uptimes in milliseconds: just before and after a 32-bit counter wraps (49.7 days), a year.
    const juce::int64 uptimes[] = { 0xFFFFFFFFLL - 100, 0x100000000LL + 5, 365LL * 24 * 3600 * 1000 };

    // A fresh folder and fresh instances for each uptime, so one case's lock and socket cannot
    // carry into the next.
    for (auto uptime : uptimes)
    {
        SCOPED_TRACE (uptime);
        const auto folder = freshFolder();
        SingleInstance first (folder);
        ASSERT_EQ (first.acquire(), SingleInstance::Role::primary);   // still starting: not listening yet

        std::atomic<int> clockReadings { 0 };
        const auto started = std::chrono::steady_clock::now();
        // The second argument is the clock the instance reads. It returns the chosen uptime plus
        // the real time since start, so it moves forward from just before or after the wrap. Each
        // reading is counted.
        SingleInstance second (folder, [&]
        {
            ++clockReadings;
            return uptime + (juce::int64) std::chrono::duration_cast<std::chrono::milliseconds> (
                                std::chrono::steady_clock::now() - started).count();
        });
        // Reaching secondary here shows the lock is held before the waiting starts.
        ASSERT_EQ (second.acquire(), SingleInstance::Role::secondary);

        std::atomic<bool> handedOver { false }, done { false };
        std::thread start ([&]
        {
            // The 10000 ms limit lets the sender outwait the listener, which starts only later.
            handedOver = second.sendToPrimary ("show.VLMprj", 10000);
            done = true;
        });

        // The second start has tried and is waiting for the first: it must keep trying.
        const bool retrying = velmora::test::runUntil ([&] { return clockReadings >= 3 || done; }, 5000);
        EXPECT_FALSE (done.load());

        juce::WaitableEvent arrived;
        EXPECT_TRUE (first.startListening ([&] (const juce::String&) { arrived.signal(); }));
        // Joined before the checks, so handedOver holds the sender's final answer.
        start.join();

        EXPECT_TRUE (retrying);
        EXPECT_TRUE (handedOver);
        EXPECT_TRUE (arrived.wait (5000));
    }
}
