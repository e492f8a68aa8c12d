/*
 * Maps table columns to event fields for display and for writing back: getCellText and
 * longTextField read, rowsForCellEdit picks the target rows and writeCellText stores one typed
 * value into all of them.
 */
#include "show/core/CueTableCells.h"

#include "show/core/TimeText.h"

namespace CueTableCells
{

juce::String getCellText (const EventList& events, int column, int row)
{
    if (! juce::isPositiveAndBelow (row, (int) events.size()))
        return {};

    const auto& e = events[(size_t) row];

    switch (column)
    {
        case eventColumn:        return juce::String (e.Number);
        case durationColumn:     return formatTime ((float) e.DurationSeconds);
        case cueNameColumn:      return e.CueName;
        case descriptionColumn:  return e.Description;
        default:                 return {};
    }
}

// Returns a pointer to member, so the caller can read and write the chosen text field of any
// event.
juce::String TimelineEvent::* longTextField (int column)
{
    switch (column)
    {
        case annotationColumn:  return &TimelineEvent::Annotation;
        case prompterColumn:    return &TimelineEvent::Prompter;
        case cameraColumn:      return &TimelineEvent::CameraText;
        default:                return nullptr;
    }
}

juce::String longTextCaption (const juce::String& text)
{
    return text.isNotEmpty() ? "EDIT" : "+";
}

juce::SparseSet<int> rowsForCellEdit (const juce::SparseSet<int>& selectedRows, int editedRow, int numRows)
{
    juce::SparseSet<int> rows;

    if (! juce::isPositiveAndBelow (editedRow, numRows))
        return rows;

    if (! selectedRows.contains (editedRow))
    {
        rows.addRange ({ editedRow, editedRow + 1 });
        return rows;
    }

    for (int i = 0; i < selectedRows.getNumRanges(); ++i)
    {
        // Each selected range is clipped to the list, so with ranges [1, 3) and [5, 9), numRows 6
        // and editedRow 1 the result is [1, 3) and [5, 6).
        const auto range = selectedRows.getRange (i).getIntersectionWith ({ 0, numRows });

        if (! range.isEmpty())
            rows.addRange (range);
    }

    return rows;
}

bool writeCellText (EventList& events, int column, const juce::SparseSet<int>& rows, const juce::String& text)
{
    if (column != durationColumn && column != cueNameColumn && column != descriptionColumn)
        return false;

    // Parsed once before the loop, so every target row gets the same duration; other columns leave
    // it unused.
    const auto seconds = column == durationColumn ? parseTimeToSeconds (text) : 0;

    for (int i = 0; i < rows.getNumRanges(); ++i)
    {
        const auto range = rows.getRange (i);

        for (int row = range.getStart(); row < range.getEnd(); ++row)
        {
            // Rows past the list's end are skipped, not an error, so a row set reaching past the
            // list still returns true.
            if (! juce::isPositiveAndBelow (row, (int) events.size()))
                continue;

            auto& e = events[(size_t) row];

            if (column == durationColumn)
                e.DurationSeconds = seconds;
            else if (column == cueNameColumn)
                e.CueName = text;
            else
                e.Description = text;
        }
    }

    return true;
}

} // namespace CueTableCells
