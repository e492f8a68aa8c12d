/*
 * Keeps the recent-project list in memory and mirrors each 1-based position into a settings key
 * and a menu label. load fills the list from the keys; add, promote and remove change the list and
 * then rewrite keys and labels through showAndStore. List indices are 0-based, positions 1-based.
 */
#include "show/core/RecentFiles.h"
#include "show/core/PathNames.h"
#include "show/core/SettingsKeys.h"

RecentFiles::RecentFiles (juce::PropertySet& settingsStore, LabelSetter setMenuLabel)
    : store (settingsStore), setLabel (std::move (setMenuLabel))
{
}

juce::String RecentFiles::keyFor (int position)
{
    // The pattern is filled with 0 and the position, so position 4 gives "MRU_0_4".
    return juce::String::formatted (SettingsKeys::recentFilePattern, 0, position);
}

juce::String RecentFiles::labelFor (int position, const juce::String& path)
{
    // For position 2 and a path ending in "\shows\a.vlmprj" the label is "2. a.vlmprj".
    return juce::String::formatted ("%d. ", position) + PathNames::fileNameOf (path);
}

void RecentFiles::showAndStore (int position)
{
    // The position must lie within 1 to paths.size(); entry 1 maps to menu item 101.
    const auto& path = paths.getReference (position - 1);

    if (setLabel != nullptr)
        setLabel (firstItemId - 1 + position, labelFor (position, path));

    store.setValue (keyFor (position), path);
}

void RecentFiles::load()
{
    paths.clear();

    for (int position = 1; position <= maxEntries; ++position)
    {
        const auto path = store.getValue (keyFor (position));

        if (path.isNotEmpty() && ! paths.contains (path, true))
            paths.add (path);
    }

    // Labels follow the list, so the item a user picks is the entry its label names.
    if (setLabel != nullptr)
        for (int position = 1; position <= maxEntries; ++position)
            setLabel (firstItemId - 1 + position, labelFor (position, paths[position - 1]));
}

void RecentFiles::add (const juce::String& path)
{
    paths.removeString (path, true);
    paths.insert (0, path);

    // The insert adds one entry to a list of at most 15, so at most one entry is dropped here.
    if (paths.size() > maxEntries)
        paths.removeRange (maxEntries, paths.size() - maxEntries);

    for (int position = 1; position <= paths.size(); ++position)
        showAndStore (position);
}

juce::String RecentFiles::promote (int index)
{
    const auto path = getPath (index);

    // getPath has already given an empty path for such an index, and this check keeps that path
    // from reaching remove.
    if (index < 0 || index >= paths.size())
        return {};

    remove (path);
    return path;
}

bool RecentFiles::remove (const juce::String& path)
{
    const auto countBefore = paths.size();
    paths.removeString (path, true);
    const bool matched = paths.size() != countBefore;

    paths.removeDuplicates (true);
    paths.removeEmptyStrings (false);

    // All fifteen positions are blanked first, so after the list shrinks no key or label past the
    // new count still shows an old entry.
    for (int position = 1; position <= maxEntries; ++position)
    {
        if (setLabel != nullptr)
            setLabel (firstItemId - 1 + position, labelFor (position, {}));

        store.setValue (keyFor (position), juce::String());
    }

    for (int position = 1; position <= paths.size(); ++position)
        showAndStore (position);

    return matched;
}

juce::String RecentFiles::getPath (int index) const
{
    return paths[index];
}
