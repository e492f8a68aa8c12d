/*
 * Tracks answers per absolute path; completeness and missing state derive from the sets, and
 * expiry freezes the answers.
 */
#include "show/core/MediaFileSurvey.h"

MediaFileSurvey::MediaFileSurvey (const juce::StringArray& paths, bool decidedByFirstMissingFile)
    : decidedByFirstMissing (decidedByFirstMissingFile)
{
    for (auto& path : paths)
    {
        if (path.isEmpty())
            continue;

        if (! juce::File::isAbsolutePath (path))
            relative.insert (path);
        else if (asked.insert (path).second)
            toAsk.add (path);
    }
}

void MediaFileSurvey::take (const juce::String& path, bool isRegularFile)
{
    // Only paths asked about are stored, which keeps answers a subset of asked and makes the size
    // comparison in isComplete exact.
    if (! expired && asked.count (path) != 0)
        answers[path] = isRegularFile;
}

void MediaFileSurvey::expire()
{
    expired = true;
}

bool MediaFileSurvey::isComplete() const
{
    return expired || (int) answers.size() == toAsk.size();
}

bool MediaFileSurvey::isDecided() const
{
    return isComplete() || (decidedByFirstMissing && anyMissing());
}

bool MediaFileSurvey::anyMissing() const
{
    // After expiry, fewer answers than asked paths means some path stayed silent and counts as
    // missing.
    if (! relative.empty() || (expired && (int) answers.size() < toAsk.size()))
        return true;

    for (auto& answer : answers)
        if (! answer.second)
            return true;

    return false;
}

bool MediaFileSurvey::covers (const juce::String& path) const
{
    return relative.count (path) != 0 || asked.count (path) != 0;
}

bool MediaFileSurvey::exists (const juce::String& path) const
{
    const auto found = answers.find (path);
    return found != answers.end() && found->second;
}

bool MediaFileSurvey::hasAnswered (const juce::String& path) const
{
    return answers.count (path) != 0;
}
