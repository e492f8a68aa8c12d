#include <gtest/gtest.h>

#include "show/core/CrashLog.h"
#include "tests/support/core/AllocatorLockHold.h"
#include "tests/support/core/TestHome.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <malloc.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
    using namespace velmora::test::allocator_lock;

    /** Runs a child process that crashes the way the body says and returns how it ended
        (its wait status), or -1 when it did not end within the time.
    */
    int crashInChild (const juce::File& log, const std::function<void()>& crash)
    {
        const pid_t child = ::fork();

        if (child == 0)
        {
            CrashLog::prepare (log);
            juce::SystemStats::setApplicationCrashHandler (&CrashLog::handleCrash);
            crash();
            ::_exit (3);
        }

        for (int i = 0; i < 2000; ++i)
        {
            int status = 0;

            if (::waitpid (child, &status, WNOHANG) == child)
                return status;

            juce::Thread::sleep (10);
        }

        ::kill (child, SIGKILL);
        ::waitpid (child, nullptr, 0);
        return -1;
    }

    void expectOneRecordFor (const juce::File& log, const char* signalLine)
    {
        ASSERT_TRUE (log.existsAsFile());
        const auto text = log.loadFileAsString();

        EXPECT_TRUE (text.startsWith ("Stack trace recorded on ")) << text;
        EXPECT_TRUE (text.contains ("\r\nOperating system: " + juce::SystemStats::getOperatingSystemName() + "\r\n\r\n")) << text;
        EXPECT_TRUE (text.contains ("CrashLog") && text.contains ("handleCrash")) << text;
        EXPECT_TRUE (text.endsWith (juce::String ("\r\n\r\n") + signalLine + "\r\n")) << text;
        EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends with CR LF";
        EXPECT_EQ (text.indexOf ("Stack trace recorded on "), text.lastIndexOf ("Stack trace recorded on "));

        // The stamp is now, in the framework's form.
        const auto stamp = text.fromFirstOccurrenceOf ("recorded on ", false, false).upToFirstOccurrenceOf ("\r\n", false, false);
        const auto now = juce::Time::getCurrentTime();
        EXPECT_TRUE (stamp == now.toString (true, true, true, true)
                     || stamp == (now - juce::RelativeTime::seconds (1)).toString (true, true, true, true)
                     || stamp == (now - juce::RelativeTime::seconds (2)).toString (true, true, true, true)) << stamp;

        // One frame a line between the two empty lines.
        const auto frames = text.fromFirstOccurrenceOf ("\r\n\r\n", false, false).upToLastOccurrenceOf ("\r\n\r\n", false, false);
        EXPECT_GT (juce::StringArray::fromLines (frames).size(), 3) << text;
    }
}

TEST (CrashLog, LivesInTheSettingsFolder)
{
    EXPECT_EQ (CrashLog::getLogFile(), velmora::test::getSettingsFolder().getChildFile ("CrashLog.txt"));
}

TEST (CrashLog, CrashWhileAnotherThreadHoldsTheAllocatorLockStillLeavesALog)
{
    // The log's folder does not exist yet: the handler makes it.
    const auto log = velmora::test::getTestHome().getChildFile ("not/yet/there/CrashLog.txt");

    const auto status = crashInChild (log, []
    {
        pthread_t holder;
        ::pthread_create (&holder, nullptr, &holdAllocatorLock, nullptr);

        while (lockHolder == 0 || ! isBlockedWritingToStderr (lockHolder))
            ::usleep (1000);

        ::raise (SIGSEGV);
    });

    ASSERT_NE (status, -1) << "the crashed child did not end";
    EXPECT_TRUE (WIFSIGNALED (status));
    expectOneRecordFor (log, "Signal: SIGSEGV (11)");
}

