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

    /** Opens the store in the folder; an unreadable file gives an empty store. */
    std::unique_ptr<juce::PropertiesFile> open (const juce::String& settingsFolder);

    /** The stored value of the key when it is present and not empty, otherwise the default. */
    juce::String get (const juce::PropertiesFile& store, const juce::String& key, const juce::String& defaultValue);

    /** A setting text read as a whole number: leading blanks, an optional sign and digits;
        anything else gives 0 (as the C library's atoi).
    */
    int toWholeNumber (const juce::String& settingText);
}
