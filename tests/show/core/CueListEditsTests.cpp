/*
 * Tests the list edits of CueListEdits. Each call changes the EventList in place and returns the
 * row to select afterwards, or nothing (nullopt, or -1 from removeRows) when the row is out of
 * range or the list ends up empty. idsOf joins the IDs in list order so one string shows the new
 * order, and rows builds a selection of single rows.
 */
#include <gtest/gtest.h>

#include "show/core/CueListEdits.h"
#include "tests/support/core/EventLists.h"

using velmora::test::makeEvents;

namespace
{
    juce::String idsOf (const EventList& events)
    {
        juce::StringArray ids;

        for (auto& e : events)
            ids.add (juce::String (e.ID));

        return ids.joinIntoString (",");
    }

    juce::SparseSet<int> rows (std::initializer_list<int> list)
    {
        juce::SparseSet<int> set;

        for (auto r : list)
            set.addRange ({ r, r + 1 });

        return set;
    }
}

TEST (CueListEdits, AddAppendsAFreshEvent)
{
    EventList events;
    EXPECT_EQ (CueListEdits::add (events), 0);
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].ID, 1);
    EXPECT_EQ (events[0].DurationSeconds, 10);
    EXPECT_EQ (events[0].CueName, "Type the Cue text");
}

TEST (CueListEdits, InsertGoesBeforeTheCurrentEvent)
{
    auto events = makeEvents ({ 10, 20, 30, 40, 50 });
    // Inserting at row 2 of IDs 1 to 5 puts a new event with ID 6 at row 2 and selects it.
    EXPECT_EQ (CueListEdits::insert (events, 2), std::optional<int> (2));
    EXPECT_EQ (idsOf (events), "1,2,6,3,4,5");

    auto untouched = makeEvents ({ 10, 20 });
    EXPECT_FALSE (CueListEdits::insert (untouched, -1).has_value());
    EXPECT_EQ (idsOf (untouched), "1,2");
}

TEST (CueListEdits, DuplicateAppendsACopyWithANewId)
{
    auto events = makeEvents ({ 10, 20, 30, 40 });
    // The copy goes to the end, not beside its source, and gets ID 5 in a list of four.
    EXPECT_EQ (CueListEdits::duplicate (events, 1), std::optional<int> (4));
    EXPECT_EQ (idsOf (events), "1,2,3,4,5");
    EXPECT_EQ (events[4].CueName, "Cue 2");
    EXPECT_EQ (events[4].DurationSeconds, 20);
    EXPECT_FALSE (CueListEdits::duplicate (events, -1).has_value());
}

TEST (CueListEdits, MovesSwapWholeRecordsAndStopAtTheEnds)
{
    auto events = makeEvents ({ 10, 20, 30 });
    EXPECT_EQ (CueListEdits::moveUp (events, 2), std::optional<int> (1));
    EXPECT_EQ (idsOf (events), "1,3,2");
    EXPECT_EQ (CueListEdits::moveDown (events, 0), std::optional<int> (1));
    EXPECT_EQ (idsOf (events), "3,1,2");

    EXPECT_FALSE (CueListEdits::moveUp (events, 0).has_value());
    EXPECT_FALSE (CueListEdits::moveDown (events, 2).has_value());
    EXPECT_FALSE (CueListEdits::moveDown (events, -1).has_value());
    EXPECT_EQ (idsOf (events), "3,1,2");
}

TEST (CueListEdits, DeleteRemovesSelectedRowsByPosition)
{
    auto events = makeEvents ({ 10, 20, 30, 40, 50 });
    // Rows 1 and 3 go, so the current row 4 (ID 5) moves to row 2, which is returned.
    EXPECT_EQ (CueListEdits::removeRows (events, rows ({ 1, 3 }), 4), 2);
    EXPECT_EQ (idsOf (events), "1,3,5");

    // Files may repeat IDs: only the selected row goes, not its twin.
    auto twins = makeEvents ({ 70, 70, 80 }, { 7, 7, 8 });
    EXPECT_EQ (CueListEdits::removeRows (twins, rows ({ 0 }), 0), 0);
    EXPECT_EQ (idsOf (twins), "7,8");

    auto nothingSelected = makeEvents ({ 10, 20 });
    // An empty selection removes nothing and returns the current row.
    EXPECT_EQ (CueListEdits::removeRows (nothingSelected, {}, 1), 1);
    EXPECT_EQ (idsOf (nothingSelected), "1,2");

    auto all = makeEvents ({ 10 });
    // Removing the only event leaves nothing to select, reported as -1.
    EXPECT_EQ (CueListEdits::removeRows (all, rows ({ 0 }), 0), -1);
    EXPECT_TRUE (all.empty());
}
