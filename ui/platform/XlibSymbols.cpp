#include "ui/platform/XlibSymbols.h"

#include <cstdlib>
#include <string>

void* XlibSymbols::library()
{
    static void* handle = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    return handle;
}

namespace
{
    // The connection of display() and the DISPLAY it was opened for; reopened when DISPLAY
    // names another display, closed at the end. Message thread only.
    _XDisplay* connection = nullptr;
    std::string connectedTo;
    bool closedForGood = false;

    void closeConnection()
    {
        if (connection == nullptr)
            return;

        if (auto close = XlibSymbols::find<int (*) (_XDisplay*)> ("XCloseDisplay"))
            close (connection);

        connection = nullptr;
    }
}

_XDisplay* XlibSymbols::display()
{
    if (closedForGood)
        return nullptr;

    const char* name = std::getenv ("DISPLAY");
    const std::string wanted = name != nullptr ? name : "";

    // A test process moves to a server of its own before the framework opens its display; the
    // connection to the display it leaves is of no more use.
    if (wanted != connectedTo)
    {
        closeConnection();
        connectedTo = wanted;
        auto open = find<_XDisplay* (*) (const char*)> ("XOpenDisplay");
        connection = ! wanted.empty() && open != nullptr ? open (wanted.c_str()) : nullptr;
    }

    return connection;
}

void XlibSymbols::closeDisplay()
{
    closedForGood = true;
    closeConnection();
}
