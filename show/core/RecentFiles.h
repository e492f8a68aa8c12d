#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** The list of recently used project files, newest first, at most 15 entries. Each entry i
    (1-based) is kept in the settings key "MRU_0_<i>" and shown as the label of main menu item
    100 + i ("<i>. " and the file name). Message thread only.
*/
class RecentFiles
{
public:
    /** Sets the label text of the menu item with that ID (without change notification). */
    using LabelSetter = std::function<void (int itemId, const juce::String& label)>;

    static constexpr int maxEntries = 15;
    static constexpr int firstItemId = 101;   // menu item of entry 1; entry i is item 100 + i

    /** Works on the given store, which must outlive this object. */
    RecentFiles (juce::PropertySet& settingsStore, LabelSetter setMenuLabel);

    /** Reads the fifteen keys: empty keys and repeats of an earlier entry (without regard to
        letter case) are skipped, so the list closes up; menu items show the entries by list
        position, and the items after the last entry only their number. Writes no key.
    */
    void load();

    /** Puts the path at the top: entries equal to it without regard to letter case go, the
        path is inserted first and a sixteenth entry is dropped; the labels and keys of the
        positions 1 to count are rewritten. Keys and labels beyond the count stay as they are.
    */
    void add (const juce::String& path);

    /** Takes the entry at the 0-based index out of the list and returns its path; an index
        outside the list returns an empty path and changes nothing. See remove.
    */
    juce::String promote (int index);

    /** Takes every entry equal to the path (without regard to letter case) out, then repeats
        and empty entries; every label becomes the bare number and every key empty, then the
        remaining entries are labelled and stored again. False when no entry matched.
    */
    bool remove (const juce::String& path);

    /** The path at the 0-based index, or an empty path outside the list. */
    juce::String getPath (int index) const;

    const juce::StringArray& getPaths() const noexcept { return paths; }

    /** The settings key of a 1-based position: "MRU_0_<position>". */
    static juce::String keyFor (int position);

    /** The menu label of a 1-based position: "<position>. " and the text after the path's last
        "/" or "\" (only the number, point and blank for an empty path).
    */
    static juce::String labelFor (int position, const juce::String& path);

private:
    void showAndStore (int position);

    juce::PropertySet& store;
    LabelSetter setLabel;
    juce::StringArray paths;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RecentFiles)
};
