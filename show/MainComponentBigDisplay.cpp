#include "show/MainComponent.h"

#include "show/BigDisplayContent.h"
#include "show/SettingsKeys.h"
#include "ui/windows/OrvDocumentWindow.h"

void MainComponent::showBigDisplay()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (bigDisplayWindow == nullptr)
    {
        bigDisplayContent = std::make_unique<BigDisplayContent>();
        bigDisplayContent->linesProvider = [this] { return getDisplayLines(); };
        addChangeListener (bigDisplayContent.get());

        bigDisplayWindow = std::make_unique<OrvDocumentWindow> ("Velmora - Big Display", juce::Colour (0xFF000000),
                                                                juce::DocumentWindow::allButtons, true);
        bigDisplayWindow->setUsingNativeTitleBar (false);
        bigDisplayWindow->setContentNonOwned (bigDisplayContent.get(), true);
        bigDisplayWindow->setResizable (true, true);
        bigDisplayWindow->centreWithSize (bigDisplayContent->getWidth(), bigDisplayContent->getHeight());

        // Restored before the window is mapped: on X11 the server's report of a window just
        // mapped arrives after a move made straight after, and would put it back in the centre.
        const auto savedState = getSetting (SettingsKeys::bigDisplayWindow, {});

        if (savedState.isNotEmpty())
            bigDisplayWindow->restoreWindowStateFromString (savedState);

        bigDisplayWindow->setVisible (true);
    }
    else
    {
        bigDisplayWindow->setVisible (true);
    }

    bigDisplayWindow->toFront (false);
}
