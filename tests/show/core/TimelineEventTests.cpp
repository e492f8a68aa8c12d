/*
 * Checks the event record and the EventRecords helpers: default fields, the next free ID, a new
 * event's defaults, media kinds found by file extension, the file dialog patterns, start and total
 * times summed without overflow, and session keys. Session keys are handed out by
 * assignSessionKeys and looked up by findBySessionKey; the keys must stay with their events
 * through swaps, erases and copies, and a copy or a freshly loaded list must get keys not used
 * before.
 */
#include <gtest/gtest.h>

#include "show/core/TimelineEvent.h"
#include "tests/support/core/EventLists.h"

using velmora::test::makeEvents;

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
    // The next ID is one past the highest: an empty list, a list of −1 IDs and one whose highest
    // ID is 2147483647 all give 1 rather than overflowing.
    EXPECT_EQ (EventRecords::getNextEventId ({}), 1);
    EXPECT_EQ (EventRecords::getNextEventId (makeEvents ({ 0, 0, 0 }, { 3, 7, 2 })), 8);
    EXPECT_EQ (EventRecords::getNextEventId (makeEvents ({ 0, 0 }, { -1, -1 })), 1);
    EXPECT_EQ (EventRecords::getNextEventId (makeEvents ({ 0 }, { 2147483647 })), 1);
}

TEST (TimelineEvent, NewEventIsTenSecondsWithThePlaceholderCue)
{
    // The new event's ID is the next free one, 4 + 1.
    const auto e = EventRecords::initNewEvent (makeEvents ({ 0 }, { 4 }));
    EXPECT_EQ (e.ID, 5);
    EXPECT_EQ (e.Number, 0);
    EXPECT_EQ (e.DurationSeconds, 10);
    EXPECT_EQ (e.CueName, "Type the Cue text");
    EXPECT_TRUE (e.Description.isEmpty() && e.MediaFile.isEmpty());
}

struct KindCase { const char* name; int kind; };

TEST (TimelineEvent, ClassifiesMediaByExtension)
{
    // Kinds are 1 for video, 2 for image, 3 for audio and 0 for anything else; the extension is
    // taken from the file name, not a dotted folder, and compared without regard to case.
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
    // Each extension appears as "*.ext;", video first, then image, then audio.
    EXPECT_TRUE (patterns.startsWith ("*.mp4;*.avi;"));
    EXPECT_TRUE (patterns.endsWith ("*.ogg;*.wma;"));
    EXPECT_TRUE (patterns.contains ("*.m4v;*.jpg;") && patterns.contains ("*.gif;*.wav;"));
}

TEST (TimelineEvent, StartsAndTotalsNeverOverflow)
{
    EventList events (3);
    events[0].DurationSeconds = 2147483647;
    events[1].DurationSeconds = 2147483647;
    events[2].DurationSeconds = -20;   // a negative duration from a file counts as 0

    // Two durations of 2147483647 sum to 4294967294 as a 64-bit value, and toClockSeconds holds
    // that at 2147483647.
    EXPECT_EQ (EventRecords::startOfEvent (events, 2), 4294967294LL);
    EXPECT_EQ (EventRecords::totalDuration (events), 4294967294LL);
    EXPECT_EQ (EventRecords::toClockSeconds (EventRecords::totalDuration (events)), 2147483647);
}

TEST (TimelineEvent, SessionKeysFollowEventsThroughMovesAndCopies)
{
    auto events = makeEvents ({ 0, 0, 0 }, { 7, 7, 7 });   // files may repeat IDs
    // Every key is nonzero and the three differ, though all three events share ID 7.
    EventRecords::assignSessionKeys (events);

    const auto a = events[0].sessionKey, b = events[1].sessionKey, c = events[2].sessionKey;
    EXPECT_NE (a, 0u);
    EXPECT_TRUE (a != b && b != c && a != c);

    // Moved and copied around (as the edits do): the keys go with the events.
    std::swap (events[0], events[2]);
    events.erase (events.begin() + 1);
    EventRecords::assignSessionKeys (events);
    EXPECT_EQ (EventRecords::findBySessionKey (events, c), 0);
    EXPECT_EQ (EventRecords::findBySessionKey (events, a), 1);
    // The erased event's key is no longer found.
    EXPECT_EQ (EventRecords::findBySessionKey (events, b), -1);

    // A duplicate appended after its original, and a fresh event, get keys never seen before.
    events.push_back (events[0]);
    events.insert (events.begin(), TimelineEvent());
    EventRecords::assignSessionKeys (events);
    EXPECT_EQ (EventRecords::findBySessionKey (events, c), 1);
    EXPECT_EQ (events[3].ID, 7);

    for (auto key : { a, b, c })
        EXPECT_NE (events[3].sessionKey, key);

    EXPECT_NE (events[0].sessionKey, 0u);
    EXPECT_NE (events[0].sessionKey, events[3].sessionKey);
    // 0 is never a key, so looking it up finds nothing.
    EXPECT_EQ (EventRecords::findBySessionKey (events, 0), -1);

    // A list loaded anew is new events, whatever their IDs.
    auto loaded = makeEvents ({ 0, 0 }, { 7, 7 });
    EventRecords::assignSessionKeys (loaded);

    for (auto& e : loaded)
        EXPECT_EQ (EventRecords::findBySessionKey (events, e.sessionKey), -1);
}
