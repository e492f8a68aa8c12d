/*
 * Hears every global focus change and hands the keyboard focus to the content when the focus has
 * gone nowhere or to the content's own window.
 */
#include "show/ContentFocusKeeper.h"

#include "ui/platform/DisplayFocus.h"

ContentFocusKeeper::ContentFocusKeeper (juce::Component& contentToKeepFocused)
    : content (contentToKeepFocused)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

ContentFocusKeeper::~ContentFocusKeeper()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void ContentFocusKeeper::globalFocusChanged (juce::Component* focusedComponent)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* window = content.getTopLevelComponent();

    // Nothing to do when the content is itself the window, or when some other component holds the
    // focus.
    if (window == &content || (focusedComponent != nullptr && focusedComponent != window))
        return;

    // Only a window that is already active: taking the focus never activates one.
    if (! content.isShowing() || content.isCurrentlyBlockedByAnotherModalComponent()
        || ! DisplayFocus::isActiveWindow (window))
        return;

    content.grabKeyboardFocus();
}
