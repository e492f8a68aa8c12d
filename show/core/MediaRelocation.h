#pragma once

#include "show/core/TimelineEvent.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/** Finding media files that a loaded project names but that are not where it says, in a folder
    the user picks. The file system is asked through the test given to the planning, outside any
    lock (the controller passes answers gathered on other threads beforehand: see pathsToAsk);
    applying the plan only rewrites paths, so the list lock is held just around that.
*/
namespace MediaRelocation
{
    /** Whether a media path names a file that can be played. */
    using ExistsTest = std::function<bool (const juce::String& path)>;

    /** True when the event names media (not empty) that fails the test. */
    bool isMissing (const TimelineEvent& event, const ExistsTest& exists);

    struct Move
    {
        size_t index;           // position of the event in the list that was planned for
        juce::String newPath;   // the found file in the chosen folder
    };

    struct Plan
    {
        std::vector<Move> moves;   // in list order
        int stillMissing = 0;      // events whose media were not found in the folder either

        bool isComplete() const noexcept { return stillMissing == 0; }
    };

    /** The media paths that the events name (the empty ones left out), in list order. */
    juce::StringArray mediaPaths (const EventList& events);

    /** Where a file of the media path's name (the text after its last "/" or "\") would be in
        the folder; empty for no folder, or a name that is none ("", ".", "..").
    */
    juce::String candidateIn (const juce::File& folder, const juce::String& mediaPath);

    /** Every path that planning a relocation into the folder may test: the candidates in the
        folder first (the folder just picked answers; media on storage that stopped answering
        may keep the threads that ask busy), then the events' own media paths.
    */
    juce::StringArray pathsToAsk (const EventList& events, const juce::File& folder);

    /** For every event missing its media, looks for a file of the same name (the text after
        the last "/" or "\" of the stored path) in the folder. A path is planned to change only
        when that file passes the test; all others stay as stored and count as still missing.
    */
    Plan plan (const EventList& events, const juce::File& folder, const ExistsTest& exists);

    /** Rewrites the planned paths. Moves whose index lies outside the list are ignored. */
    void apply (EventList& events, const Plan& relocation);
}
