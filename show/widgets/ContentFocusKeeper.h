#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps the keyboard focus with a window's content: whenever the window holding it is the
    active one and nothing inside it has taken the focus (the framework then gives it to the
    window itself, where no key reaches the content), the content takes it. So keys work from the
    moment the window is first activated, without a click. The framework reports focus changes
    later than it makes them, so the content's key listener also hears the keys that reach the
    window itself in between. Message thread.
*/
class ContentFocusKeeper : private juce::FocusChangeListener,
                           private juce::ComponentListener
{
public:
    ContentFocusKeeper (juce::Component& content, juce::KeyListener& contentKeys);
    ~ContentFocusKeeper() override;

private:
    void globalFocusChanged (juce::Component* focusedComponent) override;
    void componentParentHierarchyChanged (juce::Component&) override;
    void listenToWindowKeys();

    juce::Component& content;
    juce::KeyListener& keys;
    juce::Component::SafePointer<juce::Component> windowHeard;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentFocusKeeper)
};
