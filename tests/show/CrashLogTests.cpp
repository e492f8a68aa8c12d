/*
 * Checks how the crash log text is laid out, that the log file lives in the settings folder, and
 * that writing creates missing folders, replaces the previous log and writes every line end as CR
 * LF.
 */
#include <gtest/gtest.h>

#include "show/CrashLog.h"
#include "tests/support/TestEnvironment.h"

TEST (CrashLog, TextHasTheThreeSectionsInOrder)
{
    // With an empty fourth argument no signal line follows: the header line, the system line, a
    // blank line, the trace, then a blank line.
    const auto text = CrashLog::composeText ("14 Dec 2026 9:58:12", "Linux", "0: frame a\n1: frame b", {});
    EXPECT_EQ (text, "Stack trace recorded on 14 Dec 2026 9:58:12\nOperating system: Linux\n\n"
                     "0: frame a\n1: frame b\n\n");
}

TEST (CrashLog, LivesInTheSettingsFolder)
{
    EXPECT_EQ (CrashLog::getLogFile(), velmora::test::getSettingsFolder().getChildFile ("CrashLog.txt"));
}

TEST (CrashLog, WriteCreatesTheFolderAndReplacesTheLastLogWithCrLf)
{
    const auto log = velmora::test::getTestHome().getChildFile ("not/yet/there/CrashLog.txt");

    ASSERT_TRUE (CrashLog::write (log, CrashLog::composeText ("first", "Linux", "a\r\nb", {})));
    // Only the second text may remain, so each write replaces the file rather than appending to
    // it.
    ASSERT_TRUE (CrashLog::write (log, CrashLog::composeText ("second", "Linux", "c", "Signal: SIGSEGV (11)")));

    juce::MemoryBlock bytes;
    log.loadFileAsData (bytes);
    EXPECT_EQ (bytes.toString(), "Stack trace recorded on second\r\nOperating system: Linux\r\n\r\nc\r\n\r\n"
                                 "Signal: SIGSEGV (11)\r\n");
}

TEST (CrashLog, ExistingCrLfStaysAsItIs)
{
    const auto log = velmora::test::getTestHome().getChildFile ("CrashLog.txt");
    // The CR LF already present must not become CR CR LF, while the bare LF becomes CR LF.
    ASSERT_TRUE (CrashLog::write (log, "a\r\nb\nc"));

    juce::MemoryBlock bytes;
    log.loadFileAsData (bytes);
    EXPECT_EQ (bytes.toString(), "a\r\nb\r\nc");
}
