#pragma once

#include "show/core/TimelineEvent.h"

/** The running-state arithmetic of the show clock, apart from any widget. */
namespace RunningState
{
    /** Where the clock stands in the list. */
    struct Position
    {
        int index = 0;                 // the last event whose start is at or before the clock
        juce::int32 countdown = 0;     // distance to that event's end (counts up past the list's end)
    };

    /** Walks the list: at the boundary between two events the later one is found, an event of
        duration 0 is found only when it is the last, and past the end the last event is found.
        The list must not be empty.
    */
    Position findPosition (const EventList& events, juce::int32 elapsedSeconds);

    /** The eight display lines for the current event (a valid index): event and duration, cue,
        description, countdown, running time, next cue (or "END OF CUE LIST"), annotation,
        camera text.
    */
    juce::StringArray buildDisplayLines (const EventList& events, int current,
                                         juce::int32 countdownSeconds, juce::int32 elapsedSeconds);

    /** The eight display lines of a show without events: empty texts, and zero for the
        countdown and the running time.
    */
    juce::StringArray emptyShowLines();

    /** Seconds already played of the current event: the running time less the event's start,
        kept within 0 and the duration (so past the list's end the last event stays played
        whole); 0 when there is no current event.
    */
    juce::int32 secondsIntoEvent (const EventList& events, int current, juce::int32 elapsedSeconds);

    /** The messages one refresh pushes to the browsers, in order: "Event=", "Line1=" to
        "Line8=" and, while the show plays, "Prompt=" and "EventForwardTimeSeconds=".
    */
    juce::StringArray buildRefreshMessages (int current,
                                            const juce::StringArray& displayLines,
                                            bool playing,
                                            juce::int32 prompterDuration,
                                            const juce::String& prompterText,
                                            juce::int32 forwardSeconds);
}
