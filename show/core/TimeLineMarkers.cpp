/*
 * Keeps markers in insertion order, with a map from the exact time to the list index for finding a
 * repeated time. Each add gets the number of adds since the last clear.
 */
#include "show/core/TimeLineMarkers.h"

#include <cmath>

bool TimeLineMarkers::add (float seconds)
{
    // NaN or infinity is refused before it can reach the ordered map.
    if (! std::isfinite (seconds))
        return false;

    // The counter rises on every add, even one that only renumbers an existing time.
    const auto number = ++addsSinceClear;
    const auto found = indexByTime.find (seconds);

    if (found != indexByTime.end())
    {
        auto& existing = markers[found->second];
        const auto changed = existing.number != number;
        existing.number = number;
        return changed;
    }

    indexByTime.emplace (seconds, markers.size());
    markers.push_back ({ seconds, number });
    return true;
}

bool TimeLineMarkers::remove (int index)
{
    if (index < 0 || index >= size())
        return false;

    markers.erase (markers.begin() + index);
    // Erasing shifts the later indices, so the map is rebuilt from the list.
    indexByTime.clear();

    for (size_t i = 0; i < markers.size(); ++i)
        indexByTime.emplace (markers[i].time, i);

    return true;
}

void TimeLineMarkers::clear()
{
    markers.clear();
    indexByTime.clear();
    addsSinceClear = 0;
}

int TimeLineMarkers::size() const
{
    return (int) markers.size();
}

float TimeLineMarkers::getTime (int index) const
{
    // An index outside the list gives 0.
    return index >= 0 && index < size() ? markers[(size_t) index].time : 0.0f;
}

int TimeLineMarkers::getNumber (int index) const
{
    return index >= 0 && index < size() ? markers[(size_t) index].number : 0;
}
