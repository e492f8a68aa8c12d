// The framework's X11 classes (its display, its settings reader and its Xlib functions) are
// declared only on request.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ui/platform/DesktopQueries.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace DesktopQueries
{

void askBeforeAnyThread()
{
    JUCE_ASSERT_MESSAGE_THREAD

    // Its displays (with their scale) and its theme are asked for here, once.
    juce::Desktop::getInstance();

    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    auto* settings = windowSystem != nullptr ? windowSystem->getXSettings() : nullptr;

    if (display == nullptr || settings == nullptr)
        return;

    // The settings manager's property changes would make the framework ask again, and its end
    // would make it start listening to the next manager: it hears neither from now on.
    const auto settingsWindow = settings->getSettingsWindow();
    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;

    x->xSelectInput (display, settingsWindow, NoEventMask);
    x->xSync (display, False);

    // What came before the change and waits in Xlib's queue is dropped too.
    XEvent event;

    while (x->xCheckWindowEvent (display, settingsWindow, PropertyChangeMask | StructureNotifyMask, &event))
    {
    }
}

} // namespace DesktopQueries
