#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The flat text button (with an optional icon) of dialogs, table cells, text editors and the
    cloud panel. Mode 0 toggles its state on each click; mode 1 is a push button that stays off
    and shows the pointing-hand cursor. Clicks are reported through onMouseClick only (the
    framework button's own click handling is not used). Message thread only.
*/
class SquareButton : public juce::Button
{
public:
    SquareButton (const juce::String& name, int mode);
    ~SquareButton() override;

    /** Called with the mouse event of every click that counts (any mouse button). */
    std::function<void (const juce::MouseEvent&)> onMouseClick;

    /** 0 toggles, 1 is a push button (pointing-hand cursor). */
    void setMode (int newMode);
    int getMode() const { return mode; }

    /** Off and on captions; an empty second text means the same caption in both states.
        Sets no tooltip; repaints the whole button.
    */
    void setCellButtonText (const juce::String& text, const juce::String& onTextOrEmpty);

    /** 0 off, 1 on (only mode 0 ever turns on). */
    int getState() const { return state; }

    void setIcon (const juce::Image& newIcon);

    const juce::String& getOffText() const { return offText; }
    const juce::String& getOnText() const { return onText; }

    void mouseUp (const juce::MouseEvent& event) override;
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

private:
    int mode = 0;
    int state = 0;
    juce::Image icon;
    juce::String onText, offText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SquareButton)
};
