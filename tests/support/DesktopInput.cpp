/*
 * Drives windows in tests: DesktopWindow puts a component on the desktop and waits until the
 * display maps it, and WindowTest gives each test a host component to fill and show that way. The
 * free functions feed mouse and key events straight into the window's peer. Every mouse helper
 * goes through sendMouse, which sets the global modifier state before handing the peer a synthetic
 * event. The release helpers clear that state again, so later events do not see a key or button
 * still held. Waiting is done with runUntil and pumpFor, which keep the message loop running
 * meanwhile.
 */
#include "tests/support/DesktopInput.h"

#include "tests/support/WindowMapState.h"

namespace velmora::test
{

DesktopWindow::DesktopWindow (juce::Component& contentToShow, juce::Point<int> topLeft)
    : content (contentToShow)
{
    content.setTopLeftPosition (topLeft);
    content.addToDesktop (0);
    content.setVisible (true);
    content.toFront (true);
    // The result is not checked here; callers learn whether the window mapped within 5000 ms from
    // isShowing or isViewable.
    runUntil ([this] { return isShowing() && isViewable(); }, 5000);
}

DesktopWindow::~DesktopWindow()
{
    content.removeFromDesktop();
}

bool DesktopWindow::isShowing() const
{
    // All three must hold: a component on the desktop but hidden, or one whose peer is gone,
    // counts as not showing.
    return content.isOnDesktop() && content.isShowing() && content.getPeer() != nullptr;
}

bool DesktopWindow::isViewable() const
{
    auto* peer = content.getPeer();
    return peer != nullptr && isViewableOnDisplay (*peer);
}

juce::ComponentPeer& DesktopWindow::getPeer() const
{
    // Dereferences without a check, so only call this while the content is on the desktop.
    return *content.getPeer();
}

bool DesktopWindow::focus (juce::Component& target)
{
    // The window manager-less display maps the window asynchronously; keep asking until the
    // window holds the input focus and the component has it.
    return runUntil ([&]
    {
        // Focus is only re-requested while the target lacks it, so polls after success send no
        // further focus requests.
        if (! target.hasKeyboardFocus (false))
        {
            content.toFront (true);
            target.grabKeyboardFocus();
        }

        // Both the native window and the component must hold focus; with either alone, key events
        // do not reach the target.
        return getPeer().isFocused() && target.hasKeyboardFocus (false);
    }, 5000);
}

void WindowTest::TearDown()
{
    // Takes the host off the desktop at the end of each test, before the fixture itself is
    // destroyed.
    window.reset();
}

void WindowTest::show()
{
    window = std::make_unique<DesktopWindow> (host);
    // ASSERT_TRUE returns only from show itself; the calling test body goes on unless it checks
    // for a fatal failure.
    ASSERT_TRUE (window->isShowing());
}

namespace
{
    void sendMouse (juce::Component& target, juce::Point<int> position, juce::ModifierKeys mods)
    {
        auto* peer = target.getPeer();
        // Debug builds stop here; in other builds the event is dropped.
        jassert (peer != nullptr);

        if (peer == nullptr)
            return;

        // Keyboard modifiers are read from the global state, as for a real event.
        juce::ModifierKeys::currentModifiers = mods.withoutMouseButtons();

        // The point goes local to global to peer-local, so a nested target gets the point asked
        // for: (5, 5) in a child placed at (40, 20) inside the content reaches the peer as (45,
        // 25).
        const auto global = target.localPointToGlobal (position).toFloat();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                peer->globalToLocal (global),
                                mods,
                                juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    }
}

void mouseDown (juce::Component& target, juce::Point<int> position, juce::ModifierKeys buttonAndKeys)
{
    sendMouse (target, position, juce::ModifierKeys());   // move there first, with no button down
    sendMouse (target, position, buttonAndKeys);
}

void mouseMove (juce::Component& target, juce::Point<int> position)
{
    sendMouse (target, position, juce::ModifierKeys());
}

void mouseDragTo (juce::Component& target, juce::Point<int> position, juce::ModifierKeys buttonAndKeys)
{
    sendMouse (target, position, buttonAndKeys);
}

void mouseUp (juce::Component& target, juce::Point<int> position, juce::ModifierKeys keys)
{
    sendMouse (target, position, keys.withoutMouseButtons());
    // Clears the keys too, so a shift held for this gesture does not leak into the next event.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
}

void click (juce::Component& target, juce::Point<int> position, juce::ModifierKeys buttonAndKeys)
{
    // The SafePointer turns null if the press deletes the target; the global point and the peer
    // are taken before the press for the same reason.
    const juce::Component::SafePointer<juce::Component> safeTarget (&target);
    const auto global = target.localPointToGlobal (position);
    auto* peer = target.getPeer();

    mouseDown (target, position, buttonAndKeys);

    // The press may have removed the target (a cell component replaced); release where it was.
    if (safeTarget != nullptr)
    {
        mouseUp (target, position, buttonAndKeys);
    }
    else if (peer != nullptr)
    {
        // The release goes straight to the peer at the saved global point, because mouseUp needs a
        // living target.
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                peer->globalToLocal (global.toFloat()),
                                buttonAndKeys.withoutMouseButtons(),
                                juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    }
}

void doubleClick (juce::Component& target, juce::Point<int> position)
{
    click (target, position);
    click (target, position);
}

void drag (juce::Component& target, juce::Point<int> from, juce::Point<int> to, int steps)
{
    mouseDown (target, from);

    for (int i = 1; i <= steps; ++i)
    {
        // Multiplying before dividing makes the last step land exactly on to: from (0, 0) to (10,
        // 5) in 10 steps gives (1, 0), (2, 1), and so on up to (10, 5).
        const auto p = from + (to - from) * i / steps;
        mouseDragTo (target, p);
        // Each step gets 10 ms of message loop so that repaints and timers triggered by the drag
        // can run.
        pumpFor (10);
    }

    mouseUp (target, to);
}

// With a 400 ms timeout this pumps for 900 ms.
void waitPastDoubleClickTime()
{
    // A third click still counts as part of a multiple click within twice the timeout.
    pumpFor (2 * juce::MouseEvent::getDoubleClickTimeout() + 100);
}

bool pressKey (const juce::KeyPress& key)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    auto* peer = focused != nullptr ? focused->getPeer() : nullptr;

    // Without a focused component, or one with no window, there is nowhere to deliver the key.
    if (peer == nullptr)
        return false;

    // The modifiers are held only while the key is handled, so a Ctrl+A does not leave Ctrl down
    // for later events.
    juce::ModifierKeys::currentModifiers = key.getModifiers();
    const auto used = peer->handleKeyPress (key);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    return used;
}

bool pressKey (juce::Component& target, const juce::KeyPress& key)
{
    runUntil ([&]
    {
        // hasKeyboardFocus (true) also accepts focus on a child, so a focused editor inside the
        // target keeps it.
        if (! target.hasKeyboardFocus (true))
            target.grabKeyboardFocus();

        return target.hasKeyboardFocus (true);
    }, 5000);

    // The key is delivered even if the focus never arrived within 5000 ms; it then goes to
    // whatever holds the focus.
    return pressKey (key);
}

} // namespace velmora::test
