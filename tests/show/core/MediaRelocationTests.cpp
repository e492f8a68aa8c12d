/*
 * Tests PathNames, which takes file names out of any path form and tells whether a path is an
 * absolute regular file. It also tests MediaRelocation, which finds event media that fail an
 * existence test and points them at same-named files in a chosen folder. plan() takes the events,
 * the folder and an ExistsTest, and returns moves of event index and new path, plus a count of
 * files still missing. apply() writes the moves into an event list. mediaPaths, pathsToAsk and
 * candidateIn give the paths to check. Fixtures are real files, folders, a FIFO and a symlink in
 * TempFolder, made through the POSIX mkfifo and symlink calls.
 */
#include "tests/support/core/EventTestHelpers.h"

#include "show/core/MediaRelocation.h"
#include "show/core/PathNames.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace velmora::test;

// A default event with only its MediaFile set, enough for every rule tested here.
static TimelineEvent withMedia (const juce::String& path)
{
    TimelineEvent e;
    e.MediaFile = path;
    return e;
}

TEST (PathNames, FileNameIsTheTextAfterTheLastSeparator)
{
    // The name is split at the last slash or backslash, whichever comes last, so Windows and mixed
    // paths give the bare name. A path ending in a separator, or an empty path, gives an empty
    // name.
    const std::pair<const char*, const char*> cases[] = {
        { "/media/show/clip.mp4", "clip.mp4" },
        { "C:\\Show\\Video\\clip.mp4", "clip.mp4" },
        { "C:\\Show/mixed\\clip.mp4", "clip.mp4" },
        { "D:/Show\\x/clip.mp4", "clip.mp4" },
        { "clip.mp4", "clip.mp4" },
        { "/media/folder/", "" },
        { "", "" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.first);
        EXPECT_EQ (PathNames::fileNameOf (c.first), juce::String (c.second));
    }
}

TEST (PathNames, OnlyAbsoluteRegularFilesCount)
{
    TempFolder temp;
    ASSERT_TRUE (temp["clip.mp4"].replaceWithText ("x"));
    ASSERT_TRUE (temp["folder.mp4"].createDirectory().wasOk());
    ASSERT_EQ (mkfifo (temp["pipe.mp4"].getFullPathName().toRawUTF8(), 0600), 0);
    // A symlink to the regular clip.mp4 counts as a regular file, since its target is one.
    ASSERT_EQ (symlink (temp["clip.mp4"].getFullPathName().toRawUTF8(), temp["link.mp4"].getFullPathName().toRawUTF8()), 0);
    // A non-ASCII name given in UTF-8 must round-trip through the path to be found.
    ASSERT_TRUE (temp[juce::String::fromUTF8 ("caf\xc3\xa9.wav").toRawUTF8()].replaceWithText ("x"));

    EXPECT_TRUE (PathNames::namesRegularFile (temp["clip.mp4"].getFullPathName()));
    EXPECT_TRUE (PathNames::namesRegularFile (temp["link.mp4"].getFullPathName()));
    EXPECT_TRUE (PathNames::namesRegularFile (temp.folder.getFullPathName() + juce::String::fromUTF8 ("/caf\xc3\xa9.wav")));
    EXPECT_FALSE (PathNames::namesRegularFile (temp["folder.mp4"].getFullPathName()));
    EXPECT_FALSE (PathNames::namesRegularFile (temp["pipe.mp4"].getFullPathName()));
    EXPECT_FALSE (PathNames::namesRegularFile (temp["missing.mp4"].getFullPathName()));
    // "/dev/null" is absolute and exists, but it is a device and not a regular file.
    EXPECT_FALSE (PathNames::namesRegularFile ("/dev/null"));
    EXPECT_FALSE (PathNames::namesRegularFile ("clip.mp4"));
    // A leading "~" is not expanded, so this path counts as relative.
    EXPECT_FALSE (PathNames::namesRegularFile ("~/clip.mp4"));
    EXPECT_FALSE (PathNames::namesRegularFile (""));
}

TEST (MediaRelocation, CountsOnlyNamedMediaThatFailTheTest)
{
    TempFolder temp;
    ASSERT_TRUE (temp["here.wav"].replaceWithText ("x"));
    const MediaRelocation::ExistsTest exists = PathNames::namesRegularFile;

    EXPECT_FALSE (MediaRelocation::isMissing (withMedia (""), exists));
    EXPECT_FALSE (MediaRelocation::isMissing (withMedia (temp["here.wav"].getFullPathName()), exists));
    // Relative and Windows paths can never pass namesRegularFile here, so they count as missing.
    // So does a path naming a directory.
    EXPECT_TRUE (MediaRelocation::isMissing (withMedia ("here.wav"), exists));   // relative
    EXPECT_TRUE (MediaRelocation::isMissing (withMedia ("C:\\Show\\here.wav"), exists));
    EXPECT_TRUE (MediaRelocation::isMissing (withMedia (temp.folder.getFullPathName()), exists));
}

