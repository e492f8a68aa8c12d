#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include "show/core/BackgroundJobs.h"
#include "show/core/ReadAheadAudioSource.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

/** Asks the file system about media files on threads of its own and brings the answers to the
    message thread: whether a path names a regular file, and an audio file opened for playing.

    Show media often lives on a network share or a USB disk, and storage that stops answering does
    not fail a call, it holds it (for minutes, or for good). Such a call holds one of these threads,
    never the caller: its answer comes late, or never. One question per path and kind is under way
    at a time (asking again meanwhile starts nothing), so a path that stalls holds at most one
    thread for its check and one for its opening, however often it is asked about.

    Message thread only. Answers come on the message thread from the message loop, never from
    inside a call to this object, and none comes after its destruction. The destructor waits at
    most stopTimeoutMs for the threads; a thread stuck in a call is left behind (BackgroundJobs)
    with nothing of this object.
*/
class MediaFileProbes : private juce::AsyncUpdater
{
public:
    /** The calls that may stall, made on the probes' threads. Tests put slow ones in. */
    struct FileSystem
    {
        /** True for an absolute path that names a regular file. */
        std::function<bool (const juce::String& path)> isRegularFile;

        /** A reader of the audio file, or null when no registered format reads it. */
        std::function<std::unique_ptr<juce::AudioFormatReader> (const juce::String& path)> openAudio;
    };

    /** The real file system, with the framework's basic audio formats. */
    static FileSystem realFileSystem();

    /** One answer. An audio opening answers whether the file is regular too. */
    struct Answer
    {
        juce::String path;
        bool isRegularFile = false;
        bool isOpening = false;                          // the answer of openAudio(), not of check()
        std::unique_ptr<ReadAheadAudioSource> audio;     // an opening's source; null when none reads it
    };

    explicit MediaFileProbes (FileSystem fileSystem = realFileSystem());
    ~MediaFileProbes() override;

    /** Told every answer, on the message thread. It may take the audio source out of it. */
    std::function<void (Answer&)> onAnswer;

    /** Asks whether the path names a regular file; nothing new while a check or an opening of it
        is under way (that one answers).
    */
    void check (const juce::String& path);

    /** Opens the audio file for playing (a regular file only) into a source that reads ahead;
        nothing new while an opening of it is under way. A file that declares a rate, channels or
        sample size that no recording has (MediaRules::isPlayableAudio) opens no source, as one
        that no reader reads.
    */
    void openAudio (const juce::String& path);

    /** What the last answer about the path said; nothing when none came yet. */
    std::optional<bool> lastKnown (const juce::String& path) const;

    /** True while a check or an opening of the path is under way. */
    bool isAsking (const juce::String& path) const;

    /** How long the destructor waits for the threads. */
    static constexpr int stopTimeoutMs = 200;

    /** At most this many calls at once; more wait for a free thread (see BackgroundJobs). */
    static constexpr int maxThreads = 32;

private:
    /** Where the threads leave their answers. Shared with them, so that one left behind never
        refers to this object.
    */
    struct Mailbox
    {
        /** Guards everything below: taken by the threads and the message thread, briefly. */
        std::mutex lock;
        juce::AsyncUpdater* owner = nullptr;   // null once the probes are gone
        std::vector<Answer> answers;

        void post (Answer answer);
    };

    void handleAsyncUpdate() override;

    const FileSystem fileSystem;
    std::shared_ptr<Mailbox> mailbox;
    std::set<juce::String> checking, opening;       // message thread
    std::map<juce::String, bool> known;             // message thread
    BackgroundJobs jobs { "Velmora files", maxThreads };   // last: it ends (or is left behind) first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MediaFileProbes)
};
