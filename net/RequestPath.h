#pragma once

#include <string>

/** A request path split as the web server resolves it against its root folder.

    The directory part is the path from its second character up to and including its last "/"
    (empty for "/"); the file name is what follows that "/". A path without any "/" gives the
    path from its second character as directory part and the whole path as file name. Root +
    directory part + file name, joined as text, names the file.
*/
struct RequestPath
{
    std::string directoryPart;
    std::string fileName;
    bool hasParentSegment = false;   // ".." is a segment of the path or of the joined parts, split at "/" and "\"

    /** Splits a path. Any thread; never fails. */
    static RequestPath split (const std::string& path);

    /** The text after the last "." of a file name; empty when it has none. */
    static std::string extensionOf (const std::string& fileName);
};
