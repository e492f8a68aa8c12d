#include "ui/platform/XlibSymbols.h"

#include <cstdlib>

void* XlibSymbols::library()
{
    static void* handle = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    return handle;
}

_XDisplay* XlibSymbols::display()
{
    static _XDisplay* connection = []() -> _XDisplay*
    {
        const char* name = std::getenv ("DISPLAY");
        auto open = find<_XDisplay* (*) (const char*)> ("XOpenDisplay");
        return name != nullptr && *name != 0 && open != nullptr ? open (name) : nullptr;
    }();

    return connection;
}
