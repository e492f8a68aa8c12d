#include "ui/platform/XlibSymbols.h"

void* XlibSymbols::library()
{
    static void* handle = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    return handle;
}
