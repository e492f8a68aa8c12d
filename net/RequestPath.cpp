/*
 * Splits a request path into directory part and file name and flags any ".." segment, checking
 * both the raw path and the joined parts.
 */
#include "RequestPath.h"

namespace
{
    bool containsParentSegment (const std::string& path)
    {
        size_t start = 0;

        for (;;)
        {
            // Both separators count, so "a\..\b" is flagged as well as "a/../b".
            const auto end = path.find_first_of ("/\\", start);
            const auto segment = path.substr (start, end == std::string::npos ? std::string::npos : end - start);

            if (segment == "..")
                return true;

            if (end == std::string::npos)
                return false;

            start = end + 1;
        }
    }
}

RequestPath RequestPath::split (const std::string& path)
{
    RequestPath result;

    const auto lastSlash = path.rfind ('/');

    if (lastSlash == std::string::npos)
    {
        result.directoryPart = path.size() > 1 ? path.substr (1) : std::string();
        result.fileName = path;
    }
    else
    {
        // For "/a/b.html" the last "/" is at 2, giving directory part "a/" and file name "b.html";
        // for "/" both are empty.
        result.directoryPart = lastSlash >= 1 ? path.substr (1, lastSlash) : std::string();
        result.fileName = path.substr (lastSlash + 1);
    }

    // The joined text is checked too: a path that does not begin with "/" loses its first
    // character in the split, which can turn "x../" into "../".
    result.hasParentSegment = containsParentSegment (path)
                           || containsParentSegment (result.directoryPart + result.fileName);
    return result;
}

std::string RequestPath::extensionOf (const std::string& fileName)
{
    const auto dot = fileName.rfind ('.');
    // "archive.tar.gz" gives "gz"; a name ending in "." gives an empty extension.
    return dot == std::string::npos ? std::string() : fileName.substr (dot + 1);
}
