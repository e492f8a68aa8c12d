#pragma once

#include <juce_core/juce_core.h>

/** Checks the code's includes against the map in the README: the table whose columns start
    "Folder", "Library", "May use". Each row with something under "May use" is a library of the
    product, made of the files under its folder; it may include its own headers, those of the
    libraries it names ("all of the above" names every row above it; a name is the last part of
    a row's folder, as "core" for `show/core/`), and, in turn, those that these may use ("juce"
    names the framework, whose headers come in with angle brackets and are not checked).

    Every `#include "..."` of those files is read (outside comments), found beside the including
    file or else from the top of the tree, and checked. Plain functions, any thread.
*/
namespace IncludeLayerCheck
{
    /** Every fault found in the tree at `root` (which holds README.md), one line each, naming
        the file and line: an include the map does not allow, a file that includes itself through
        others, an include that names no file, a map that cannot be read. Empty when all is well.
    */
    juce::StringArray check (const juce::File& root);
}
