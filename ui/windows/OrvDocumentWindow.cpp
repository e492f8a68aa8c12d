#include "ui/windows/OrvDocumentWindow.h"

OrvDocumentWindow::OrvDocumentWindow (const juce::String& title, juce::Colour backgroundColour,
                                      int buttonsWanted, bool placeOnDesktop)
    : juce::DocumentWindow (title, backgroundColour, buttonsWanted, placeOnDesktop)
{
}

OrvDocumentWindow::~OrvDocumentWindow() = default;

void OrvDocumentWindow::closeButtonPressed()
{
    setVisible (false);
}
