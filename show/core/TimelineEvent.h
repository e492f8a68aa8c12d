#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** One event (cue) of the show's list. A plain value: copying copies every field. */
struct TimelineEvent
{
    juce::int32 ID = -1;              // identity within the list; stored in project files
    juce::int32 Number = 0;           // 1-based position, rewritten by every list reload
    juce::int32 DurationSeconds = 0;  // length in whole seconds
    juce::String CueName;
    juce::String Description;
    juce::String Annotation;
    juce::String Prompter;
    juce::String CameraText;
    juce::String MediaFile;           // full path, or empty for none

    /** Which event this is while the program runs: never stored, 0 until the list reload gives
        it one (see EventRecords::assignSessionKeys). IDs can repeat in project files, so an
        editor that must find its event again after the list changed looks for this instead.
    */
    juce::uint64 sessionKey = 0;
};

/** The cue list in play order. */
using EventList = std::vector<TimelineEvent>;

/** Media kinds as getMediaKind returns them. */
enum MediaKind
{
    mediaKindNone = 0,
    mediaKindVideo = 1,
    mediaKindImage = 2,
    mediaKindAudio = 3
};

namespace EventRecords
{
    /** The highest ID in the list (0 when that is below 0 or the list is empty) plus one. */
    juce::int32 getNextEventId (const EventList& events);

    /** The record that Add and Insert put into the list: a fresh ID, 10 seconds,
        "Type the Cue text", every other text empty.
    */
    TimelineEvent initNewEvent (const EventList& events);

    /** Numbers the events 1 to N in list order. */
    void renumber (EventList& events);

    /** Gives every event without a session key, and every later copy of a key already seen in
        the list (a duplicated event), a key that no event of this process had before. Events
        that merely moved keep theirs.
    */
    void assignSessionKeys (EventList& events);

    /** The row of the event with this session key, or -1 when no event has it (or key is 0). */
    int findBySessionKey (const EventList& events, juce::uint64 key);

    /** Where an event starts: the sum of the durations before it, never overflowing. */
    juce::int64 startOfEvent (const EventList& events, int index);

    /** The sum of every duration, never overflowing. */
    juce::int64 totalDuration (const EventList& events);

    /** Clamps a sum of seconds into the range the show clock counts in. */
    juce::int32 toClockSeconds (juce::int64 seconds);

    /** The default extension lists that classify media (each a "." and letters or digits). */
    juce::StringArray defaultVideoExtensions();
    juce::StringArray defaultImageExtensions();
    juce::StringArray defaultAudioExtensions();

    /** Classifies a media file name: 1 video, 2 still image, 3 audio, 0 none of them.
        The extension is taken after the last "." that follows the last "/" or "\"; a name
        without one matches the first video entry, so it counts as video.
    */
    int getMediaKind (const juce::String& fileName,
                      const juce::StringArray& video,
                      const juce::StringArray& image,
                      const juce::StringArray& audio);

    /** "*" + extension + ";" for every video, then image, then audio extension. */
    juce::String buildMediaFilePatterns (const juce::StringArray& video,
                                         const juce::StringArray& image,
                                         const juce::StringArray& audio);
}
