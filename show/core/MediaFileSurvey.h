#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <set>

/** What the file system answers about a set of media files asked about together: the check for
    missing media once a project has opened, and the look for missing media in a folder the
    operator picked. The answers come one by one (MediaFileProbes asks on threads of its own, so
    that media on storage that stopped answering never hold the message thread); a file still
    silent when the time is up counts as missing, as a media file that does not answer in time
    counts as missing for playing.

    Plain data for one thread: the owner asks about getPathsToAsk(), passes the answers in and
    says when the time is up (answerDueMs after asking).
*/
class MediaFileSurvey
{
public:
    /** How long the files may take to answer: the show clock's second, after which a load for
        playing gives up waiting for its file too.
    */
    static constexpr int answerDueMs = 1000;

    /** A survey of nothing: complete, nothing missing. */
    MediaFileSurvey() = default;

    /** Empty paths are left out. Relative paths name no file the program can play: they count as
        missing at once and are not asked about. Each absolute path is asked about once.
        decidedByFirstMissing: the survey is decided as soon as one file is known to be missing
        (the missing-files question needs no more), not only once it is complete.
    */
    explicit MediaFileSurvey (const juce::StringArray& paths, bool decidedByFirstMissing = false);

    /** The absolute paths to ask about, each once, in the order given. */
    const juce::StringArray& getPathsToAsk() const noexcept { return toAsk; }

    /** An answer: whether the path names a regular file. Answers about other paths, and answers
        that come after the time is up, change nothing.
    */
    void take (const juce::String& path, bool isRegularFile);

    /** The time is up: every path still without an answer counts as missing from now on. */
    void expire();

    /** True once every path asked about has answered, or the time is up. */
    bool isComplete() const;

    /** True once what the survey is for can be known: it is complete or, when it is decided by
        the first missing file, one is known to be missing.
    */
    bool isDecided() const;

    /** True when some path is known to be missing: it answered so, it is relative, or it was
        still silent when the time ran out.
    */
    bool anyMissing() const;

    /** True when the path is one of the survey's (asked about, or relative). */
    bool covers (const juce::String& path) const;

    /** True when the path answered that it names a regular file. */
    bool exists (const juce::String& path) const;

    /** True when an answer about the path came in time (whatever it said). */
    bool hasAnswered (const juce::String& path) const;

private:
    juce::StringArray toAsk;
    std::set<juce::String> asked;   // toAsk, to look up
    std::set<juce::String> relative;
    std::map<juce::String, bool> answers;
    bool expired = false;
    bool decidedByFirstMissing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MediaFileSurvey)
};
