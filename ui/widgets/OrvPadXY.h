#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A two-axis pad: a handle image moved over a background by the mouse, inside the pad's
    margins. Reports both values (0..1, y growing downwards) on every press, drag and release.
    Message thread only.
*/
class OrvPadXY : public juce::Component
{
public:
    /** Range 0..1; the handle starts at the values (0, 0). */
    OrvPadXY (const juce::Image& background, const juce::Image& handle, int marginX, int marginY);
    ~OrvPadXY() override;

    /** Told of every move by the mouse (never of setValues). */
    std::function<void (float x, float y)> onValueChanged;

    /** Told of presses and releases, after onValueChanged. */
    std::function<void (const juce::MouseEvent&)> onMouse;

    /** Places the handle for the values, without a report. */
    void setValues (float x, float y);

    float getValueX() const noexcept { return valueX; }
    float getValueY() const noexcept { return valueY; }
    juce::Point<int> getHandlePosition() const noexcept { return { handleX, handleY }; }

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

private:
    void moveHandleTo (juce::Point<int> mouse);
    int limitX() const;
    int limitY() const;

    juce::Image backgroundImage, handleImage;
    int handleX = 0, handleY = 0;
    float rangeMin = 0.0f, rangeMax = 1.0f;
    juce::Rectangle<int> handleBounds;
    float valueX = 0.0f, valueY = 0.0f;
    int marginX, marginY;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvPadXY)
};
