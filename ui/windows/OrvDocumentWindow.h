#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A top-level window whose close button only hides it: content and position stay, and the
    owner shows it again later. Message thread only.
*/
class OrvDocumentWindow : public juce::DocumentWindow
{
public:
    OrvDocumentWindow (const juce::String& title, juce::Colour backgroundColour, int buttonsWanted,
                       bool placeOnDesktop = true);
    ~OrvDocumentWindow() override;

    void closeButtonPressed() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvDocumentWindow)
};
