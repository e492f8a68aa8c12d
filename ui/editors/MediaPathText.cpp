#include "ui/editors/MediaPathText.h"

#include <filesystem>

namespace MediaPathText
{

juce::String fileNameOf (const juce::String& path)
{
    const auto lastSeparator = juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    return path.substring (lastSeparator + 1);
}

bool isAbsolute (const juce::String& path)
{
    // Not juce::File::isAbsolutePath: it takes "~name" as absolute and expands it, while the file
    // system would look the same text up relative to the current folder.
    return std::filesystem::path (path.toStdString()).is_absolute();
}

} // namespace MediaPathText
