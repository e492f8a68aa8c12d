#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps the keyboard focus with a window's content: whenever the window holding it is the
    active one and nothing inside it has taken the focus (the framework then gives it to the
    window itself, where no key reaches the content), the content takes it. So keys work from the
    moment the window is first activated, without a click. Message thread.
*/
class ContentFocusKeeper : private juce::FocusChangeListener
{
public:
    explicit ContentFocusKeeper (juce::Component& content);
    ~ContentFocusKeeper() override;

private:
    void globalFocusChanged (juce::Component* focusedComponent) override;

    juce::Component& content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentFocusKeeper)
};
