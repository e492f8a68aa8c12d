#include "show/core/PathNames.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace PathNames
{

juce::String fileNameOf (const juce::String& path)
{
    const auto separator = std::max (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    return path.substring (separator + 1);
}

bool namesRegularFile (const juce::String& path)
{
    // Only a rooted path: a relative one would resolve against whatever folder the file
    // choosers last moved to, and "~" is not expanded for paths that come from files.
    if (! path.startsWithChar (juce::File::getSeparatorChar()))
        return false;

    std::error_code error;
    return std::filesystem::is_regular_file (std::filesystem::u8path (path.toStdString()), error);
}

} // namespace PathNames
