#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A top-level window whose close button only hides it: content and position stay, and the
    owner shows it again later. Message thread only.
*/
class OrvDocumentWindow : public juce::DocumentWindow
{
public:
    OrvDocumentWindow (const juce::String& title, juce::Colour backgroundColour, int buttonsWanted,
                       bool placeOnDesktop = true);
    ~OrvDocumentWindow() override;

    /** Hides the window, then tells onClosed. */
    void closeButtonPressed() override;

    /** Told after the close button (or the window manager's close) has hidden the window. */
    std::function<void()> onClosed;

    /** Whether showing the window activates it (the default, the framework's way). A window
        that must appear without taking the keyboard focus turns this off and is shown through
        WindowStacking::showWithoutFocus: on X11 an activation takes the input focus from any
        other program.
    */
    void setActivatedWhenShown (bool shouldActivate) noexcept { activatedWhenShown = shouldActivate; }

protected:
    void visibilityChanged() override;

private:
    bool activatedWhenShown = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvDocumentWindow)
};
