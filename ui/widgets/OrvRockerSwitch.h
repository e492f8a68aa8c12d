#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A two-position switch 80 pixels wide: the off caption lit on the left half when off, the on
    caption on the right half when on. Any mouse release but a right-button one flips it and
    notifies the listeners. Message thread only.
*/
class OrvRockerSwitch : public juce::ToggleButton
{
public:
    /** Captions "OFF" and "ON". */
    explicit OrvRockerSwitch (const juce::String& buttonName);
    ~OrvRockerSwitch() override;

    void setLabels (const juce::String& offText, const juce::String& onText);
    const juce::String& getOffLabel() const noexcept { return offLabel; }
    const juce::String& getOnLabel() const noexcept { return onLabel; }

    /** Caption height: min(height × 0.75, 15). */
    float getCaptionHeight() const;

    void mouseUp (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    static constexpr int switchWidth = 80;

private:
    juce::String offLabel { "OFF" };
    juce::String onLabel { "ON" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvRockerSwitch)
};
