/*
 * Tests the cell logic of the cue table without a table: the text shown per column and row, which
 * columns edit a long text and what their button says, which rows an edit writes to, and how typed
 * text is written back. rowSet builds a selection of single rows, and listOf prints one as
 * comma-joined rows for comparison.
 */
#include <gtest/gtest.h>

#include "show/core/CueTableCells.h"

using namespace CueTableCells;

namespace
{
    juce::SparseSet<int> rowSet (std::initializer_list<int> rows)
    {
        juce::SparseSet<int> set;

        for (auto r : rows)
            set.addRange ({ r, r + 1 });

        return set;
    }

    juce::String listOf (const juce::SparseSet<int>& set)
    {
        juce::StringArray rows;

        for (int i = 0; i < set.size(); ++i)
            rows.add (juce::String (set[i]));

        return rows.joinIntoString (",");
    }
}

TEST (CueTableCells, TextsOfTheFourTextColumns)
{
    EventList events (2);
    events[1].Number = 2;
    events[1].DurationSeconds = 3723;
    events[1].CueName = "Walk-in";
    events[1].Description = "House lights";
    events[1].Annotation = "not shown";

    struct Case { int column; int row; const char* text; };
    // Only the event, duration, cue name and description columns show text. Annotation, media,
    // column 9 and rows out of range give an empty string, and 3723 seconds shows as 01:02:03.
    const Case cases[] = {
        { eventColumn, 1, "2" },
        { durationColumn, 1, "01:02:03" },
        { durationColumn, 0, "00:00:00" },
        { cueNameColumn, 1, "Walk-in" },
        { descriptionColumn, 1, "House lights" },
        { annotationColumn, 1, "" },
        { mediaColumn, 1, "" },
        { 9, 1, "" },
        { eventColumn, 2, "" },     // past the end
        { cueNameColumn, -1, "" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.column) + "/" + juce::String (c.row));
        EXPECT_EQ (getCellText (events, c.column, c.row), c.text);
    }
}

TEST (CueTableCells, LongTextColumnsAndCaptions)
{
    EXPECT_EQ (longTextField (annotationColumn), &TimelineEvent::Annotation);
    EXPECT_EQ (longTextField (prompterColumn), &TimelineEvent::Prompter);
    EXPECT_EQ (longTextField (cameraColumn), &TimelineEvent::CameraText);
    EXPECT_EQ (longTextField (cueNameColumn), nullptr);
    EXPECT_EQ (longTextField (mediaColumn), nullptr);

    // An empty text gives "+"; any other text, even a single blank, gives "EDIT".
    EXPECT_EQ (longTextCaption ({}), "+");
    EXPECT_EQ (longTextCaption (" "), "EDIT");
    EXPECT_EQ (longTextCaption ("Cue the band"), "EDIT");
}

TEST (CueTableCells, AnEditWritesItsOwnRowAndTheSelectionOnlyWhenItIsPartOfIt)
{
    struct Case { const char* what; std::initializer_list<int> selected; int edited; const char* rows; };
    // The edit reaches the whole selection only when the edited row is in it, otherwise the edited
    // row alone; an edited row past the five rows, or -1, gives nothing.
    const Case cases[] = {
        { "edited row among the selected", { 1, 3 }, 3, "1,3" },
        { "edited row alone selected",     { 2 }, 2, "2" },
        { "selection moved on meanwhile",  { 2 }, 1, "1" },
        { "another selection",             { 0, 3, 4 }, 1, "1" },
        { "nothing selected",              {}, 4, "4" },
        { "edited row past the end",       { 1 }, 5, "" },
        { "no row",                        { 1 }, -1, "" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (listOf (rowsForCellEdit (rowSet (c.selected), c.edited, 5)), c.rows);
    }

    // Selected rows beyond the list (the list shrank) are left out.
    juce::SparseSet<int> wide;
    wide.addRange ({ 2, 9 });
    // Selection 2 to 8, clipped to a list of five, leaves rows 2, 3 and 4.
    EXPECT_EQ (listOf (rowsForCellEdit (wide, 3, 5)), "2,3,4");
}

TEST (CueTableCells, WritesDurationsAsTypedTimeAndTextsAsTyped)
{
    struct Case { const char* typed; int seconds; };
    // 1:30 and 90 are both 90 seconds, 2.05 reads as 2 minutes 5 seconds (125), and 0 is stored as
    // 1.
    const Case durations[] = { { "1:30", 90 }, { "90", 90 }, { "01:02:03", 3723 }, { "0", 1 }, { "2.05", 125 } };

    for (auto& c : durations)
    {
        SCOPED_TRACE (c.typed);
        EventList events (3);
        // Only the selected rows 0 and 2 change; row 1 keeps 0.
        EXPECT_TRUE (writeCellText (events, durationColumn, rowSet ({ 0, 2 }), c.typed));
        EXPECT_EQ (events[0].DurationSeconds, c.seconds);
        EXPECT_EQ (events[1].DurationSeconds, 0);
        EXPECT_EQ (events[2].DurationSeconds, c.seconds);
        EXPECT_EQ (getCellText (events, durationColumn, 0), getCellText (events, durationColumn, 2));
    }

    EventList events (2);
    EXPECT_TRUE (writeCellText (events, cueNameColumn, rowSet ({ 1 }), "Blackout"));
    // Row 7 lies past the list and is skipped without refusing the write.
    EXPECT_TRUE (writeCellText (events, descriptionColumn, rowSet ({ 0, 1, 7 }), "All off"));
    // The event number and annotation columns are refused with false, and their values stay as
    // they were.
    EXPECT_FALSE (writeCellText (events, eventColumn, rowSet ({ 0 }), "9"));
    EXPECT_FALSE (writeCellText (events, annotationColumn, rowSet ({ 0 }), "no"));

    EXPECT_EQ (events[0].CueName, "");
    EXPECT_EQ (events[1].CueName, "Blackout");
    EXPECT_EQ (events[0].Description, "All off");
    EXPECT_EQ (events[1].Description, "All off");
    EXPECT_EQ (events[0].Number, 0);
    EXPECT_EQ (events[0].Annotation, "");
}
