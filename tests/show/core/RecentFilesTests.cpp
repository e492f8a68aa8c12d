/*
 * Checks the recent-files list against a real settings store. Adding or reopening a path moves it
 * to the top, and paths are compared without letter case. The list keeps the fifteen newest paths.
 * Each change rewrites the MRU_0_n keys and calls back with menu labels. RecentFixture opens the
 * store first and hands it to RecentFiles with a callback that records each label by menu id, so a
 * test can read both the saved keys and the labels. As the expectations show, ids 101 to 115 stand
 * for positions 1 to 15.
 */
#include "tests/support/core/EventTestHelpers.h"

#include "show/core/RecentFiles.h"
#include "show/core/SettingsStore.h"

#include <map>

using namespace velmora::test;

namespace
{
    /** The real settings store of the test HOME, emptied first unless a test reads what it saved
        itself: the tests of one process share that HOME, and a store keeps what the test before
        left in it.
    */
    std::unique_ptr<juce::PropertiesFile> openStore (bool emptyFirst)
    {
        const auto folder = SettingsStore::getSettingsFolder();

        // Deleting the whole file means the store starts with no values at all. The persistence
        // test passes false so it can read back what the fixture before it saved.
        if (emptyFirst)
            SettingsStore::getSettingsFile (folder).deleteFile();

        return SettingsStore::open (folder);
    }

    /** A recent list over a real settings store in the test HOME, with the menu labels it set. */
    struct RecentFixture
    {
        // The store is declared before recent, and labels before recent too, so both exist before
        // RecentFiles takes the store reference and may call the callback.
        explicit RecentFixture (bool emptyFirst = true)
            : store (openStore (emptyFirst)),
              recent (*store, [this] (int id, const juce::String& label) { labels[id] = label; })
        {
        }

        // Reads MRU_0_1 to MRU_0_15 straight from the store, so an unset key reads as an empty
        // string, and what was written can be compared with getPaths.
        juce::StringArray keys() const
        {
            juce::StringArray values;

            for (int i = 1; i <= 15; ++i)
                values.add (store->getValue (juce::String::formatted ("MRU_0_%d", i)));

            return values;
        }

        std::unique_ptr<juce::PropertiesFile> store;
        std::map<int, juce::String> labels;
        RecentFiles recent;
    };

    juce::StringArray listOf (std::initializer_list<juce::String> items)
    {
        juce::StringArray list;

        for (auto& item : items)
            list.add (item);

        return list;
    }

    juce::String showPath (int n)
    {
        return "/home/op/shows/show" + juce::String (n) + ".VLMprj";
    }
}

// Sixteen adds push show1 out, so the list runs from show16 at position 1 to show2 at position 15,
// and no label id 116 is ever set.
TEST (RecentFiles, SixteenOpensKeepTheFifteenNewestInOrder)
{
    {
        RecentFixture f;
        f.recent.load();

        for (int n = 1; n <= 16; ++n)
            f.recent.add (showPath (n));

        juce::StringArray expected;

        for (int n = 16; n >= 2; --n)
            expected.add (showPath (n));

        EXPECT_EQ (f.recent.getPaths(), expected);
        EXPECT_EQ (f.keys(), expected);
        EXPECT_EQ (f.labels[101], "1. show16.VLMprj");
        EXPECT_EQ (f.labels[115], "15. show2.VLMprj");
        EXPECT_EQ (f.labels.count (116), 0u);
        // The save happens inside the scope, so the file is on disk before the second fixture
        // opens it without emptying it.
        ASSERT_TRUE (f.store->save());
    }

    // The settings file carries the list to the next start.
    RecentFixture again { false };
    again.recent.load();
    ASSERT_EQ (again.recent.getPaths().size(), 15);
    EXPECT_EQ (again.recent.getPath (0), showPath (16));
    EXPECT_EQ (again.recent.getPath (14), showPath (2));
    // Load sets labels as well. After the reload, position 3 is show14, counting 16, 15, 14.
    EXPECT_EQ (again.labels[103], "3. show14.VLMprj");
}

TEST (RecentFiles, ReopeningMovesToTheTopAndKeepsOneSpelling)
{
    RecentFixture f;
    f.recent.add ("/a/One.VLMprj");
    f.recent.add ("/a/Two.VLMprj");
    f.recent.add ("/a/Three.VLMprj");
    // This is the first path in other letter case. The old entry goes, and the newest spelling is
    // kept at the top; its label uses ONE.vlmprj as written.
    f.recent.add ("/A/ONE.vlmprj");

    EXPECT_EQ (f.recent.getPaths(), listOf ({ "/A/ONE.vlmprj", "/a/Three.VLMprj", "/a/Two.VLMprj" }));
    EXPECT_EQ (f.keys()[0], "/A/ONE.vlmprj");
    EXPECT_EQ (f.keys()[2], "/a/Two.VLMprj");
    EXPECT_EQ (f.labels[101], "1. ONE.vlmprj");
}

