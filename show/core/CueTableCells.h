#pragma once

#include "show/core/TimelineEvent.h"

/** What the cue table shows and writes, as plain functions over the list. The columns are
    1 "Event", 2 "Duration", 3 "Cue Name", 4 "Description", 5 "Annotation", 6 "Prompter",
    7 "Camera", 8 "Media File". Rows are indices into the list. Any thread; the caller holds the
    list's lock where the list may change.
*/
namespace CueTableCells
{
    enum Column
    {
        eventColumn = 1,
        durationColumn = 2,
        cueNameColumn = 3,
        descriptionColumn = 4,
        annotationColumn = 5,
        prompterColumn = 6,
        cameraColumn = 7,
        mediaColumn = 8
    };

    /** The text of a painted or editable cell: the number, the duration as "00:00:00", the cue
        name or the description; empty for every other column and for rows outside the list.
    */
    juce::String getCellText (const EventList& events, int column, int row);

    /** The field that a pop-up editor column (5, 6, 7) edits; nullptr for any other column. */
    juce::String TimelineEvent::* longTextField (int column);

    /** The caption of a long-text button: "EDIT" when the text is not empty, else "+". */
    juce::String longTextCaption (const juce::String& text);

    /** The rows an in-place edit of editedRow writes: every selected row when editedRow is among
        them (one value into several events), otherwise editedRow alone. Rows outside the list are
        left out.
    */
    juce::SparseSet<int> rowsForCellEdit (const juce::SparseSet<int>& selectedRows, int editedRow, int numRows);

    /** Writes a committed in-place edit into the rows: the duration read as typed time text, the
        cue name or the description as typed. Other columns change nothing. Returns whether the
        column is an editable one.
    */
    bool writeCellText (EventList& events, int column, const juce::SparseSet<int>& rows, const juce::String& text);
}
