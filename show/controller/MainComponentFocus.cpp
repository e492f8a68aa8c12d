/*
 * Decides when the main component may grab the keyboard focus and how the video window is stacked.
 * takeFocusForMedia gathers a KeyboardFocusRule::Situation from the current focus, the active
 * windows, any blocking modal and the operator's open dialogs, then lets the rule judge it.
 * takeFocusBack asks a narrower rule. keepInSight lifts the video window's stay-above while any
 * controller window is open.
 */
#include "show/controller/MainComponent.h"

#include "show/controller/OrvVideoWindow.h"
#include "show/core/KeyboardFocusRule.h"
#include "ui/dialogs/OrvDialogWindow.h"
#include "ui/editors/VelmoraTextEditor.h"
#include "ui/platform/DisplayFocus.h"
#include "ui/platform/WindowStacking.h"
#include "ui/windows/OrvDocumentWindow.h"
#include "ui/windows/OrvInnerWindow.h"

// The controller's own takes of the keyboard focus. On X11 a take moves the display's input
// focus, from another program too (which Windows never allows), so each take first looks where
// the operator is.

void MainComponent::takeFocusForMedia()
{
    JUCE_ASSERT_MESSAGE_THREAD

    KeyboardFocusRule::Situation situation;
    situation.controllerHoldsFocus = hasKeyboardFocus (true);
    situation.mainWindowActive = DisplayFocus::isActiveWindow (getTopLevelComponent());
    situation.videoWindowActive = DisplayFocus::isActiveWindow (videoWindow.get());
    situation.blockedByModal = isCurrentlyBlockedByAnotherModalComponent();

    // Any one visible dialog or editor marks the operator as answering; a null one counts as
    // closed.
    for (auto* open : { static_cast<juce::Component*> (dialogWindow.get()), static_cast<juce::Component*> (annotationEditor.get()),
                        static_cast<juce::Component*> (prompterEditor.get()), static_cast<juce::Component*> (cameraTextEditor.get()) })
        situation.operatorAnswering = situation.operatorAnswering || (open != nullptr && open->isVisible());

    if (isShowing() && KeyboardFocusRule::mediaMayTakeFocus (situation))
        grabKeyboardFocus();
}

void MainComponent::takeFocusBack()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (isShowing()
        && KeyboardFocusRule::returnMayTakeFocus (DisplayFocus::isHeldByAnotherProgram(),
                                                  isCurrentlyBlockedByAnotherModalComponent()))
        grabKeyboardFocus();
}

void MainComponent::keepInSight (juce::Component* windowJustOpened)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (videoWindow == nullptr)
        return;

    const auto isOpen = [] (juce::Component* c) { return c != nullptr && c->isVisible(); };
    // The window just opened counts as open even before it reports itself visible, so a caller
    // passing it in time still drops the video window's stay-above.
    const bool anyOpen = windowJustOpened != nullptr || isOpen (dialogWindow.get()) || isOpen (aboutWindow.get())
                         || isOpen (settingsWindow.get()) || isOpen (annotationEditor.get())
                         || isOpen (prompterEditor.get()) || isOpen (cameraTextEditor.get());

    // With nothing open the video window stays above; any open window turns that off so it cannot
    // be hidden behind the video.
    videoWindow->setStaysAbove (! anyOpen);

    // Raised only when it is a desktop window that is showing and a visible video window could
    // cover it.
    if (windowJustOpened != nullptr && windowJustOpened->isOnDesktop() && windowJustOpened->isShowing()
        && videoWindow->isVisible())
        WindowStacking::raise (*windowJustOpened);
}
