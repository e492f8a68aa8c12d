/*
 * Draws nothing visible and hands each mouse release to onClick, when the owner has set one.
 */
#include "ui/windows/OrvInnerWindow.h"

OrvInnerWindow::OrvInnerWindow() = default;
OrvInnerWindow::~OrvInnerWindow() = default;

void OrvInnerWindow::paint (juce::Graphics& g)
{
    // Zero alpha, so whatever lies beneath shows through.
    g.fillAll (juce::Colour (0x00000000));
}

void OrvInnerWindow::mouseUp (const juce::MouseEvent& event)
{
    if (onClick != nullptr)
        onClick (event);
}
