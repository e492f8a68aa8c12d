#pragma once

#include "show/core/TimelineEvent.h"

#include <optional>

/** The table-edit commands on the cue list. Each changes the list in place and returns the row
    to select afterwards, or nothing when the command does not apply (then the list is untouched).
    The caller holds the list's lock around the call and reloads the list afterwards.
*/
namespace CueListEdits
{
    /** Appends a new event; returns its row. */
    int add (EventList& events);

    /** Removes the given rows by position (never by ID: files may repeat IDs); returns
        min (count - 1, current), -1 for an empty list. Rows outside the list are ignored.
    */
    int removeRows (EventList& events, const juce::SparseSet<int>& rows, int current);

    /** Inserts a new event before the current one; nothing without a current event. */
    std::optional<int> insert (EventList& events, int current);

    /** Appends a copy of the current event with a fresh ID; nothing without a current event. */
    std::optional<int> duplicate (EventList& events, int current);

    /** Exchanges the current event with the one above; nothing at the first row. */
    std::optional<int> moveUp (EventList& events, int current);

    /** Exchanges the current event with the one below; nothing at the last row. */
    std::optional<int> moveDown (EventList& events, int current);
}
