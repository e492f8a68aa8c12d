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

bool restore (juce::ResizableWindow& window, const juce::String& stateText)
{
    const auto fitted = fitToDisplays (stateText);

    if (fitted.isEmpty())
        return false;

    // Before the window shows, the framework takes the place to come back to from leaving full
    // screen from the bounds the window has when the full-screen state is restored: placed at
    // the stored rectangle first, it comes back there instead of at its unplaced size.
    if (WindowPlace::isFullScreen (fitted) && ! window.isFullScreen())
        window.restoreWindowStateFromString (WindowPlace::withoutFullScreen (fitted));

    return window.restoreWindowStateFromString (fitted);
}

} // namespace StoredWindowState
