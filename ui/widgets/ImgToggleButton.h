#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/widgets/FilmStrip.h"

#include <functional>

/** A button drawn from a film strip: frame 0 off, the last frame on, frame 1 pressed (strips
    of three or more frames). A latching button flips its toggle state on release and tells its
    listeners; a momentary one shows its pressed frame while held and calls onClick on release,
    wherever the mouse is released. Message thread only.
*/
class ImgToggleButton : public juce::ToggleButton
{
public:
    /** A button that is not latching always has two frames. The button sizes itself to one
        frame, keeping its position.
    */
    ImgToggleButton (const juce::Image& strip, int frames, bool latching, bool reversed);
    ~ImgToggleButton() override;

    /** Right-button releases go here and nowhere else. */
    std::function<void (const juce::MouseEvent&)> onRightClick;

    /** Called after every other release has been handled. */
    std::function<void (const juce::MouseEvent&)> onMouseUp;

    bool isLatching() const noexcept { return latching; }
    bool isReversed() const noexcept { return reversed; }
    const FilmStrip& getStrip() const noexcept { return strip; }

    /** The frame of the strip that the button draws now (mirrored when reversed). */
    int getDrawnFrame() const;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

private:
    int frameToShow() const;

    bool latching;
    bool pressed = false;
    bool reversed;
    FilmStrip strip;
    int currentFrame = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgToggleButton)
};
