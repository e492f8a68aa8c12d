#include <gtest/gtest.h>

#include "show/core/TimeLineMarkers.h"

#include <cmath>
#include <limits>

namespace
{
    struct Expected { float time; int number; };

    // Adds one marker per event at its start, in list order, as the list's reload does.
    TimeLineMarkers markersForDurations (std::initializer_list<int> durations)
    {
        TimeLineMarkers markers;
        float start = 0.0f;

        for (auto d : durations)
        {
            markers.add (start);
            start += (float) d;
        }

        return markers;
    }

    void expectMarkers (const TimeLineMarkers& markers, std::initializer_list<Expected> expected)
    {
        ASSERT_EQ (markers.size(), (int) expected.size());
        int i = 0;

        for (auto& e : expected)
        {
            SCOPED_TRACE (i);
            EXPECT_EQ (markers.getTime (i), e.time);
            EXPECT_EQ (markers.getNumber (i), e.number);
            ++i;
        }
    }
}

TEST (TimeLineMarkers, OneMarkerPerStartNamedByTheEventPlayingFromIt)
{
    // Events at 0, 10 and 25 s.
    expectMarkers (markersForDurations ({ 10, 15, 5 }), { { 0.0f, 1 }, { 10.0f, 2 }, { 25.0f, 3 } });

    // A 0-second event shares the next event's start; the marker names the event that plays.
    expectMarkers (markersForDurations ({ 10, 0, 20 }), { { 0.0f, 1 }, { 10.0f, 3 } });
    expectMarkers (markersForDurations ({ 10, 0, 20, 5 }), { { 0.0f, 1 }, { 10.0f, 3 }, { 30.0f, 4 } });
    expectMarkers (markersForDurations ({ 0, 0, 10, 15 }), { { 0.0f, 3 }, { 10.0f, 4 } });

    // A list ending in 0-second events keeps its last start named by the last event.
    expectMarkers (markersForDurations ({ 10, 0, 0 }), { { 0.0f, 1 }, { 10.0f, 3 } });

    expectMarkers (markersForDurations ({}), {});
}

TEST (TimeLineMarkers, AddReportsWhetherAnythingChanged)
{
    TimeLineMarkers markers;
    EXPECT_TRUE (markers.add (0.0f));
    EXPECT_TRUE (markers.add (10.0f));
    EXPECT_TRUE (markers.add (10.0f));          // renumbered 2 -> 3

    EXPECT_FALSE (markers.add (std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE (markers.add (std::numeric_limits<float>::infinity()));
    EXPECT_TRUE (markers.add (-0.0f));          // the same time as 0: renumbered, not added
    EXPECT_EQ (markers.size(), 2);
    EXPECT_EQ (markers.getNumber (0), 4);
}

TEST (TimeLineMarkers, RemovingKeepsTheOthersNumbers)
{
    auto markers = markersForDurations ({ 10, 10, 10 });

    EXPECT_FALSE (markers.remove (-1));
    EXPECT_FALSE (markers.remove (3));
    EXPECT_TRUE (markers.remove (1));
    expectMarkers (markers, { { 0.0f, 1 }, { 20.0f, 3 } });

    // The removed time can be added again, and a kept one is still found.
    markers.add (10.0f);
    markers.add (20.0f);
    expectMarkers (markers, { { 0.0f, 1 }, { 20.0f, 5 }, { 10.0f, 4 } });

    EXPECT_EQ (markers.getTime (7), 0.0f);
    EXPECT_EQ (markers.getNumber (-1), 0);
}

TEST (TimeLineMarkers, ClearStartsTheCountAgain)
{
    auto markers = markersForDurations ({ 10, 10, 10 });
    markers.clear();
    EXPECT_EQ (markers.size(), 0);

    markers.add (5.0f);
    expectMarkers (markers, { { 5.0f, 1 } });
}
