/*
 * Drives components under test through their native window peer. TestWindow puts a component on
 * the desktop for as long as the TestWindow lives. The mouse helpers build press, drag and release
 * sequences from one private sendMouse. pressKey first wins back keyboard focus, then hands the
 * key to the peer. Both keep juce::ModifierKeys::currentModifiers in step with the event being
 * sent, and two pixel helpers count or check colours in a rendered image.
 */
#include "tests/support/PeerInput.h"

#include <cstdlib>

namespace velmora::test
{

TestWindow::TestWindow (juce::Component& c, int x, int y)
    : content (c)
{
    content.setTopLeftPosition (x, y);
    // No style flags, so the window has no title bar or border.
    content.addToDesktop (0);
    content.setVisible (true);
    content.toFront (true);
}

TestWindow::~TestWindow()
{
    // Only a reference is held, so the component must outlive this TestWindow.
    content.removeFromDesktop();
}

namespace
{
    void sendMouse (juce::Component& c, juce::Point<float> position, juce::ModifierKeys buttons)
    {
        auto* peer = c.getPeer();
        jassert (peer != nullptr);

        if (peer == nullptr)
            return;

        // Maps from c's coordinates into the peer's top-level component, with any transforms in
        // between applied.
        const auto inPeer = peer->getComponent().getLocalPoint (&c, position);
        // Keyboard modifiers are kept and the mouse buttons replaced, so an empty `buttons` reads
        // as no button held: a move, or a release after a press.
        const auto mods = juce::ModifierKeys::currentModifiers.withoutMouseButtons().withFlags (buttons.getRawFlags());
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, mods,
                                juce::MouseInputSource::defaultPressure, 0.0f, juce::Time::currentTimeMillis());
    }
}

void mouseMove (juce::Component& c, juce::Point<float> position)
{
    sendMouse (c, position, {});
}

void mouseDown (juce::Component& c, juce::Point<float> position, juce::ModifierKeys buttons)
{
    // A button-less event at the same place comes first, so the press begins where the pointer
    // already stands rather than as a jump from wherever the last event left it.
    sendMouse (c, position, {});
    sendMouse (c, position, buttons);
}

void mouseDrag (juce::Component& c, juce::Point<float> position, juce::ModifierKeys buttons)
{
    sendMouse (c, position, buttons);
}

void mouseUp (juce::Component& c, juce::Point<float> position)
{
    sendMouse (c, position, {});
}

void click (juce::Component& c, juce::Point<float> position, juce::ModifierKeys buttons)
{
    mouseDown (c, position, buttons);
    mouseUp (c, position);
}

void drag (juce::Component& c, juce::Point<float> from, juce::Point<float> to, int steps)
{
    mouseDown (c, from);

    // The points are evenly spaced and the last lands exactly on to: with steps 8, from (0,0) and
    // to (80,0), drags go to x = 10, 20, ... 80. steps 0 sends no drag.
    for (int i = 1; i <= steps; ++i)
        mouseDrag (c, from + (to - from) * ((float) i / (float) steps));

    mouseUp (c, to);
}

bool pressKey (juce::Component& c, const juce::KeyPress& key)
{
    // Tests run side by side on one display, and another test's window may take the X focus.
    // Focus is taken back here; once it is ours the key is delivered at once, before any other
    // X event (a focus change among them) is handled.
    for (int attempt = 0; attempt < 100 && ! c.hasKeyboardFocus (true); ++attempt)
    {
        // At most 100 attempts of about 10 ms of message loop each, roughly one second in all;
        // pressKey goes on even if the focus never came.
        c.grabKeyboardFocus();

        if (! c.hasKeyboardFocus (true))
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    if (auto* peer = c.getPeer())
    {
        // The key's modifiers hold only while the peer handles it, then are cleared.
        juce::ModifierKeys::currentModifiers = key.getModifiers();
        const auto used = peer->handleKeyPress (key);
        juce::ModifierKeys::currentModifiers = {};
        return used;
    }

    return false;
}

namespace
{
    bool near (juce::Colour a, juce::Colour b, int tolerance)
    {
        return std::abs ((int) a.getRed() - (int) b.getRed()) <= tolerance
            && std::abs ((int) a.getGreen() - (int) b.getGreen()) <= tolerance
            && std::abs ((int) a.getBlue() - (int) b.getBlue()) <= tolerance
            && std::abs ((int) a.getAlpha() - (int) b.getAlpha()) <= tolerance;
    }
}

int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int count = 0;
    const auto clipped = area.getIntersection (image.getBounds());

    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            if (near (image.getPixelAt (x, y), colour, tolerance))
                ++count;

    return count;
}

bool areaHasColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    const auto clipped = area.getIntersection (image.getBounds());
    // The area must lie wholly inside the image, and an empty area gives false.
    return ! clipped.isEmpty() && clipped == area
        && countPixels (image, area, colour, tolerance) == area.getWidth() * area.getHeight();
}

} // namespace velmora::test