TEST (MediaRelocation, RewritesOnlyPathsFoundInTheChosenFolder)
{
    TempFolder elsewhere, chosen;
    ASSERT_TRUE (elsewhere["present.mp4"].replaceWithText ("x"));
    ASSERT_TRUE (chosen["clip.mp4"].replaceWithText ("x"));
    ASSERT_TRUE (chosen["song.wav"].replaceWithText ("x"));
    ASSERT_TRUE (chosen["present.mp4"].replaceWithText ("x"));
    ASSERT_TRUE (chosen["folder.png"].createDirectory().wasOk());
    ASSERT_EQ (mkfifo (chosen["pipe.wav"].getFullPathName().toRawUTF8(), 0600), 0);

    const EventList events = {
        withMedia ("C:\\Users\\op\\Show\\clip.mp4"),              // made on Windows: found
        withMedia (elsewhere["present.mp4"].getFullPathName()),   // exists: untouched
        withMedia ("/old/disk/song.wav"),                         // found
        withMedia (""),                                           // no media
        withMedia ("/old/disk/gone.mp4"),                         // not in the folder either
        withMedia ("/old/disk/folder.png"),                       // a folder of that name is no file
        withMedia ("/old/disk/pipe.wav"),                         // neither is a FIFO
        withMedia ("/old/disk/.."),                               // never leaves the folder
        withMedia ("relative/song.wav"),                          // relative: missing, found by name
    };

    const auto plan = MediaRelocation::plan (events, chosen.folder, PathNames::namesRegularFile);
    // Seven events are missing. The Windows clip, "/old/disk/song.wav" and "relative/song.wav" are
    // all found by name, which leaves four: gone.mp4, the directory, the FIFO and "..".
    EXPECT_EQ (plan.stillMissing, 4);
    EXPECT_FALSE (plan.isComplete());

    // apply changes a copy, so that events stays whole for the traces and for comparison.
    auto relocated = events;
    MediaRelocation::apply (relocated, plan);

    const auto folder = chosen.folder.getFullPathName();
    const juce::String expected[] = {
        folder + "/clip.mp4",
        elsewhere["present.mp4"].getFullPathName(),
        folder + "/song.wav",
        "",
        "/old/disk/gone.mp4",
        "/old/disk/folder.png",
        "/old/disk/pipe.wav",
        "/old/disk/..",
        folder + "/song.wav",
    };

    for (size_t i = 0; i < events.size(); ++i)
    {
        SCOPED_TRACE (events[i].MediaFile);
        EXPECT_EQ (relocated[i].MediaFile, expected[i]);
    }
}

TEST (MediaRelocation, CompleteWhenEveryMissingFileIsFound)
{
    TempFolder chosen;
    ASSERT_TRUE (chosen["a.mp4"].replaceWithText ("x"));

    // The drive path "D:\\a.mp4" is found as a.mp4 in the folder. The empty path is no media, so
    // one move for index 0 completes the plan.
    const EventList events = { withMedia ("D:\\a.mp4"), withMedia ("") };
    const auto plan = MediaRelocation::plan (events, chosen.folder, PathNames::namesRegularFile);

    EXPECT_TRUE (plan.isComplete());
    ASSERT_EQ (plan.moves.size(), 1u);
    EXPECT_EQ (plan.moves[0].index, 0u);
}

TEST (MediaRelocation, ApplyIgnoresMovesOutsideTheList)
{
    MediaRelocation::Plan plan;
    // The move at index 5 lies past the one-event list and is skipped, while the later move at
    // index 0 still takes effect.
    plan.moves.push_back ({ 5, "/x.mp4" });
    plan.moves.push_back ({ 0, "/y.mp4" });

    EventList events = { withMedia ("/old.mp4") };
    MediaRelocation::apply (events, plan);
    EXPECT_EQ (events[0].MediaFile, "/y.mp4");
}

TEST (MediaRelocation, AsksAboutTheNamesakesInTheFolderFirstThenTheMediaThemselves)
{
    TempFolder chosen;
    const auto folder = chosen.folder.getFullPathName();
    const EventList events = { withMedia ("C:\\Show\\clip.mp4"), withMedia (""), withMedia ("/old/song.wav"),
                               withMedia ("/old/.."), withMedia ("relative/pic.png") };

    // mediaPaths drops only empty entries and keeps the others unchanged and in order.
    EXPECT_EQ (MediaRelocation::mediaPaths (events).joinIntoString ("|"),
               "C:\\Show\\clip.mp4|/old/song.wav|/old/..|relative/pic.png");

    // "/old/.." has no name to look for; its own path is asked about all the same.
    EXPECT_EQ (MediaRelocation::pathsToAsk (events, chosen.folder).joinIntoString ("|"),
               folder + "/clip.mp4|" + folder + "/song.wav|" + folder + "/pic.png|"
                   + "C:\\Show\\clip.mp4|/old/song.wav|/old/..|relative/pic.png");

    // The candidate is the folder joined with the path's file name. A default juce::File, or a
    // path ending in a separator, gives an empty candidate.
    EXPECT_EQ (MediaRelocation::candidateIn (juce::File ("/"), "/old/song.wav"), "/song.wav");
    EXPECT_EQ (MediaRelocation::candidateIn ({}, "/old/song.wav"), "");
    EXPECT_EQ (MediaRelocation::candidateIn (chosen.folder, "/old/folder/"), "");
}
