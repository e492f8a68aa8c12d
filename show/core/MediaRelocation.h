#pragma once

#include "show/core/TimelineEvent.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/** Finding media files that a loaded project names but that are not where it says, in a folder
    the user picks. The file system is asked while planning (outside any lock); applying the
    plan only rewrites paths, so the list lock is held just around that.
*/
namespace MediaRelocation
{
    /** Whether a media path names a file that can be played. */
    using ExistsTest = std::function<bool (const juce::String& path)>;

    /** True when the event names media (not empty) that fails the test. */
    bool isMissing (const TimelineEvent& event, const ExistsTest& exists);

    /** True when at least one event of the list is missing its media. */
    bool anyMissing (const EventList& events, const ExistsTest& exists);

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

    /** For every event missing its media, looks for a file of the same name (the text after
        the last "/" or "\" of the stored path) in the folder. A path is planned to change only
        when that file passes the test; all others stay as stored and count as still missing.
    */
    Plan plan (const EventList& events, const juce::File& folder, const ExistsTest& exists);

    /** Rewrites the planned paths. Moves whose index lies outside the list are ignored. */
    void apply (EventList& events, const Plan& relocation);
}
