#include "show/controller/MainComponent.h"

#include "show/controller/BigDisplayContent.h"
#include "show/controller/StoredWindowState.h"
#include "show/core/ProjectTexts.h"
#include "show/core/SettingsKeys.h"
#include "ui/platform/WindowStacking.h"
#include "ui/windows/OrvDocumentWindow.h"

void MainComponent::showBigDisplay()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (bigDisplayWindow == nullptr)
    {
        bigDisplayContent = std::make_unique<BigDisplayContent>();
        bigDisplayContent->linesProvider = [this] { return getDisplayLines(); };
        addChangeListener (bigDisplayContent.get());

        // The layout's design-time samples are never for an audience: the lines of now, at once.
        bigDisplayContent->changeListenerCallback (this);

        bigDisplayWindow = std::make_unique<OrvDocumentWindow> (ProjectTexts::bigDisplayWindowTitle,
                                                                juce::Colour (0xFF000000),
                                                                juce::DocumentWindow::allButtons, true);
        bigDisplayWindow->setUsingNativeTitleBar (false);

        // The operator goes on running the show from the main window: keys stay there.
        bigDisplayWindow->setActivatedWhenShown (false);

        // Restored before the window is mapped, and as its only placement: on X11 the server's
        // report of an earlier size or place (the content's own, the centre) can arrive after
        // the restore and would undo it. Fitted within the displays first: a damaged or
        // hand-edited size beyond them is cut to them, and a state with no place on them leaves
        // the default place at the content's own size.
        const auto savedState = StoredWindowState::fitToDisplays (getSetting (SettingsKeys::bigDisplayWindow, {}));

        bigDisplayWindow->setContentNonOwned (bigDisplayContent.get(), savedState.isEmpty());
        bigDisplayWindow->setResizable (true, true);

        if (! StoredWindowState::restoreBeforeShowing (*bigDisplayWindow, savedState))
            bigDisplayWindow->centreWithSize (bigDisplayContent->getWidth(), bigDisplayContent->getHeight());
    }

    // Comes to the front without the keyboard focus, on the first opening and on every later
    // one (the framework's toFront would activate it).
    if (! bigDisplayWindow->isVisible())
        WindowStacking::showWithoutFocus (*bigDisplayWindow, WindowStacking::Place::front);
    else
        WindowStacking::raise (*bigDisplayWindow);
}
