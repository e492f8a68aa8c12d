// The framework's X11 classes (its display and its Xlib functions) are declared only on request.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ui/platform/KeyEventModifiers.h"

#include <juce_gui_basics/juce_gui_basics.h>

// What follows relies on JUCE 7.0.5's internals; any other version must be checked by hand first.
static_assert (JUCE_MAJOR_VERSION == 7 && JUCE_MINOR_VERSION == 0 && JUCE_BUILDNUMBER == 5,
               "KeyEventModifiers.cpp relies on JUCE 7.0.5's internals (its X reader takes every event through "
               "X11Symbols::xNextEvent, and a key press takes its modifiers from ModifierKeys::currentModifiers): "
               "check them in this version of JUCE, then change the number here");

namespace
{
    // X's event numbers; the framework's headers take away the KeyPress macro (it names a class).
    constexpr int keyPressEvent = 2;
    constexpr int keyReleaseEvent = KeyRelease;

    // Both read and written on the message thread only, where the framework reads its display.
    juce::X11Symbols::XNextEvent frameworkNextEvent = nullptr;

    // The modifier bit that Alt is on (as the framework reads it: Alt_L's); 0 when none, -1 until
    // read, and again after the keyboard mapping changed.
    int altMask = -1;

    int readAltMask (::Display* display)
    {
        auto* x = juce::X11Symbols::getInstance();
        const auto altCode = x->xKeysymToKeycode (display, XK_Alt_L);
        auto* mapping = x->xGetModifierMapping (display);
        int mask = 0;

        if (mapping == nullptr)
            return mask;

        for (int modifier = 0; modifier < 8; ++modifier)
            for (int i = 0; i < mapping->max_keypermod; ++i)
                if (altCode != 0 && mapping->modifiermap[modifier * mapping->max_keypermod + i] == altCode)
                    mask = 1 << modifier;

        x->xFreeModifiermap (mapping);
        return mask;
    }

    void takeModifiersOf (::Display* display, const XKeyEvent& key)
    {
        if (altMask < 0)
            altMask = readAltMask (display);

        int flags = 0;

        if ((key.state & ShiftMask) != 0)
            flags |= juce::ModifierKeys::shiftModifier;

        if ((key.state & ControlMask) != 0)
            flags |= juce::ModifierKeys::ctrlModifier;

        auto& modifiers = juce::ModifierKeys::currentModifiers;

        // Without Alt on a modifier bit the state cannot tell; the framework's own record stays.
        if (altMask != 0 ? (key.state & (unsigned int) altMask) != 0 : modifiers.isAltDown())
            flags |= juce::ModifierKeys::altModifier;

        // The state is the one before this key; the framework then adds or takes away the key
        // itself when it is a modifier, as it always does.
        modifiers = modifiers.withOnlyMouseButtons().withFlags (flags);
    }

    int nextEventTakingKeyModifiers (::Display* display, XEvent* event)
    {
        const auto result = frameworkNextEvent (display, event);

        if (event->type == keyPressEvent || event->type == keyReleaseEvent)
            takeModifiersOf (display, event->xkey);
        else if (event->type == MappingNotify)
            altMask = -1;

        return result;
    }
}

namespace KeyEventModifiers
{

void install()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();

    if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr || isInstalled())
        return;

    // The framework's symbols are loaded when its window system is made; a later one loads
    // them anew, and is given the correction when this is called again.
    auto* symbols = juce::X11Symbols::getInstance();
    frameworkNextEvent = symbols->xNextEvent;
    symbols->xNextEvent = nextEventTakingKeyModifiers;
    altMask = -1;
}

bool isInstalled()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr && juce::X11Symbols::getInstance()->xNextEvent == nextEventTakingKeyModifiers;
}

} // namespace KeyEventModifiers
