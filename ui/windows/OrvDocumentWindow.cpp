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

    if (onClosed != nullptr)
        onClosed();
}

void OrvDocumentWindow::visibilityChanged()
{
    if (activatedWhenShown)
    {
        juce::DocumentWindow::visibilityChanged();
        return;
    }

    // The framework's step would activate the window as it shows. What else it does, keeping
    // the remembered place and the size limits up to date, is what a move does.
    juce::ResizableWindow::moved();
}
