#include <gtest/gtest.h>

#include "show/core/BackgroundJobs.h"
#include "tests/support/core/StallGate.h"

#include <atomic>
#include <future>
#include <map>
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

TEST (BackgroundJobs, JobsUnderOneKeyRunInTheOrderGivenOneAtATimeBesideOtherKeys)
{
    BackgroundJobs jobs ("test jobs", 4);
    const juce::StringArray keys { "/media/a.avi", "/media/b.avi", "/media/c.avi" };
    std::mutex lock;
    std::map<juce::String, std::vector<int>> order;
    std::map<juce::String, int> running;
    std::set<std::thread::id> threads;
    bool overlapped = false;

    for (int i = 0; i < 30; ++i)
    {
        for (auto& key : keys)
        {
            jobs.run (key, [&, key, i]
            {
                {
                    const std::lock_guard<std::mutex> sl (lock);
                    overlapped = overlapped || ++running[key] > 1;
                    threads.insert (std::this_thread::get_id());
                }

                // Slow work: a job of the same key given to another thread meanwhile would overlap.
                std::this_thread::sleep_for (std::chrono::milliseconds (1));

                const std::lock_guard<std::mutex> sl (lock);
                --running[key];
                order[key].push_back (i);
            });
        }
    }

    EXPECT_TRUE (jobs.stop (10000));
    EXPECT_FALSE (overlapped) << "two jobs of one key ran at once";

    for (auto& key : keys)
    {
        SCOPED_TRACE (key);
        ASSERT_EQ (order[key].size(), 30u);

        for (int i = 0; i < 30; ++i)
            EXPECT_EQ (order[key][(size_t) i], i);
    }

    EXPECT_LE (threads.size(), 4u);
}

TEST (BackgroundJobs, AJobStuckUnderAKeyHoldsOnlyThatKeysLaterJobs)
{
    BackgroundJobs jobs ("test jobs", 2);
    auto gate = std::make_shared<StallGate>();
    auto laterRan = std::make_shared<std::atomic<bool>> (false);   // shared: the stuck thread may outlive a failed test
    std::atomic<int> othersDone { 0 };

    jobs.run ("/stalled/a.avi", [gate] { gate->pass(); });
    ASSERT_TRUE (gate->waitForWaiting (1, 5000));
    jobs.run ("/stalled/a.avi", [laterRan] { *laterRan = true; });

    // The one thread left takes the other keys' jobs (and those without one), never the stuck
    // key's next job, which would run beside the stuck one.
    for (int i = 0; i < 10; ++i)
    {
        jobs.run ("/local/b.avi", [&othersDone] { ++othersDone; });
        jobs.run ([&othersDone] { ++othersDone; });
    }

    EXPECT_TRUE (waitOnThisThread ([&] { return othersDone == 20; })) << "the other jobs waited behind the stuck key";
    EXPECT_FALSE (laterRan->load());

    // Asked to stop, the idle thread ends; the stuck one is left behind with its key's job.
    EXPECT_FALSE (jobs.stop (50));
    EXPECT_EQ (BackgroundJobs::threadsLeftBehind(), 1);

    gate->open();
    EXPECT_TRUE (waitOnThisThread ([] { return BackgroundJobs::threadsLeftBehind() == 0; }));
    EXPECT_TRUE (laterRan->load());
}
