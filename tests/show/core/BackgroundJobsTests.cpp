#include <gtest/gtest.h>

#include "show/core/BackgroundJobs.h"
#include "tests/support/core/StallGate.h"

#include <atomic>
#include <future>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using velmora::test::StallGate;
using velmora::test::waitOnThisThread;

TEST (BackgroundJobs, OneThreadRunsTheJobsInTheOrderGivenAndStopFinishesThem)
{
    BackgroundJobs jobs ("test jobs");
    std::mutex lock;
    std::vector<int> order;
    std::set<std::thread::id> threads;

    for (int i = 0; i < 50; ++i)
        jobs.run ([&, i]
        {
            const std::lock_guard<std::mutex> sl (lock);
            order.push_back (i);
            threads.insert (std::this_thread::get_id());
        });

    // The jobs queued when it is asked to stop are done first.
    EXPECT_TRUE (jobs.stop (5000));
    ASSERT_EQ (order.size(), 50u);

    for (int i = 0; i < 50; ++i)
        EXPECT_EQ (order[(size_t) i], i);

    EXPECT_EQ (threads.size(), 1u);
    EXPECT_EQ (threads.count (std::this_thread::get_id()), 0u);
    EXPECT_EQ (BackgroundJobs::threadsLeftBehind(), 0);
}

TEST (BackgroundJobs, AStuckJobHoldsOneThreadAndTheOthersGoOn)
{
    BackgroundJobs jobs ("test jobs", 3);
    auto gate = std::make_shared<StallGate>();
    std::atomic<int> done { 0 };

    jobs.run ([gate] { gate->pass(); });
    ASSERT_TRUE (gate->waitForWaiting (1, 5000));

    for (int i = 0; i < 20; ++i)
        jobs.run ([&done] { ++done; });

    EXPECT_TRUE (waitOnThisThread ([&] { return done == 20; })) << "the jobs waited behind the stuck one";
    gate->open();
    EXPECT_TRUE (jobs.stop (5000));
}

TEST (BackgroundJobs, StopLeavesAStuckThreadBehindAndCountsItUntilItEnds)
{
    auto gate = std::make_shared<StallGate>();
    std::atomic<bool> queuedJobRan { false };

    {
        BackgroundJobs jobs ("test jobs");
        jobs.run ([gate] { gate->pass(); });
        jobs.run ([&queuedJobRan] { queuedJobRan = true; });
        ASSERT_TRUE (gate->waitForWaiting (1, 5000));

        // The stop gives up after its bound, and so does the destructor after it: neither waits
        // for the job that does not come back.
        EXPECT_FALSE (jobs.stop (50));
        EXPECT_EQ (BackgroundJobs::threadsLeftBehind(), 1);

        // A job given after the stop gets a thread of its own.
        std::promise<void> ran;
        jobs.run ([&ran] { ran.set_value(); });
        EXPECT_EQ (ran.get_future().wait_for (std::chrono::seconds (5)), std::future_status::ready);
    }

    EXPECT_EQ (BackgroundJobs::threadsLeftBehind(), 1);
    EXPECT_FALSE (queuedJobRan);

    // The storage answers again: the thread left behind finishes what it was given, and ends.
    gate->open();
    EXPECT_TRUE (waitOnThisThread ([] { return BackgroundJobs::threadsLeftBehind() == 0; }));
    EXPECT_TRUE (queuedJobRan);
}

TEST (BackgroundJobs, AJobThatThrowsIsReportedAndTheThreadGoesOn)
{
    BackgroundJobs jobs ("test jobs");
    std::atomic<int> done { 0 };

    jobs.run ([] { throw std::runtime_error ("unreadable"); });
    jobs.run ([&done] { ++done; });

    EXPECT_TRUE (jobs.stop (5000));
    EXPECT_EQ (done, 1);
}
