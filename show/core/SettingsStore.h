#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** The per-user settings store: one properties file, Velmora.globals, in XML, saved 3000 ms
    after the last change. All access runs on the message thread.
*/
namespace SettingsStore
{
    /** The per-user folder of the settings, the crash log and the web root, ending with the
        separator: the user application-data folder, then "Orvanto", then "Velmora".
    */
    juce::String getSettingsFolder();

    /** The options the store is opened with (folder as given, key names with letter case). */
    juce::PropertiesFile::Options makeOptions (const juce::String& settingsFolder);

    /** The settings file in a settings folder: "Velmora.globals". */
    juce::File getSettingsFile (const juce::String& settingsFolder);

    /** How large a settings file may be. The program writes about thirty keys (fifteen recent
        projects, two last folders, three MIDI device names, three window states and a few small
        numbers), none longer than a path, which the system holds to 4,095 bytes: well within
        these bounds, even with every character of every path written as a character reference.
        The framework's own reading takes time in the square of the number of keys and rewrites
        every value at each save, so a file beyond them would hold the start for minutes, or
        each save for a while: it is treated as a damaged file.
    */
    struct Bounds
    {
        juce::int64 maximumFileBytes = 1024 * 1024;
        int maximumKeys = 256;
        int maximumTextLength = 16384;   // characters of a key's name or of its value
    };

    /** True when the file can be read as a settings document: a properties document (root
        PROPERTIES) within the bounds that passes the checks every outside document passes (no
        document type, no nesting deeper than 100, no element with more than 256 attributes),
        which are made before the framework parses it; a file over the size bound is not read
        at all. False for anything but a regular file. Any thread.
    */
    bool isReadableSettingsFile (const juce::File& settingsFile, const Bounds& bounds = {});

    /** Opens the store in the folder. When the settings file exists but cannot be read (empty,
        cut short, garbled, beyond the bounds or refused by the checks), it is first renamed to the first free name
        of "Velmora.globals.damaged", "Velmora.globals.damaged-2", "Velmora.globals.damaged-3" ...
        beside it (an earlier one is never overwritten), and that name goes to keptAside when
        given (otherwise the non-existent file). The store then starts empty, every key taking
        its default, and its saves never touch the kept file. A damaged file that cannot be
        renamed, or something that is no regular file, is neither read nor overwritten: the
        store then lives in memory for this run. Message thread.
    */
    std::unique_ptr<juce::PropertiesFile> open (const juce::String& settingsFolder, juce::File* keptAside = nullptr);

    /** Reads the store's file again, merging its values in, when the file passes the same
        checks; otherwise leaves the store as it is and returns false. Message thread.
    */
    bool reload (juce::PropertiesFile& store);

    /** The stored value of the key when it is present and not empty, otherwise the default. */
    juce::String get (const juce::PropertiesFile& store, const juce::String& key, const juce::String& defaultValue);

    /** A setting text read as a whole number: leading blanks, an optional sign and digits;
        anything else gives 0 (as the C library's atoi).
    */
    int toWholeNumber (const juce::String& settingText);
}
