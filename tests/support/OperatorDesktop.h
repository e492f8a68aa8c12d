#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>

namespace velmora::test
{
    /** A window manager (openbox) on the test's display, as an operator's desktop has one: it
        activates windows on a click, moves the focus and keeps the stacking. started tells
        whether it runs (false when openbox is not installed).
    */
    struct WindowManager
    {
        WindowManager();
        ~WindowManager();

        juce::ChildProcess process;
        bool started = false;

        JUCE_DECLARE_NON_COPYABLE (WindowManager)
    };

    /** A window manager when one is wanted, else none; check `started` of what it gives. */
    inline std::unique_ptr<WindowManager> windowManagerIf (bool wanted)
    {
        return wanted ? std::make_unique<WindowManager>() : nullptr;
    }

    /** Another program's window (xmessage), for the operator to work in. windowId is empty when
        it did not show.
    */
    struct OtherProgram
    {
        OtherProgram();
        ~OtherProgram();

        /** Gives it the input focus the way the operator does: activated through the window
            manager when one runs, else focused directly. Waits until the display says so and
            returns the window that then holds the focus (empty when it never came).
        */
        juce::String takeFocus (bool underWindowManager);

        juce::ChildProcess process;
        juce::String windowId;

        JUCE_DECLARE_NON_COPYABLE (OtherProgram)
    };

    /** Another program that notes every key the display delivers to it (xev), for the operator
        to type in. windowId is empty when it did not show.
    */
    struct KeyRecordingProgram
    {
        KeyRecordingProgram();
        ~KeyRecordingProgram();

        /** As OtherProgram::takeFocus. */
        juce::String takeFocus (bool underWindowManager);

        /** How many presses of the key (its X name: "space") it has received so far. */
        int pressesReceived (const juce::String& keyName) const;

        juce::ChildProcess process;
        juce::File keyLog;
        juce::String windowId;

        JUCE_DECLARE_NON_COPYABLE (KeyRecordingProgram)
    };

    /** Where the framework's close button (the x at the right of a window's own title bar)
        stands in a window of this size, in window coordinates.
    */
    juce::Point<int> closeButtonIn (juce::Rectangle<int> windowBounds);

    /** Where the framework's maximise button (beside the close button; it switches a window that
        has one to full screen and back) stands in a window of this size, in window coordinates.
    */
    juce::Point<int> maximiseButtonIn (juce::Rectangle<int> windowBounds);

    /** Where the framework's minimise button (left of the maximise button) stands in a window of
        this size, in window coordinates.
    */
    juce::Point<int> minimiseButtonIn (juce::Rectangle<int> windowBounds);

    /** The window that holds the display's input focus (decimal id), or empty. */
    juce::String focusedWindow();

    /** The window manager's stacking of the windows it manages, bottom first (decimal ids). */
    juce::StringArray stackingOrder();

    /** True when the window manager's stacking has the window `upper` above the window `lower`. */
    bool isStackedAbove (const juce::String& upper, const juce::String& lower);

    /** The states the window manager keeps for a window (_NET_WM_STATE: "_NET_WM_STATE_ABOVE" ...). */
    juce::StringArray windowStates (const juce::String& windowId);

    /** Sends a key (an X key name such as "space" or "Up") straight to a window, as the display
        delivers it there, without moving the input focus.
    */
    bool sendKeyTo (const juce::String& windowId, const juce::String& keyName);

    /** Presses a key on the display's keyboard: it goes wherever the input focus stands. */
    bool pressKeyOnKeyboard (const juce::String& keyName);

    /** Gives one input (press) and waits up to waitMs for its effect (done). One input only: an
        input that reached the program is handled without waiting for a later one.
    */
    bool giveInputAndWait (const std::function<bool()>& press, const std::function<bool()>& done, int waitMs);

    /** Clicks the close button of a window's frame until the window goes, at most three times:
        a window just shown may not stand in its frame yet (the window manager frames and places
        it on its own time), so a first click can find no button there.
    */
    bool clickFrameCloseUntil (const std::function<bool()>& click, const std::function<bool()>& gone, int waitMs);

    /** The window manager's close: the WM_DELETE_WINDOW message sent to the window (decimal id). */
    bool sendDeleteWindow (const juce::String& windowId);
}
