/*
 * Listens to every desktop focus change and to moves of the content in the component tree. The
 * constructor starts both and hangs the content's key listener on its top-level window; the
 * destructor undoes all three. listenToWindowKeys moves that listener to whichever window holds
 * the content now, and globalFocusChanged gives the focus to the content when the window itself,
 * or nothing, holds it.
 */
#include "show/widgets/ContentFocusKeeper.h"

#include "ui/platform/DisplayFocus.h"

ContentFocusKeeper::ContentFocusKeeper (juce::Component& contentToKeepFocused, juce::KeyListener& contentKeys)
    : content (contentToKeepFocused), keys (contentKeys)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
    content.addComponentListener (this);
    listenToWindowKeys();
}

ContentFocusKeeper::~ContentFocusKeeper()
{
    if (windowHeard != nullptr)
        windowHeard->removeKeyListener (&keys);

    content.removeComponentListener (this);
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void ContentFocusKeeper::componentParentHierarchyChanged (juce::Component&)
{
    listenToWindowKeys();
}

void ContentFocusKeeper::listenToWindowKeys()
{
    auto* window = content.getTopLevelComponent();

    if (window == windowHeard.getComponent())
        return;

    if (windowHeard != nullptr)
        windowHeard->removeKeyListener (&keys);

    // A content that is itself the top-level component has no separate window to hear, so
    // windowHeard stays null then.
    windowHeard = window != &content ? window : nullptr;

    if (windowHeard != nullptr)
        windowHeard->addKeyListener (&keys);
}

void ContentFocusKeeper::globalFocusChanged (juce::Component* focusedComponent)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* window = content.getTopLevelComponent();

    if (window == &content || (focusedComponent != nullptr && focusedComponent != window))
        return;

    // Only a window that is already active: taking the focus never activates one.
    if (! content.isShowing() || content.isCurrentlyBlockedByAnotherModalComponent()
        || ! DisplayFocus::isActiveWindow (window))
        return;

    content.grabKeyboardFocus();
}
