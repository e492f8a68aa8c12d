#pragma once

#include <dlfcn.h>

struct _XDisplay;

/** Xlib, loaded the way the framework loads it (at run time, by name), so that nothing of ours
    links against X. Any thread.
*/
namespace XlibSymbols
{
    /** The library's handle, or nullptr when it cannot be loaded. */
    void* library();

    /** A connection of our own to the display the framework uses (from DISPLAY), opened at the
        first call and kept until closeDisplay(); nullptr without a display, and after the close.
        When DISPLAY has come to name another display (a test process moving to a server of its
        own before the framework opens its display), the next call closes the connection and
        opens one to that display. Message thread only, like every use of it.
    */
    _XDisplay* display();

    /** Closes that connection when it was opened. Call once on the main thread at the end, after
        the framework has closed its own display and before the server ends.
    */
    void closeDisplay();

    /** One of its functions as the given function pointer type, or nullptr. */
    template <typename Function>
    Function find (const char* name)
    {
        auto* handle = library();
        return handle != nullptr ? reinterpret_cast<Function> (dlsym (handle, name)) : nullptr;
    }
}
