#pragma once

#include <gtest/gtest.h>

#include "tests/support/TestEnvironment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace velmora::test
{
    /** Puts a component on the (virtual) desktop as a window of its own at a fixed place, shows
        it and waits until the window is mapped. Removes it from the desktop again on destruction.
    */
    class DesktopWindow
    {
    public:
        explicit DesktopWindow (juce::Component& content, juce::Point<int> topLeft = { 100, 100 });
        ~DesktopWindow();

        /** True once the window is showing on the display. */
        bool isShowing() const;

        /** True once the display has mapped the window (it is viewable there). */
        bool isViewable() const;

        /** Gives the keyboard focus to a component inside the window, the way a click would, and
            waits until the window really has the input focus. Returns false when it did not.
        */
        bool focus (juce::Component& target);

        juce::ComponentPeer& getPeer() const;

    private:
        juce::Component& content;

        JUCE_DECLARE_NON_COPYABLE (DesktopWindow)
    };

    /** A fixture with a host component that the test fills and then shows as a window. */
    class WindowTest : public GuiTest
    {
    protected:
        void TearDown() override;

        /** Shows the host on the desktop; fails the test when it does not show. */
        void show();

        juce::Component host;
        std::unique_ptr<DesktopWindow> window;
    };

    /** Mouse and key input delivered to the window's peer, the way the windowing system's events
        arrive: hit-testing, mouse listeners, click counting and key-listener order are the
        framework's own. Positions are in the target component's coordinates; keyboard modifiers
        are held for the gesture.
    */
    void mouseDown (juce::Component& target, juce::Point<int> position,
                    juce::ModifierKeys buttonAndKeys = juce::ModifierKeys::leftButtonModifier);
    void mouseDragTo (juce::Component& target, juce::Point<int> position,
                      juce::ModifierKeys buttonAndKeys = juce::ModifierKeys::leftButtonModifier);
    void mouseUp (juce::Component& target, juce::Point<int> position,
                  juce::ModifierKeys keys = {});

    /** The mouse moved to a place with no button down. */
    void mouseMove (juce::Component& target, juce::Point<int> position);

    /** Press and release; buttonAndKeys names the mouse button and the keys held (shift, ctrl). */
    void click (juce::Component& target, juce::Point<int> position,
                juce::ModifierKeys buttonAndKeys = juce::ModifierKeys::leftButtonModifier);

    /** Two clicks in quick succession at one place. */
    void doubleClick (juce::Component& target, juce::Point<int> position);

    /** Press, a drag in several steps, release. */
    void drag (juce::Component& target, juce::Point<int> from, juce::Point<int> to, int steps = 10);

    /** Lets the double-click time pass, so that the next click counts as a single one. */
    void waitPastDoubleClickTime();

    /** A key press delivered to the window holding the keyboard focus; returns whether some
        component or key listener used it.
    */
    bool pressKey (const juce::KeyPress& key);

    /** A key press for the target: the keyboard focus goes to it first unless it or a component
        inside it has it, then the key is delivered as above.
    */
    bool pressKey (juce::Component& target, const juce::KeyPress& key);
}
