/*
 * Exercises the timeline event record and its helpers: the defaults of a fresh record, the next
 * free ID, the new-event template, media kind by file extension, the wildcard pattern string and
 * duration sums that must not overflow. The helper eventsWithIds builds lists whose records differ
 * from the defaults only in ID.
 */
#include <gtest/gtest.h>

#include "show/TimelineEvent.h"

// Each record comes from the default constructor, so every field except ID keeps the defaults that
// the first test checks.
static EventList eventsWithIds (std::initializer_list<int> ids)
{
    EventList events;

    for (auto id : ids)
    {
        TimelineEvent e;
        e.ID = id;
        events.push_back (e);
    }

    return events;
}

TEST (TimelineEvent, FreshRecordHasTheDefaults)
{
    TimelineEvent e;
    EXPECT_EQ (e.ID, -1);
    EXPECT_EQ (e.Number, 0);
    EXPECT_EQ (e.DurationSeconds, 0);
    EXPECT_TRUE (e.CueName.isEmpty() && e.Description.isEmpty() && e.Annotation.isEmpty()
                 && e.Prompter.isEmpty() && e.CameraText.isEmpty() && e.MediaFile.isEmpty());
}

TEST (TimelineEvent, NextIdFollowsTheHighest)
{
    // The next ID is the highest plus one, so {3,7,2} gives 8. An empty list or all -1 IDs give 1,
    // and a highest ID of 2147483647 also gives 1 rather than wrapping to a negative value.
    EXPECT_EQ (EventRecords::getNextEventId ({}), 1);
    EXPECT_EQ (EventRecords::getNextEventId (eventsWithIds ({ 3, 7, 2 })), 8);
    EXPECT_EQ (EventRecords::getNextEventId (eventsWithIds ({ -1, -1 })), 1);
    EXPECT_EQ (EventRecords::getNextEventId (eventsWithIds ({ 2147483647 })), 1);
}

TEST (TimelineEvent, NewEventIsTenSecondsWithThePlaceholderCue)
{
    const auto e = EventRecords::initNewEvent (eventsWithIds ({ 4 }));
    EXPECT_EQ (e.ID, 5);
    EXPECT_EQ (e.Number, 0);
    EXPECT_EQ (e.DurationSeconds, 10);
    EXPECT_EQ (e.CueName, "Type the Cue text");
    EXPECT_TRUE (e.Description.isEmpty() && e.MediaFile.isEmpty());
}

struct KindCase { const char* name; int kind; };

TEST (TimelineEvent, ClassifiesMediaByExtension)
{
    // Expected kinds: 1 for the video list, 2 for image, 3 for audio, 0 for none. Letter case is
    // ignored, and a dot in a folder name is not read as the extension.
    const KindCase cases[] = {
        { "C:\\Show\\Intro.MP4", 1 },
        { "/home/op/show/Clip.mkv", 1 },
        { "C:\\Show\\Still.JpEg", 2 },
        { "/media/pics/slide.png", 2 },
        { "C:\\My.Folder\\music.wav", 3 },
        { "/srv/my.show/music.flac", 3 },
        { "C:\\Show\\notes.txt", 0 },
        { "C:\\My.Folder\\noextension", 1 },   // empty extension matches the first video entry
        { "/srv/my.show/noextension", 1 },     // "/" separates names too
        { "", 1 },
    };

    const auto video = EventRecords::defaultVideoExtensions();
    const auto image = EventRecords::defaultImageExtensions();
    const auto audio = EventRecords::defaultAudioExtensions();

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (EventRecords::getMediaKind (c.name, video, image, audio), c.kind);
    }
}

TEST (TimelineEvent, MediaPatternsListEveryExtensionInOrder)
{
    const auto patterns = EventRecords::buildMediaFilePatterns (EventRecords::defaultVideoExtensions(),
                                                               EventRecords::defaultImageExtensions(),
                                                               EventRecords::defaultAudioExtensions());
    EXPECT_TRUE (patterns.startsWith ("*.mp4;*.avi;"));
    EXPECT_TRUE (patterns.endsWith ("*.ogg;*.wma;"));
    EXPECT_TRUE (patterns.contains ("*.m4v;*.jpg;") && patterns.contains ("*.gif;*.wav;"));
}

TEST (TimelineEvent, StartsAndTotalsNeverOverflow)
{
    // In 64 bits the two 2147483647 durations sum to 4294967294, and the -20 adds nothing.
    // toClockSeconds clamps that total to 2147483647.
    EventList events (3);
    events[0].DurationSeconds = 2147483647;
    events[1].DurationSeconds = 2147483647;
    events[2].DurationSeconds = -20;   // a negative duration from a file counts as 0

    EXPECT_EQ (EventRecords::startOfEvent (events, 2), 4294967294LL);
    EXPECT_EQ (EventRecords::totalDuration (events), 4294967294LL);
    EXPECT_EQ (EventRecords::toClockSeconds (EventRecords::totalDuration (events)), 2147483647);
}
