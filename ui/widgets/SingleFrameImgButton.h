#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A clickable picture scaled to its bounds, drawn at a fixed opacity. A release without a drag
    (any mouse button) calls onClick. Message thread only.
*/
class SingleFrameImgButton : public juce::Component
{
public:
    SingleFrameImgButton (const juce::Image& image, float opacity);
    ~SingleFrameImgButton() override;

    std::function<void()> onClick;

    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

private:
    juce::Image image;
    float opacity;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SingleFrameImgButton)
};
