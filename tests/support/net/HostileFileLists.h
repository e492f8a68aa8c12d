#pragma once

#include <string>

namespace velmora::test
{
    /** A FILELIST reply whose one FILE (of this device) nests this many elements deep. */
    inline std::string deepFileList (int levels, const std::string& device = "dev-1")
    {
        std::string text = "<FILELIST><FILE ID=\"1\" FileName=\"Deep\" DeviceID=\"" + device + "\">";
        text.reserve ((size_t) levels * 7 + 128);

        for (int i = 0; i < levels; ++i)
            text += "<a>";

        for (int i = 0; i < levels; ++i)
            text += "</a>";

        return text + "</FILE></FILELIST>";
    }

    /** A FILELIST reply whose one FILE (of this device) carries this many attributes. */
    inline std::string wideFileList (int attributes, const std::string& device = "dev-1")
    {
        std::string text = "<FILELIST><FILE ID=\"1\" FileName=\"Wide\" DeviceID=\"" + device + "\"";
        text.reserve ((size_t) attributes * 12 + 128);

        for (int i = 0; i < attributes; ++i)
            text += " x" + std::to_string (i) + "=\"v\"";

        return text + "/></FILELIST>";
    }
}
