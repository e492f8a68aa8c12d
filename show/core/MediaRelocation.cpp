/*
 * Relocation runs in three steps: pathsToAsk lists what to test, plan tests each missing event's
 * same-named file in the folder, and apply writes the found paths by list index.
 */
#include "show/core/MediaRelocation.h"
#include "show/core/PathNames.h"

namespace MediaRelocation
{

bool isMissing (const TimelineEvent& event, const ExistsTest& exists)
{
    return event.MediaFile.isNotEmpty() && ! exists (event.MediaFile);
}

juce::String candidateIn (const juce::File& folder, const juce::String& mediaPath)
{
    // Joined as text: the name comes from a file and must never climb out of the folder or be
    // taken as a path of its own.
    const auto name = PathNames::fileNameOf (mediaPath);

    if (folder == juce::File() || name.isEmpty() || name == "." || name == "..")
        return {};

    // The separator is added only when the folder path lacks one, so folder /media with name
    // clip.mov gives /media/clip.mov, and the root / gives /clip.mov.
    const auto folderPath = folder.getFullPathName();
    return folderPath.endsWith (juce::File::getSeparatorString()) ? folderPath + name
                                                                   : folderPath + juce::File::getSeparatorString() + name;
}

juce::StringArray mediaPaths (const EventList& events)
{
    juce::StringArray paths;

    for (auto& e : events)
        if (e.MediaFile.isNotEmpty())
            paths.add (e.MediaFile);

    return paths;
}

juce::StringArray pathsToAsk (const EventList& events, const juce::File& folder)
{
    juce::StringArray paths;

    for (auto& path : mediaPaths (events))
        if (const auto candidate = candidateIn (folder, path); candidate.isNotEmpty())
            paths.add (candidate);

    // The events' own paths follow the candidates and are not deduplicated against them here.
    paths.addArray (mediaPaths (events));
    return paths;
}

Plan plan (const EventList& events, const juce::File& folder, const ExistsTest& exists)
{
    Plan result;

    for (size_t i = 0; i < events.size(); ++i)
    {
        if (! isMissing (events[i], exists))
            continue;

        // The candidate is tested only for events already failing the test on their stored path,
        // so a present file is never moved.
        const auto candidate = candidateIn (folder, events[i].MediaFile);

        if (candidate.isNotEmpty() && exists (candidate))
            result.moves.push_back ({ i, candidate });
        else
            ++result.stillMissing;
    }

    return result;
}

void apply (EventList& events, const Plan& relocation)
{
    for (auto& move : relocation.moves)
        if (move.index < events.size())
            events[move.index].MediaFile = move.newPath;
}

} // namespace MediaRelocation
