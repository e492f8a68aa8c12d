#pragma once

#include "show/controller/MainComponent.h"
#include "ui/windows/ComponentWithXMLContent.h"

#include <functional>

/** The Big Display's content: six large labels built from "BigDisplayDialog.xml" that take the
    first six display lines at every change message of the controller (also while the window
    is hidden). Like every hosted layout it consumes every key that reaches it. Message thread
    only.
*/
class MainComponent::BigDisplayContent : public ComponentWithXMLContent,
                                         public juce::ChangeListener
{
public:
    BigDisplayContent();
    ~BigDisplayContent() override;

    /** Gives the display lines; unset until the controller sets it. */
    std::function<juce::StringArray()> linesProvider;

    /** Sets the six labels from the provider's lines, without notification; fewer than six
        lines change nothing.
    */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BigDisplayContent)
};
