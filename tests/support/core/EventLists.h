#pragma once

#include "show/core/TimelineEvent.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace velmora::test
{
    /** Whether makeEvents fills in Number. */
    enum class Numbering
    {
        none,     // every Number stays 0, as in a list no reload has seen yet
        inOrder   // 1 to N in list order, as a list reload leaves it
    };

    /** One event per duration, in list order, with cue name "Cue " + its ID and every other
        text empty. The IDs are 1, 2, 3, ... unless ids gives one for each event (files may
        repeat IDs, so ids may too).
    */
    inline EventList makeEvents (const std::vector<int>& durations,
                                 const std::vector<juce::int32>& ids = {},
                                 Numbering numbering = Numbering::none)
    {
        jassert (ids.empty() || ids.size() == durations.size());
        EventList events;

        for (size_t i = 0; i < durations.size(); ++i)
        {
            TimelineEvent e;
            e.ID = ids.empty() ? (juce::int32) i + 1 : ids[i];
            e.Number = numbering == Numbering::inOrder ? (juce::int32) i + 1 : 0;
            e.DurationSeconds = durations[i];
            e.CueName = "Cue " + juce::String (e.ID);
            events.push_back (e);
        }

        return events;
    }

    /** An event of a show with media: its length, cue name and media file. */
    struct MediaEvent
    {
        int seconds;
        juce::String cueName;
        juce::File media;
    };

    /** One event per entry, in list order, with IDs 1, 2, 3, ... and every other text empty. */
    inline EventList makeMediaEvents (const std::vector<MediaEvent>& entries)
    {
        std::vector<int> durations;

        for (auto& entry : entries)
            durations.push_back (entry.seconds);

        auto events = makeEvents (durations);

        for (size_t i = 0; i < entries.size(); ++i)
        {
            events[i].CueName = entries[i].cueName;
            events[i].MediaFile = entries[i].media.getFullPathName();
        }

        return events;
    }
}
