/*
 * Table commands edit the EventList in place: appends return the new last row, insert and the
 * moves return the shifted row, and any command whose row is invalid returns nullopt before
 * touching the list.
 */
#include "show/core/CueListEdits.h"

#include <algorithm>

namespace CueListEdits
{

static bool isValidRow (const EventList& events, int row)
{
    return row >= 0 && row < (int) events.size();
}

int add (EventList& events)
{
    events.push_back (EventRecords::initNewEvent (events));
    return (int) events.size() - 1;
}

int removeRows (EventList& events, const juce::SparseSet<int>& rows, int current)
{
    // Rebuilt by copying every row not in the set, so rows outside the list simply never match;
    // for 5 events, rows {1, 3} and current 4, three remain and the result is min (2, 4) = 2.
    EventList kept;
    kept.reserve (events.size());

    for (int i = 0; i < (int) events.size(); ++i)
        if (! rows.contains (i))
            kept.push_back (events[(size_t) i]);

    events = std::move (kept);
    return std::min ((int) events.size() - 1, current);
}

std::optional<int> insert (EventList& events, int current)
{
    if (! isValidRow (events, current))
        return std::nullopt;

    events.insert (events.begin() + current, EventRecords::initNewEvent (events));
    return current;
}

std::optional<int> duplicate (EventList& events, int current)
{
    if (! isValidRow (events, current))
        return std::nullopt;

    auto copy = events[(size_t) current];
    copy.ID = EventRecords::getNextEventId (events);
    events.push_back (copy);
    return (int) events.size() - 1;
}

std::optional<int> moveUp (EventList& events, int current)
{
    if (current < 1 || ! isValidRow (events, current))
        return std::nullopt;

    std::swap (events[(size_t) current - 1], events[(size_t) current]);
    return current - 1;
}

std::optional<int> moveDown (EventList& events, int current)
{
    // Also rejects every row of an empty list, since size - 1 is then -1.
    if (current < 0 || current >= (int) events.size() - 1)
        return std::nullopt;

    std::swap (events[(size_t) current], events[(size_t) current + 1]);
    return current + 1;
}

} // namespace CueListEdits
