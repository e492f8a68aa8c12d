#include "show/controller/StoredWindowState.h"

#include "show/core/WindowPlace.h"

namespace StoredWindowState
{

juce::Array<juce::Rectangle<int>> displayAreas()
{
    juce::Array<juce::Rectangle<int>> areas;

    for (auto& display : juce::Desktop::getInstance().getDisplays().displays)
        areas.add (display.userArea);

    return areas;
}

juce::String fitToDisplays (const juce::String& stateText)
{
    return WindowPlace::fitStateText (stateText, displayAreas());
}

bool restoreBeforeShowing (juce::ResizableWindow& window, const juce::String& fitted)
{
    jassert (! window.isVisible());

    if (fitted.isEmpty())
        return false;

    const auto place = WindowPlace::withoutFullScreen (fitted);

    if (! WindowPlace::isFullScreen (fitted))
        return window.restoreWindowStateFromString (place);

    const bool wasOnDesktop = window.isOnDesktop();
    window.removeFromDesktop();

    // Off the desktop, restoring the place and then the full-screen state only sets the
    // window's own bounds, and keeps the place as the one to come back to.
    window.restoreWindowStateFromString (place);
    const auto normal = window.getBounds();
    window.restoreWindowStateFromString (fitted);

    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForRect (normal);
    window.setBounds (display != nullptr ? display->userArea : normal);

    if (wasOnDesktop)
    {
        window.addToDesktop();
        enterFullScreenWhileHidden (window, normal);
    }

    return true;
}

void enterFullScreenWhileHidden (juce::ResizableWindow& window, juce::Rectangle<int> normal)
{
    jassert (! window.isVisible());

    auto* peer = window.getPeer();

    if (peer == nullptr)
        return;

    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForPoint (normal.getCentre());

    if (display == nullptr)
        display = displays.getDisplayForRect (normal);

    // What the framework's full screen does for a window with its own title bar, but for the
    // mapping: the display's area, marked as full screen, and the place to come back to.
    peer->setNonFullScreenBounds (normal);
    peer->setBounds (display != nullptr ? display->userArea : normal, true);

    // Laid out for full screen (no resize border) also when the size stayed as it was.
    static_cast<juce::Component&> (window).resized();
    window.repaint();
}

bool restore (juce::ResizableWindow& window, const juce::String& stateText)
{
    jassert (window.isShowing());

    const auto fitted = fitToDisplays (stateText);

    if (fitted.isEmpty() || ! window.restoreWindowStateFromString (WindowPlace::withoutFullScreen (fitted)))
        return false;

    // Showing, the window keeps its place of now as the one to come back to.
    if (WindowPlace::isFullScreen (fitted))
        window.setFullScreen (true);

    return true;
}

} // namespace StoredWindowState