TEST (CrashLog, ASecondCrashReplacesTheFirstLog)
{
    const auto log = velmora::test::getTestHome().getChildFile ("CrashLog.txt");

    ASSERT_NE (crashInChild (log, [] { ::raise (SIGFPE); }), -1);
    ASSERT_NE (crashInChild (log, [] { ::abort(); }), -1);
    expectOneRecordFor (log, "Signal: SIGABRT (6)");

    // No temporary file is left beside it.
    EXPECT_EQ (log.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"),
               log.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"));
}

TEST (CrashLog, LocalTimeReadsAsTheFrameworksAcrossSummerTime)
{
    // A zone with summer time, so that the offsets prepared at start-up are checked across a
    // change (the next one lies within the coming year).
    const char* previous = std::getenv ("TZ");
    const std::string saved = previous != nullptr ? previous : "";
    ::setenv ("TZ", "Europe/Berlin", 1);
    ::tzset();

    CrashLog::prepare (velmora::test::getTestHome().getChildFile ("CrashLog.txt"));
    const auto now = (juce::int64) std::time (nullptr);

    for (juce::int64 hours = 0; hours < 24 * 370; hours += 7)
    {
        const auto moment = now + hours * 3600 + 59;
        SCOPED_TRACE (moment);
        EXPECT_EQ (CrashLog::formatPreparedLocalTime (moment),
                   juce::Time (moment * 1000).toString (true, true, true, true));
    }

    if (previous != nullptr)
        ::setenv ("TZ", saved.c_str(), 1);
    else
        ::unsetenv ("TZ");

    ::tzset();
}

namespace
{
    volatile bool keepRecursing = true;

    /** Recurses until the stack runs out (a kilobyte a level, kept by the volatile frame). */
    __attribute__ ((noinline)) int recurseDeeply (volatile char* previous, int depth)
    {
        volatile char frame[1024];
        frame[0] = (char) depth;
        frame[1] = previous != nullptr ? previous[0] : 0;

        if (keepRecursing)
            return recurseDeeply (frame, depth + 1) + frame[1];

        return frame[0];
    }
}

TEST (CrashLog, StackOverflowStillLeavesALog)
{
    enum class Where { messageThread, threadOfOurs, threadStartedElsewhere };
    struct Case { const char* name; Where where; };

    // A thread that another library starts calls nothing of ours before it runs.
    for (const Case c : { Case { "message thread", Where::messageThread },
                          Case { "a thread of ours", Where::threadOfOurs },
                          Case { "a thread started elsewhere", Where::threadStartedElsewhere } })
    {
        SCOPED_TRACE (c.name);

        if (c.where == Where::threadStartedElsewhere && ! CrashLog::newThreadsAreGivenAlternateStacks())
        {
            std::printf ("Not checked in this build: %s (a sanitizer starts every thread itself)\n", c.name);
            continue;
        }

        const auto log = velmora::test::getTestHome().getChildFile ("overflow").getChildFile (c.name).getChildFile ("CrashLog.txt");

        const auto status = crashInChild (log, [where = c.where]
        {
            if (where == Where::messageThread)
            {
                CrashLog::handleCrashesOnAlternateStacks();
                recurseDeeply (nullptr, 0);
                return;
            }

            // A thread of ours is started before the handlers move to alternate stacks, so that
            // only its own call gives it one (a thread started later gets one in any case). Each
            // thread overflows only once the handlers are in place.
            std::promise<void> handlersReady;
            auto ready = handlersReady.get_future();

            if (where == Where::threadStartedElsewhere)
                CrashLog::handleCrashesOnAlternateStacks();

            std::thread thread ([where, &ready]
            {
                ready.wait();

                if (where == Where::threadOfOurs)
                    CrashLog::useAlternateStackOnThisThread();

                recurseDeeply (nullptr, 0);
            });

            if (where == Where::threadOfOurs)
                CrashLog::handleCrashesOnAlternateStacks();

            handlersReady.set_value();
            thread.join();
        });

        ASSERT_NE (status, -1) << "the crashed child did not end";
        EXPECT_TRUE (WIFSIGNALED (status));
        expectOneRecordFor (log, "Signal: SIGSEGV (11)");

        // The trace runs on into the overflowed stack: the recursion's frame, again and again.
        const auto lines = juce::StringArray::fromLines (log.loadFileAsString());
        int mostRepeated = 0;

        for (auto& line : lines)
            if (line.isNotEmpty())
                mostRepeated = std::max (mostRepeated, (int) std::count (lines.begin(), lines.end(), line));

        EXPECT_GT (mostRepeated, 50) << log.loadFileAsString();
    }
}
