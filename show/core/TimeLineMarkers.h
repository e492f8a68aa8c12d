#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

/** The time line's event markers: times in the order added, no two equal, each with the number
    of the event that plays from it.

    Markers are added one per event, in list order, after a clear: the n-th add since the last
    clear stands for event n. An add at a time that already has a marker adds nothing but
    renumbers that marker, so the marker names the last event starting there: an event of 0
    seconds shares its marker with the event after it, and the later labels stay on the table's
    numbers.

    Plain data; not shared between threads.
*/
class TimeLineMarkers
{
public:
    TimeLineMarkers() = default;

    /** Adds a marker for the next event. Returns true when the markers changed (a new one, or a
        new number on an existing one); false for a time that is not a finite number.
    */
    bool add (float seconds);

    /** Removes one marker; the others keep their numbers. False for an index out of range. */
    bool remove (int index);

    /** Removes every marker and starts the event count again. */
    void clear();

    int size() const;
    float getTime (int index) const;      // 0 for an index out of range
    int getNumber (int index) const;      // 0 for an index out of range

private:
    struct Marker
    {
        float time;
        int number;
    };

    std::vector<Marker> markers;
    std::map<float, size_t> indexByTime;   // exact times (0 and -0 are one time)
    int addsSinceClear = 0;

    JUCE_LEAK_DETECTOR (TimeLineMarkers)
};
