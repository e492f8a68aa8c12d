#pragma once

#include <juce_core/juce_core.h>

/** The fixed texts of the show's dialogs, file choosers and windows (titles and messages): the
    project and CSV commands first, then media, settings and windows. Copied byte for byte.
*/
namespace ProjectTexts
{
    constexpr const char* discardChangesTitle = "Discard changes?";
    constexpr const char* discardForNewProject = "All changes will be lost if you create a new project. Proceed anyway?";
    constexpr const char* discardForOpenProject = "All changes will be lost if you open another project. Proceed anyway?";
    constexpr const char* discardForQuit = "All changes will be lost if you quit now. Proceed anyway?";

    constexpr const char* saveProjectChooserTitle = "Save Project";
    constexpr const char* openProjectChooserTitle = "Open Project";

    constexpr const char* errorTitle = "Error!";
    constexpr const char* fileDoesNotExist = "The file you're trying to open does not exist.";

    constexpr const char* missingFilesTitle = "Missing files!";
    constexpr const char* missingFilesQuestion = "Some of the media files in this project could not be found. Would you like to locate them?";
    constexpr const char* locateFolderChooserTitle = "Set directory to locate missing files";
    constexpr const char* filesStillMissing = "Some files are still missing.";

    constexpr const char* exportCsvChooserTitle = "Export CSV";
    constexpr const char* importCsvChooserTitle = "Import from CSV";
    constexpr const char* importErrorTitle = "Import error";
    constexpr const char* importErrorMessage = "There was an error while importing the CSV file. The data is not formatted correctly.";

    // Our own text: a file that holds no project is named, not passed over in silence.
    inline juce::String notAProject (const juce::String& path)
    {
        return "The file \"" + path + "\" is not a Velmora project or is damaged.";
    }

    // Our own texts: a failed write is reported, and a file whose name got its extension
    // changed is replaced only after asking.
    constexpr const char* replaceFileTitle = "Replace file?";
    inline juce::String replaceFileQuestion (const juce::String& fileName)
    {
        return "A file named \"" + fileName + "\" already exists in this folder. Do you want to replace it?";
    }

    constexpr const char* mediaFileChooserTitle = "Select a file";
    constexpr const char* videoInformationTitle = "Video information";
    constexpr const char* videoFileNotLoaded = "Video file not loaded";

    // Our own text: a port field that holds no port number is refused, not taken as 0.
    inline juce::String notAPortNumber (const juce::String& text, int keptPort)
    {
        return "\"" + text + "\" is not a port number. The web server keeps port " + juce::String (keptPort) + ".";
    }

    // Our own text: a settings file that cannot be read is kept, and the operator is told.
    inline juce::String damagedSettingsFile (const juce::String& path, const juce::String& keptAsPath)
    {
        return "The settings file \"" + path + "\" could not be read. It was kept as \"" + keptAsPath
             + "\"; Velmora runs with the default settings.";
    }

    // Our own text: a show without sound output runs on, and the operator is told why. The
    // framework's reasons may run over several lines and end with their own full stop.
    inline juce::String noSoundOutput (const juce::String& reason)
    {
        auto lines = juce::StringArray::fromLines (reason);
        lines.trim();
        lines.removeEmptyStrings();
        return "No sound output: " + lines.joinIntoString (" ").trimCharactersAtEnd (".!")
             + ". Audio events will be silent.";
    }

    constexpr const char* settingsWindowTitle = "Velmora - Global Settings";
    constexpr const char* bigDisplayWindowTitle = "Velmora - Big Display";
    constexpr const char* videoWindowTitle = "Velmora - Video Output";
}