TEST (RecentFiles, AddLeavesKeysAndLabelsBeyondTheListAlone)
{
    RecentFixture f;

    // These keys are written by hand so that load, rather than add, builds the starting list.
    for (int i = 1; i <= 5; ++i)
        f.store->setValue (RecentFiles::keyFor (i), showPath (i));

    f.recent.load();
    f.recent.add (showPath (3));

    EXPECT_EQ (f.recent.getPaths(), listOf ({ showPath (3), showPath (1), showPath (2), showPath (4), showPath (5) }));
    EXPECT_EQ (f.keys()[4], showPath (5));
    // The list holds only five paths, so the sixth key stays empty after the add.
    EXPECT_EQ (f.keys()[5], "");
}

TEST (RecentFiles, PromoteTakesTheEntryOutAndRewritesEveryPosition)
{
    RecentFixture f;

    for (int n = 1; n <= 4; ++n)
        f.recent.add (showPath (n));   // list: 4, 3, 2, 1

    // The labels are cleared so the checks below show only what promote set.
    f.labels.clear();
    EXPECT_EQ (f.recent.promote (1), showPath (3));

    EXPECT_EQ (f.recent.getPaths(), listOf ({ showPath (4), showPath (2), showPath (1) }));
    EXPECT_EQ (f.keys(), listOf ({ showPath (4), showPath (2), showPath (1), "", "", "", "", "",
                                              "", "", "", "", "", "", "" }));
    EXPECT_EQ (f.labels[102], "2. show2.VLMprj");
    // Positions past the shortened list get a number with an empty name, all the way to 15.
    EXPECT_EQ (f.labels[104], "4. ");
    EXPECT_EQ (f.labels[115], "15. ");
}

TEST (RecentFiles, PromoteOutsideTheListChangesNothing)
{
    RecentFixture f;
    f.recent.add (showPath (1));
    f.labels.clear();

    // Index 1 is one past the single entry, and 15 and -1 lie outside the list. Each returns an
    // empty path and touches no key or label.
    for (int index : { 1, 15, -1 })
    {
        SCOPED_TRACE (index);
        EXPECT_EQ (f.recent.promote (index), "");
        EXPECT_EQ (f.recent.getPaths(), listOf ({ showPath (1) }));
        EXPECT_EQ (f.keys()[0], showPath (1));
        EXPECT_TRUE (f.labels.empty());
    }
}

TEST (RecentFiles, RemoveTakesOutEverySpellingOfThePath)
{
    RecentFixture f;
    f.recent.add ("/a/Gone.VLMprj");
    f.recent.add ("/a/kept.VLMprj");

    // Removal matches without letter case and returns whether an entry went. The emptied second
    // key and label show that positions were rewritten.
    EXPECT_TRUE (f.recent.remove ("/A/gone.vlmprj"));
    EXPECT_EQ (f.recent.getPaths(), listOf ({ "/a/kept.VLMprj" }));
    EXPECT_EQ (f.keys()[1], "");
    EXPECT_EQ (f.labels[102], "2. ");

    EXPECT_FALSE (f.recent.remove ("/a/never.VLMprj"));
}

TEST (RecentFiles, LoadClosesGapsAndLabelsByListPosition)
{
    RecentFixture f;
    f.store->setValue (RecentFiles::keyFor (1), "/a/first.VLMprj");
    f.store->setValue (RecentFiles::keyFor (3), "C:\\Shows\\second.VLMprj");
    f.store->setValue (RecentFiles::keyFor (4), "/A/FIRST.VLMPRJ");   // a stale repeat
    f.store->setValue (RecentFiles::keyFor (15), "/a/last.VLMprj");

    // Load skips the gaps at keys 2 and 5 to 14 and drops the later repeat that differs only in
    // letter case. Labels follow list position, not key number, so key 15 becomes label 3.
    f.recent.load();

    EXPECT_EQ (f.recent.getPaths(), listOf ({ "/a/first.VLMprj", "C:\\Shows\\second.VLMprj", "/a/last.VLMprj" }));
    EXPECT_EQ (f.labels[101], "1. first.VLMprj");
    EXPECT_EQ (f.labels[102], "2. second.VLMprj");
    EXPECT_EQ (f.labels[103], "3. last.VLMprj");
    EXPECT_EQ (f.labels[104], "4. ");
    EXPECT_EQ (f.labels[115], "15. ");

    // Loading writes nothing.
    EXPECT_EQ (f.keys()[1], "");
    // The stale repeat is still in key 4, because load wrote nothing back.
    EXPECT_EQ (f.keys()[3], "/A/FIRST.VLMPRJ");
}

struct LabelCase { int position; const char* path; const char* label; };

TEST (RecentFiles, LabelsAndKeys)
{
    // The label takes the text after the last slash or backslash, whichever comes later, so mixed
    // separators work. An empty path gives just the number and a dot.
    const LabelCase cases[] = {
        { 3, "/home/op/show.VLMprj", "3. show.VLMprj" },
        { 1, "C:\\Users\\op\\Desktop\\Gala 2024.VLMprj", "1. Gala 2024.VLMprj" },
        { 12, "C:\\mixed/folder\\name.VLMprj", "12. name.VLMprj" },
        { 15, "bare.VLMprj", "15. bare.VLMprj" },
        { 7, "", "7. " },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        EXPECT_EQ (RecentFiles::labelFor (c.position, c.path), juce::String (c.label));
    }

    EXPECT_EQ (RecentFiles::keyFor (1), "MRU_0_1");
    EXPECT_EQ (RecentFiles::keyFor (15), "MRU_0_15");
}
