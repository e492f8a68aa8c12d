#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A plain panel placed inside another window that tells its owner when it is clicked. It draws
    nothing of its own. Message thread only.
*/
class OrvInnerWindow : public juce::Component
{
public:
    OrvInnerWindow();
    ~OrvInnerWindow() override;

    /** Called with every mouse release on the panel (or on children that pass their events on). */
    std::function<void (const juce::MouseEvent&)> onClick;

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvInnerWindow)
};
