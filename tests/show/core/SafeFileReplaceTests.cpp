/*
 * Checks SafeFileReplace, which writes text to a file and reports a juce::Result, and SaveTarget,
 * which settles the final file name for a save and whether to ask before replacing a file. The
 * writer's tests cover the exact bytes written, missing folders, failures that leave existing
 * files and folders unchanged, and a disk that stops taking bytes mid-write. TempFolder gives each
 * test its own folder, so counting its children shows whether anything extra was left behind.
 */
#include "tests/support/core/EventTestHelpers.h"

#include "show/core/SafeFileReplace.h"
#include "show/core/SaveTarget.h"

#include <sys/resource.h>

#include <csignal>

using namespace velmora::test;

struct WriteCase { const char* text; const char* bytes; };

TEST (SafeFileReplace, WritesUtf8WithCrLfLineEnds)
{
    // A bare LF becomes CRLF, while an existing CRLF and a lone CR stay as they are. The last case
    // checks that nothing is put before the text.
    const WriteCase cases[] = {
        { "", "" },
        { "one line", "one line" },
        { "a\nb\n", "a\r\nb\r\n" },
        { "a\r\nb", "a\r\nb" },
        { "lone\rCR", "lone\rCR" },
        { "\n\n", "\r\n\r\n" },
        { "\xc3\xa9\xe2\x82\xac", "\xc3\xa9\xe2\x82\xac" },   // no byte-order mark
    };

    TempFolder temp;
    const auto target = temp["out.txt"];

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // Every case writes over the same target, so all but the first also check replacing an
        // existing file.
        ASSERT_TRUE (SafeFileReplace::replaceWithText (target, juce::String::fromUTF8 (c.text)).wasOk());
        EXPECT_EQ (visible (bytesOf (target)), visible (utf8Bytes (juce::String::fromUTF8 (c.bytes))));
    }

    // Only the target is left in the folder: no temporary file stays behind.
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    // The second count includes hidden files, so a leftover dot-named file would also show.
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST (SafeFileReplace, CreatesMissingFolders)
{
    TempFolder temp;
    const auto target = temp.folder.getChildFile ("a/b/show.VLMprj");

    ASSERT_TRUE (SafeFileReplace::replaceWithText (target, "x").wasOk());
    EXPECT_EQ (target.loadFileAsString(), "x");
}

TEST (SafeFileReplace, ReportsFailureAndChangesNothing)
{
    TempFolder temp;
    const auto plainFile = temp["plain.txt"];
    ASSERT_TRUE (plainFile.replaceWithText ("keep me"));
    const auto folder = temp["folder.VLMprj"];
    ASSERT_TRUE (folder.createDirectory().wasOk());

    const juce::File targets[] = {
        plainFile.getChildFile ("inside.VLMprj"),   // the "folder" is a file
        folder,                                     // the target is a folder
        juce::File(),
    };

    for (auto& target : targets)
    {
        SCOPED_TRACE (target.getFullPathName());
        const auto result = SafeFileReplace::replaceWithText (target, "new text");
        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().isNotEmpty());
    }

    EXPECT_EQ (plainFile.loadFileAsString(), "keep me");
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
    // Only the plain file and the empty folder remain in the temporary folder.
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2);
}

TEST (SafeFileReplace, AWriteCutShortIsAFailureAndKeepsTheOldFile)
{
    TempFolder temp;
    const auto target = temp["show.VLMprj"];
    juce::String good, bigger;

    for (int i = 0; i < 200; ++i)
        good << "line " << i << "\n";

    // bigger comes to about 3490 bytes (10 lines of 7, 90 of 8 and 300 of 9), which is over the
    // 3000-byte limit below. good is about 1690 bytes, so the first write succeeds.
    for (int i = 0; i < 400; ++i)
        bigger << "LINE " << i << "\n";   // under the stream's buffer: one write at the end

    ASSERT_TRUE (SafeFileReplace::replaceWithText (target, good).wasOk());
    const auto before = bytesOf (target);

    // The file system takes 3000 bytes, then refuses, as a nearly full disk does.
    std::signal (SIGXFSZ, SIG_IGN);
    rlimit old {};
    getrlimit (RLIMIT_FSIZE, &old);
    auto limited = old;
    limited.rlim_cur = 3000;
    setrlimit (RLIMIT_FSIZE, &limited);
    const auto result = SafeFileReplace::replaceWithText (target, bigger);
    // The old limit is restored before any check runs, so later tests can write files of any size.
    setrlimit (RLIMIT_FSIZE, &old);

    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains ("the disk may be full.")) << result.getErrorMessage();
    EXPECT_EQ (bytesOf (target), before);
    // Only the target is left, so the partly written data was not kept under another name.
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST (SafeFileReplace, FailureNamesTheFile)
{
    TempFolder temp;
    const auto folder = temp["folder.csv"];
    ASSERT_TRUE (folder.createDirectory().wasOk());

    EXPECT_TRUE (SafeFileReplace::replaceWithText (folder, "x").getErrorMessage().contains (folder.getFullPathName()));
}

struct NameCase { const char* chosen; const char* extension; const char* target; };

TEST (SaveTarget, AddsOrReplacesTheExtensionButKeepsItsLetterCase)
{
    // A matching extension in another letter case is kept, and a different one is replaced. Only
    // the last dot of the file name counts, so my.show stays as a folder and show.tar.gz loses
    // only .gz.
    const NameCase cases[] = {
        { "/shows/show", ".VLMprj", "/shows/show.VLMprj" },
        { "/shows/show.VLMprj", ".VLMprj", "/shows/show.VLMprj" },
        { "/shows/show.vlmprj", ".VLMprj", "/shows/show.vlmprj" },
        { "/shows/show.txt", ".VLMprj", "/shows/show.VLMprj" },
        { "/shows/my.show/show", ".VLMprj", "/shows/my.show/show.VLMprj" },
        { "/shows/show.tar.gz", ".VLMprj", "/shows/show.tar.VLMprj" },
        { "/lists/list", ".csv", "/lists/list.csv" },
        { "/lists/list.txt", ".csv", "/lists/list.csv" },
        { "/lists/list.CSV", ".csv", "/lists/list.CSV" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.chosen);
        EXPECT_EQ (SaveTarget::withExtension (juce::File (c.chosen), c.extension).getFullPathName(),
                   juce::String (c.target));
    }
}

TEST (SaveTarget, AsksOnlyWhenAChangedNameHitsAnExistingFile)
{
    TempFolder temp;
    ASSERT_TRUE (temp["show.VLMprj"].replaceWithText ("old"));
    ASSERT_TRUE (temp["show.txt"].replaceWithText ("old"));

    // Asking is needed only when the final name differs from the chosen one and the final file
    // already exists.
    auto asks = [] (const juce::File& chosen, const char* extension)
    {
        return SaveTarget::needsReplaceQuestion (chosen, SaveTarget::withExtension (chosen, extension));
    };

    EXPECT_TRUE (asks (temp["show"], ".VLMprj"));       // show.VLMprj exists beside it
    EXPECT_TRUE (asks (temp["show.txt"], ".VLMprj"));   // the chooser only warned about show.txt
    EXPECT_FALSE (asks (temp["show.VLMprj"], ".VLMprj"));   // the chooser already warned
    EXPECT_FALSE (asks (temp["other"], ".VLMprj"));
    EXPECT_FALSE (asks (temp["show"], ".csv"));
}
