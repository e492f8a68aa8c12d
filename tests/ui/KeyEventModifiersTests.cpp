// A modifier released while another program held the keyboard (as a window manager holds it for a
// key of its own, Alt+F4 or Alt+Tab): the keys typed next carry only the modifiers that are held.

#include <gtest/gtest.h>

#include "tests/support/DesktopInput.h"
#include "tests/support/ProgramWindow.h"
#include "ui/platform/KeyEventModifiers.h"
#include "ui/platform/XlibSymbols.h"

#include <ostream>

namespace
{
    using velmora::test::runTool;

    /** The keyboard held by another client (a connection of our own), as a window manager takes
        it: while it lasts, every key event goes there instead of to the focused window.
    */
    class KeyboardGrab
    {
    public:
        KeyboardGrab()
        {
            auto rootWindow = XlibSymbols::find<unsigned long (*) (_XDisplay*)> ("XDefaultRootWindow");
            using GrabKeyboard = int (*) (_XDisplay*, unsigned long, int, int, int, unsigned long);
            auto grabKeyboard = XlibSymbols::find<GrabKeyboard> ("XGrabKeyboard");

            if (display != nullptr && rootWindow != nullptr && grabKeyboard != nullptr && sync != nullptr)
            {
                held = grabKeyboard (display, rootWindow (display), 0, grabModeAsync, grabModeAsync, currentTime)
                       == grabSuccess;
                sync (display, 0);
            }
        }

        ~KeyboardGrab()
        {
            auto ungrabKeyboard = XlibSymbols::find<int (*) (_XDisplay*, unsigned long)> ("XUngrabKeyboard");

            if (held && ungrabKeyboard != nullptr)
            {
                ungrabKeyboard (display, currentTime);
                sync (display, 0);
            }
        }

        bool held = false;

    private:
        // X's values (its headers would take the name KeyPress from the framework's class).
        static constexpr int grabModeAsync = 1;
        static constexpr int grabSuccess = 0;
        static constexpr unsigned long currentTime = 0;

        _XDisplay* display = XlibSymbols::display();
        int (*sync) (_XDisplay*, int) = XlibSymbols::find<int (*) (_XDisplay*, int)> ("XSync");

        JUCE_DECLARE_NON_COPYABLE (KeyboardGrab)
    };

    class KeyRecorder : public juce::Component
    {
    public:
        KeyRecorder()
        {
            setWantsKeyboardFocus (true);
        }

        bool keyPressed (const juce::KeyPress& key) override
        {
            keys.add (key);
            return true;
        }

        juce::Array<juce::KeyPress> keys;
    };

    struct TypedKey
    {
        const char* name;
        const char* typed;       // xdotool's name of the key, with the modifiers held for it
        int keyCode;
        int heldModifiers;
    };

    // Test names show the key's name rather than the bytes of the case.
    void PrintTo (const TypedKey& key, std::ostream* stream)
    {
        *stream << key.name;
    }

    const TypedKey typedKeys[] =
    {
        { "Escape", "Escape", juce::KeyPress::escapeKey, 0 },
        { "Return", "Return", juce::KeyPress::returnKey, 0 },
        { "CtrlN", "ctrl+n", 'n', juce::ModifierKeys::ctrlModifier },
        { "ShiftReturn", "shift+Return", juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier },
        { "AltReturn", "alt+Return", juce::KeyPress::returnKey, juce::ModifierKeys::altModifier },
    };

    class KeyEventModifiersTest : public velmora::test::WindowTest,
                                  public ::testing::WithParamInterface<TypedKey>
    {
    protected:
        KeyRecorder recorder;
    };
}

TEST_P (KeyEventModifiersTest, AKeyAfterAnAltReleasedUnderAnotherProgramsGrabCarriesOnlyTheModifiersHeld)
{
    const auto& key = GetParam();

    host.setSize (300, 200);
    recorder.setBounds (host.getLocalBounds());
    host.addAndMakeVisible (recorder);
    show();

    KeyEventModifiers::install();
    ASSERT_TRUE (KeyEventModifiers::isInstalled());
    ASSERT_TRUE (window->focus (recorder));

    // Alt goes down in the window, and comes up while another program holds the keyboard.
    ASSERT_TRUE (runTool ({ "xdotool", "keydown", "alt" }).has_value());
    ASSERT_TRUE (velmora::test::runUntil ([] { return juce::ModifierKeys::currentModifiers.isAltDown(); }, 5000))
        << "the window never saw Alt go down";

    {
        KeyboardGrab grab;
        ASSERT_TRUE (grab.held) << "the keyboard could not be grabbed";
        ASSERT_TRUE (runTool ({ "xdotool", "keyup", "alt" }).has_value());
    }

    ASSERT_TRUE (runTool ({ "xdotool", "key", key.typed }).has_value());
    ASSERT_TRUE (velmora::test::runUntil ([this] { return ! recorder.keys.isEmpty(); }, 5000)) << key.typed << " never came";

    const auto received = recorder.keys.getLast();
    EXPECT_EQ (received.getKeyCode(), key.keyCode);
    EXPECT_EQ (received.getModifiers().withoutMouseButtons().getRawFlags(), key.heldModifiers)
        << key.typed << " came with the modifiers " << received.getModifiers().withoutMouseButtons().getRawFlags();
}

INSTANTIATE_TEST_SUITE_P (TypedKeys, KeyEventModifiersTest, ::testing::ValuesIn (typedKeys),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
