#include <gtest/gtest.h>

#include "show/media/GStreamerSession.h"
#include "tests/show/media/MediaFixtures.h"
#include "tests/support/core/StallGate.h"

#include <atomic>
#include <memory>
#include <stdexcept>
#include <vector>

namespace
{
    /** Waits (without the message loop: the worker needs none) until the flag is set. */
    bool waitFor (const std::atomic<bool>& flag)
    {
        for (int i = 0; i < 5000 && ! flag.load(); ++i)
            juce::Thread::sleep (1);

        return flag.load();
    }
}

TEST (GStreamerSession, StoppingWaitsForTheJobsQueuedBefore)
{
    auto done = std::make_shared<std::vector<int>>();

    for (int i = 1; i <= 3; ++i)
        GStreamerSession::getInstance().runInBackground ([done, i]
        {
            juce::Thread::sleep (20);   // slow work, so that stop comes while the jobs still wait
            done->push_back (i);
        });

    EXPECT_TRUE (GStreamerSession::getInstance().stop (10000));
    EXPECT_EQ (*done, std::vector<int> ({ 1, 2, 3 }));
}

TEST (GStreamerSession, AJobThatThrowsLeavesTheWorkerWorking)
{
    std::atomic<bool> ranAfter { false };
    GStreamerSession::getInstance().runInBackground ([] { throw std::runtime_error ("a job that fails"); });
    GStreamerSession::getInstance().runInBackground ([] { throw 42; });
    GStreamerSession::getInstance().runInBackground ([&ranAfter] { ranAfter = true; });

    EXPECT_TRUE (waitFor (ranAfter));
    EXPECT_TRUE (GStreamerSession::getInstance().stop (10000));
}

TEST (GStreamerSession, AWorkerThatHangsIsLeftBehindAndTheNextJobGetsANewOne)
{
    MediaFixtures::MediaWorkerHold hang;
    // Shared: the worker left behind may outlive a failed test.
    auto queuedBehind = std::make_shared<std::atomic<bool>> (false);
    GStreamerSession::getInstance().runInBackground ([queuedBehind] { *queuedBehind = true; });

    // Comes back although the worker never finishes its job.
    EXPECT_FALSE (GStreamerSession::getInstance().stop (100));

    std::atomic<bool> ranOnNewWorker { false };
    GStreamerSession::getInstance().runInBackground ([&ranOnNewWorker] { ranOnNewWorker = true; });
    EXPECT_TRUE (waitFor (ranOnNewWorker));
    EXPECT_FALSE (queuedBehind->load());

    // The worker left behind goes on when its job ends, with what was queued behind it.
    hang.release();
    EXPECT_TRUE (waitFor (*queuedBehind));
    EXPECT_TRUE (GStreamerSession::getInstance().stop (10000));
}

TEST (GStreamerSession, AFileWhoseJobHangsHoldsOnlyItsOwnLaterJobs)
{
    const juce::File stalled ("/mnt/dropped-share/stalled.avi");
    const juce::String local ("/home/show/local.avi");
    MediaFixtures::MediaWorkerHold hang (stalled);

    // Shared: the worker left behind may outlive a failed test.
    auto stalledNext = std::make_shared<std::atomic<bool>> (false);
    GStreamerSession::getInstance().runInBackground (stalled.getFullPathName(), [stalledNext] { *stalledNext = true; });

    // Another file's jobs, and the session's own, go on meanwhile, each file's in its order.
    auto localDone = std::make_shared<std::atomic<int>> (0);
    auto localInOrder = std::make_shared<std::atomic<bool>> (true);
    std::atomic<bool> sessionRan { false };

    for (int i = 1; i <= 3; ++i)
        GStreamerSession::getInstance().runInBackground (local, [localDone, localInOrder, i]
                                                         {
                                                             if (++*localDone != i)
                                                                 *localInOrder = false;
                                                         });

    GStreamerSession::getInstance().runInBackground ([&sessionRan] { sessionRan = true; });

    EXPECT_TRUE (waitFor (sessionRan));
    EXPECT_TRUE (velmora::test::waitOnThisThread ([&] { return localDone->load() == 3; }));
    EXPECT_TRUE (localInOrder->load());
    EXPECT_FALSE (stalledNext->load()) << "a job of the stalled file ran beside the one stuck before it";

    hang.release();
    EXPECT_TRUE (waitFor (*stalledNext));
    EXPECT_TRUE (GStreamerSession::getInstance().stop (10000));
}
