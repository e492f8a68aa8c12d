#pragma once

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <vector>

/** A coloured area drawn over one key of an on-screen keyboard. A colour of 0 takes the
    keyboard's default overlay colour for the key's kind.
*/
struct KeyOverlay
{
    int note = 0;
    juce::Rectangle<float> area;
    juce::Colour colour;
};

/** The on-screen piano keyboard: the framework's keyboard with right-button clicks kept away
    from note playing, overlays over chosen keys, optional note numbers on the white keys and an
    optional velocity bubble. Message thread only.
*/
class MidiKeyboardWithOverlays : public juce::MidiKeyboardComponent
{
public:
    MidiKeyboardWithOverlays (juce::MidiKeyboardState& keyboardState, juce::KeyboardComponentBase::Orientation keyOrientation);
    ~MidiKeyboardWithOverlays() override;

    /** Told of a right-button release with the note under the pointer (-1 for none). */
    std::function<void (int note)> onRightClick;

    void setOverlays (std::vector<KeyOverlay> newOverlays);

    void setWhiteKeyOverlayColour (juce::Colour colour);
    void setBlackKeyOverlayColour (juce::Colour colour);

    void setShowNoteNumbers (bool shouldShow);
    void setShowVelocityBubble (bool shouldShow);

    /** The velocity (0..127) the bubble shows for a pointer height on a key of that height, or
        -1 for a key too short to have one.
    */
    static int bubbleVelocity (float pointerY, float keyHeight);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    void drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                        bool isDown, bool isOver, juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                        bool isDown, bool isOver, juce::Colour noteFillColour) override;

private:
    void pressOrDrag (const juce::MouseEvent& e, bool isDrag);
    void drawOverlay (int midiNoteNumber, juce::Graphics& g, juce::Colour defaultColour);

    std::vector<KeyOverlay> overlays;
    juce::Colour whiteKeyOverlayColour { 0x80FF0000 };
    juce::Colour blackKeyOverlayColour { 0x80FFFF00 };
    bool showNoteNumbers = false;
    bool showVelocityBubble = false;
    juce::BubbleMessageComponent bubble { 150 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiKeyboardWithOverlays)
};
