#include "ui/platform/XlibSymbols.h"

#include <cstdlib>

void* XlibSymbols::library()
{
    static void* handle = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    return handle;
}

namespace
{
    // The connection of display(): opened at most once, closed at the end. Message thread only.
    _XDisplay* connection = nullptr;
    bool connectionTried = false;
}

_XDisplay* XlibSymbols::display()
{
    if (! connectionTried)
    {
        connectionTried = true;
        const char* name = std::getenv ("DISPLAY");
        auto open = find<_XDisplay* (*) (const char*)> ("XOpenDisplay");
        connection = name != nullptr && *name != 0 && open != nullptr ? open (name) : nullptr;
    }

    return connection;
}

void XlibSymbols::closeDisplay()
{
    connectionTried = true;

    if (connection == nullptr)
        return;

    if (auto close = find<int (*) (_XDisplay*)> ("XCloseDisplay"))
        close (connection);

    connection = nullptr;
}
