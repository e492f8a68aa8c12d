#include "show/core/MediaRelocation.h"
#include "show/core/PathNames.h"

namespace MediaRelocation
{

bool isMissing (const TimelineEvent& event, const ExistsTest& exists)
{
    return event.MediaFile.isNotEmpty() && ! exists (event.MediaFile);
}

bool anyMissing (const EventList& events, const ExistsTest& exists)
{
    for (auto& e : events)
        if (isMissing (e, exists))
            return true;

    return false;
}

Plan plan (const EventList& events, const juce::File& folder, const ExistsTest& exists)
{
    Plan result;
    const auto folderPath = folder.getFullPathName();

    for (size_t i = 0; i < events.size(); ++i)
    {
        if (! isMissing (events[i], exists))
            continue;

        // Joined as text: the name comes from a file and must never climb out of the folder
        // or be taken as a path of its own.
        const auto name = PathNames::fileNameOf (events[i].MediaFile);
        const bool usableName = name.isNotEmpty() && name != "." && name != "..";
        const auto candidate = folderPath.endsWith (juce::File::getSeparatorString())
                                   ? folderPath + name
                                   : folderPath + juce::File::getSeparatorString() + name;

        if (folder != juce::File() && usableName && exists (candidate))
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
