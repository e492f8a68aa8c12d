/*
 * Turns the event list and the elapsed show time into the clock's position, the eight display
 * lines and the messages of one refresh. findPosition gives the index and countdown that
 * buildDisplayLines takes, and secondsIntoEvent measures the current event. buildRefreshMessages
 * expects the eight lines in the order that buildDisplayLines and emptyShowLines both give.
 */
#include "show/core/RunningState.h"
#include "show/core/TimeText.h"

#include <cstdlib>

namespace RunningState
{

Position findPosition (const EventList& events, juce::int32 elapsedSeconds)
{
    jassert (! events.empty());

    juce::int64 sum = 0;
    Position position;

    for (size_t i = 0; i < events.size(); ++i)
    {
        // With durations 10 and 5 and an elapsed time of 10, event 1 is found: 10 is not below the
        // running sum of 10.
        if (elapsedSeconds < sum)
            break;

        position.index = (int) i;
        // A negative duration counts as 0, so it never moves later events earlier.
        sum += std::max (0, events[i].DurationSeconds);
    }

    // The subtraction is made in 64 bits. Elapsed 12 with durations 10 and 5 gives 15 − 12 = 3;
    // elapsed 20 gives 20 − 15 = 5, counting up past the end.
    position.countdown = EventRecords::toClockSeconds (std::abs ((juce::int64) elapsedSeconds - sum));
    return position;
}

juce::StringArray buildDisplayLines (const EventList& events, int current,
                                     juce::int32 countdownSeconds, juce::int32 elapsedSeconds)
{
    jassert (current >= 0 && current < (int) events.size());
    const auto& e = events[(size_t) current];

    juce::StringArray lines;
    lines.add ("Event: " + juce::String (e.Number) + " - Duration: " + formatTime ((float) e.DurationSeconds));
    lines.add (e.CueName);
    lines.add (e.Description);
    lines.add (formatTime ((float) countdownSeconds));
    lines.add (formatTime ((float) elapsedSeconds));

    // The last event, or any index past it, has no next cue.
    if (current >= (int) events.size() - 1)
    {
        lines.add ("END OF CUE LIST");
    }
    else
    {
        const auto& next = events[(size_t) current + 1];
        lines.add ("NEXT: " + next.CueName + " (" + formatTime ((float) next.DurationSeconds) + ")");
    }

    lines.add (e.Annotation);
    lines.add (e.CameraText);
    return lines;
}

juce::StringArray emptyShowLines()
{
    const auto zero = formatTime (0.0f);
    return { "", "", "", zero, zero, "", "", "" };
}

juce::int32 secondsIntoEvent (const EventList& events, int current, juce::int32 elapsedSeconds)
{
    if (current < 0 || current >= (int) events.size())
        return 0;

    const auto duration = std::max (0, events[(size_t) current].DurationSeconds);
    const auto played = (juce::int64) elapsedSeconds - EventRecords::startOfEvent (events, current);
    // With a start of 10 and a duration of 5, elapsed 12 gives 2 and elapsed 22 gives 5.
    return (juce::int32) juce::jlimit ((juce::int64) 0, (juce::int64) duration, played);
}

juce::StringArray buildRefreshMessages (int current,
                                        const juce::StringArray& displayLines,
                                        bool playing,
                                        juce::int32 prompterDuration,
                                        const juce::String& prompterText,
                                        juce::int32 forwardSeconds)
{
    juce::StringArray messages;
    // The event number is sent 1-based, so index 0 is sent as "Event=1".
    messages.add ("Event=" + juce::String (current + 1));

    // StringArray gives an empty text for a missing line, so a shorter array sends empty lines.
    for (int i = 0; i < 8; ++i)
        messages.add ("Line" + juce::String (i + 1) + "=" + displayLines[i]);

    if (playing)
    {
        messages.add ("Prompt=" + juce::String (prompterDuration) + "|" + prompterText);
        messages.add ("EventForwardTimeSeconds=" + juce::String (forwardSeconds));
    }

    return messages;
}

} // namespace RunningState
