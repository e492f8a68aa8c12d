#include "show/core/SettingsStore.h"
#include "show/core/PathNames.h"
#include "show/core/TimeText.h"
#include "xml/SafeXml.h"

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

juce::File getSettingsFile (const juce::String& settingsFolder)
{
    return makeOptions (settingsFolder).getDefaultFile();
}

namespace
{
    /** True when every key is within the bounds: not too many, no name or value too long. A
        value may also be written as a child element, which the framework reads as its text.
    */
    bool keysAreWithinBounds (const juce::XmlElement& properties, const Bounds& bounds)
    {
        int keys = 0;

        for (auto* key = properties.getFirstChildElement(); key != nullptr; key = key->getNextElement())
        {
            if (key->isTextElement())
                continue;

            if (++keys > bounds.maximumKeys)
                return false;

            // The framework reads these two attributes and no other.
            for (auto* attribute : { "name", "val" })
                if (key->getStringAttribute (attribute).length() > bounds.maximumTextLength)
                    return false;

            if (auto* content = key->getFirstChildElement())
                if (content->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).length()
                        > bounds.maximumTextLength)
                    return false;
        }

        return true;
    }
}

bool isReadableSettingsFile (const juce::File& settingsFile, const Bounds& bounds)
{
    // Only a regular file: reading a FIFO or a device would never end.
    if (! PathNames::namesRegularFile (settingsFile.getFullPathName()))
        return false;

    // Too large a file is not even read.
    if (settingsFile.getSize() > bounds.maximumFileBytes)
        return false;

    // Checked here because the framework's properties file parses its file itself, without the
    // checks: a deeply nested file would overflow the stack at every start, and a file of many
    // keys would take minutes.
    const auto document = SafeXml::parse (settingsFile.loadFileAsString());
    return document != nullptr && document->getTagName().equalsIgnoreCase ("PROPERTIES")
        && keysAreWithinBounds (*document, bounds);
}

namespace
{
    /** Renames a damaged settings file to the first free name for it; the name, or nothing
        when the rename failed.
    */
    juce::File moveAside (const juce::File& settingsFile)
    {
        const auto base = settingsFile.getFileName() + ".damaged";
        auto keptAs = settingsFile.getSiblingFile (base);

        for (int n = 2; keptAs.exists(); ++n)
            keptAs = settingsFile.getSiblingFile (base + "-" + juce::String (n));

        return settingsFile.moveFileTo (keptAs) ? keptAs : juce::File();
    }
}

std::unique_ptr<juce::PropertiesFile> open (const juce::String& settingsFolder, juce::File* keptAside)
{
    const auto settingsFile = getSettingsFile (settingsFolder);
    juce::File keptAs;
    bool safeToOpen = ! settingsFile.exists();

    if (! safeToOpen)
    {
        safeToOpen = isReadableSettingsFile (settingsFile);

        if (! safeToOpen && PathNames::namesRegularFile (settingsFile.getFullPathName()))
        {
            keptAs = moveAside (settingsFile);
            safeToOpen = keptAs != juce::File();   // gone: the store starts as on a first run
        }
    }

    if (keptAside != nullptr)
        *keptAside = keptAs;

    // A damaged file that could not be moved (no rights in the folder), or something there that
    // is no regular file, is neither read nor overwritten: the store keeps its values in memory
    // for this run.
    if (! safeToOpen)
        return std::make_unique<juce::PropertiesFile> (juce::File(), makeOptions (settingsFolder));

    return std::make_unique<juce::PropertiesFile> (makeOptions (settingsFolder));
}

bool reload (juce::PropertiesFile& store)
{
    const auto file = store.getFile();

    if (file.exists() && ! isReadableSettingsFile (file))
        return false;

    return store.reload();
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
