#include "show/core/SettingsStore.h"
#include "show/core/TimeText.h"

#include <limits>

namespace SettingsStore
{

juce::String getSettingsFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                      .getChildFile ("Orvanto")
                      .getChildFile ("Velmora");

    return folder.getFullPathName() + juce::File::getSeparatorString();
}

juce::PropertiesFile::Options makeOptions (const juce::String& settingsFolder)
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Velmora";
    options.filenameSuffix = ".globals";
    options.folderName = settingsFolder;
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

std::unique_ptr<juce::PropertiesFile> open (const juce::String& settingsFolder)
{
    return std::make_unique<juce::PropertiesFile> (makeOptions (settingsFolder));
}

juce::String get (const juce::PropertiesFile& store, const juce::String& key, const juce::String& defaultValue)
{
    // A key holding the empty text counts as missing.
    auto value = store.getValue (key);
    return value.isEmpty() ? defaultValue : value;
}

int toWholeNumber (const juce::String& settingText)
{
    return (int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(),
                                            std::numeric_limits<int>::max(),
                                            readLeadingInteger (settingText));
}

} // namespace SettingsStore
