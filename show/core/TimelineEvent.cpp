/*
 * Helpers for the cue list: assigning IDs and numbers, giving each event a session key for the
 * life of the process, computing start times from summed durations, and classifying media by file
 * extension. renumber and assignSessionKeys change the list in place; the other helpers only read
 * it.
 */
#include "show/core/TimelineEvent.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <unordered_set>

namespace EventRecords
{

juce::int32 getNextEventId (const EventList& events)
{
    // Starting at 0 means negative IDs never lower the result: a list holding only negative IDs
    // gives 1.
    juce::int32 highest = 0;

    for (auto& e : events)
        highest = std::max (highest, e.ID);

    // An ID at the top of the range cannot be followed; start again from 1 rather than overflow.
    if (highest == std::numeric_limits<juce::int32>::max())
        return 1;

    return highest + 1;
}

TimelineEvent initNewEvent (const EventList& events)
{
    TimelineEvent e;
    e.ID = getNextEventId (events);
    // Number stays 0 until renumber runs over the list.
    e.Number = 0;
    e.DurationSeconds = 10;
    e.CueName = "Type the Cue text";
    return e;
}

void renumber (EventList& events)
{
    for (size_t i = 0; i < events.size(); ++i)
        events[i].Number = (juce::int32) i + 1;
}

void assignSessionKeys (EventList& events)
{
    // One counter serves the whole process, so a key is never handed out twice, even across lists;
    // the atomic keeps concurrent calls from getting the same key.
    static std::atomic<juce::uint64> lastKey { 0 };

    std::unordered_set<juce::uint64> seen;
    seen.reserve (events.size());

    for (auto& e : events)
        if (e.sessionKey == 0 || ! seen.insert (e.sessionKey).second)
            e.sessionKey = ++lastKey;
}

int findBySessionKey (const EventList& events, juce::uint64 key)
{
    if (key == 0)
        return -1;

    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].sessionKey == key)
            return (int) i;

    return -1;
}

juce::int64 startOfEvent (const EventList& events, int index)
{
    juce::int64 start = 0;

    for (int i = 0; i < index && i < (int) events.size(); ++i)
        start += std::max (0, events[(size_t) i].DurationSeconds);

    return start;
}

juce::int64 totalDuration (const EventList& events)
{
    return startOfEvent (events, (int) events.size());
}

juce::int32 toClockSeconds (juce::int64 seconds)
{
    return (juce::int32) juce::jlimit<juce::int64> (0, std::numeric_limits<juce::int32>::max(), seconds);
}

juce::StringArray defaultVideoExtensions()
{
    return { ".mp4", ".avi", ".mkv", ".mpg", ".mpeg", ".mov", ".wmv", ".m4v" };
}

juce::StringArray defaultImageExtensions()
{
    return { ".jpg", ".jpeg", ".bmp", ".png", ".tif", ".tiff", ".gif" };
}

juce::StringArray defaultAudioExtensions()
{
    return { ".wav", ".aif", ".mp3", ".flac", ".ogg", ".wma" };
}

int getMediaKind (const juce::String& fileName,
                  const juce::StringArray& video,
                  const juce::StringArray& image,
                  const juce::StringArray& audio)
{
    const int dot = fileName.lastIndexOfChar ('.');
    // A dot before the last separator belongs to a folder name: "C:\clips.old\intro" has no
    // extension.
    const int separator = std::max (fileName.lastIndexOfChar ('\\'), fileName.lastIndexOfChar ('/'));
    const auto extension = dot > separator ? fileName.substring (dot) : juce::String();

    auto inList = [&extension] (const juce::StringArray& list)
    {
        for (auto& entry : list)
            if (entry.endsWithIgnoreCase (extension))
                return true;

        return false;
    };

    if (inList (video))
        return mediaKindVideo;

    if (inList (image))
        return mediaKindImage;

    if (inList (audio))
        return mediaKindAudio;

    return mediaKindNone;
}

juce::String buildMediaFilePatterns (const juce::StringArray& video,
                                     const juce::StringArray& image,
                                     const juce::StringArray& audio)
{
    juce::String patterns;

    // ".mp4" gives "*.mp4;", and the last pattern also ends with ";".
    for (auto* list : { &video, &image, &audio })
        for (auto& extension : *list)
            patterns << "*" << extension << ";";

    return patterns;
}

} // namespace EventRecords
