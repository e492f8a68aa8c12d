/*
 * A MIDI keyboard that paints coloured overlays on chosen keys, can print note numbers on white
 * keys, and can show a velocity bubble over the hovered key. Left-button events go to the base
 * keyboard; right-button releases go to onRightClick with the note under the pointer. The draw
 * overrides call the base drawing first and then the overlay, so an overlay covers the key face.
 */
#include "ui/widgets/MidiKeyboardWithOverlays.h"

MidiKeyboardWithOverlays::MidiKeyboardWithOverlays (juce::MidiKeyboardState& keyboardState,
                                                    juce::KeyboardComponentBase::Orientation keyOrientation)
    : juce::MidiKeyboardComponent (keyboardState, keyOrientation)
{
    bubble.setColour (juce::BubbleComponent::backgroundColourId, juce::Colours::white);
    addChildComponent (bubble);
}

MidiKeyboardWithOverlays::~MidiKeyboardWithOverlays() = default;

void MidiKeyboardWithOverlays::setOverlays (std::vector<KeyOverlay> newOverlays)
{
    overlays = std::move (newOverlays);
    repaint();
}

void MidiKeyboardWithOverlays::setWhiteKeyOverlayColour (juce::Colour colour)
{
    whiteKeyOverlayColour = colour;
    repaint();
}

void MidiKeyboardWithOverlays::setBlackKeyOverlayColour (juce::Colour colour)
{
    blackKeyOverlayColour = colour;
    repaint();
}

void MidiKeyboardWithOverlays::setShowNoteNumbers (bool shouldShow)
{
    showNoteNumbers = shouldShow;
    repaint();
}

// Takes effect at the next mouse move; nothing is repainted.
void MidiKeyboardWithOverlays::setShowVelocityBubble (bool shouldShow)
{
    showVelocityBubble = shouldShow;
}

int MidiKeyboardWithOverlays::bubbleVelocity (float pointerY, float keyHeight)
{
    const auto span = (int) (keyHeight - 1.0f);

    if (span <= 0)
        return -1;

    // Only pointerY is cast before the multiply: a key 101 high gives a span of 100, and a pointer
    // at y 50.7 gives 50 × 127 / 100 = 63 in integer arithmetic.
    return (int) pointerY * 127 / span;
}

//==============================================================================
void MidiKeyboardWithOverlays::mouseMove (const juce::MouseEvent& e)
{
    if (showVelocityBubble)
    {
        // A negative note means the pointer is over no key, and the bubble is left as it was.
        const auto note = getNoteAndVelocityAtPosition (e.position).note;

        if (note >= 0)
        {
            const auto key = getRectangleForKey (note);
            const auto shown = bubbleVelocity (e.position.y, key.getHeight());

            // A key one pixel high or less has no velocity scale: no bubble.
            if (shown >= 0)
            {
                juce::AttributedString text;
                text.append (juce::String (shown));
                text.setJustification (juce::Justification::centred);
                // The bubble points at the key's rectangle and removes itself after 1000
                // milliseconds.
                bubble.showAt (key.toNearestInt(), text, 1000);
            }
        }
    }

    juce::MidiKeyboardComponent::mouseMove (e);
}

void MidiKeyboardWithOverlays::pressOrDrag (const juce::MouseEvent& e, bool isDrag)
{
    // Right presses and drags never reach the base keyboard, so they play no note.
    if (e.mods.isRightButtonDown())
        return;

    if (isDrag)
        juce::MidiKeyboardComponent::mouseDrag (e);
    else
        juce::MidiKeyboardComponent::mouseDown (e);
}

void MidiKeyboardWithOverlays::mouseDown (const juce::MouseEvent& e)
{
    pressOrDrag (e, false);
}

void MidiKeyboardWithOverlays::mouseDrag (const juce::MouseEvent& e)
{
    pressOrDrag (e, true);
}

void MidiKeyboardWithOverlays::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown())
    {
        juce::MidiKeyboardComponent::mouseUp (e);
        return;
    }

    // The note is negative when the release is over no key.
    if (onRightClick != nullptr)
        onRightClick (getNoteAndVelocityAtPosition (e.position).note);
}

//==============================================================================
void MidiKeyboardWithOverlays::drawOverlay (int midiNoteNumber, juce::Graphics& g, juce::Colour defaultColour)
{
    // Only the first overlay for a note is drawn; later duplicates are ignored.
    for (auto& overlay : overlays)
    {
        if (overlay.note == midiNoteNumber)
        {
            // A colour whose ARGB is 0 takes the default passed in, the white-key or black-key
            // overlay colour.
            g.setColour (overlay.colour.getARGB() == 0 ? defaultColour : overlay.colour);
            g.fillRect (overlay.area);
            return;
        }
    }
}

void MidiKeyboardWithOverlays::drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                                              bool isDown, bool isOver, juce::Colour lineColour, juce::Colour textColour)
{
    juce::MidiKeyboardComponent::drawWhiteNote (midiNoteNumber, g, area, isDown, isOver, lineColour, textColour);
    drawOverlay (midiNoteNumber, g, whiteKeyOverlayColour);

    if (showNoteNumbers)
    {
        g.setColour (textColour);
        // The font height is 0.8 of the key width, capped at 10, and squeezed to 0.8 of its width:
        // a key 20 wide gives 10, a key 8 wide gives 6.4.
        g.setFont (juce::Font (juce::jmin (getKeyWidth() * 0.8f, 10.0f), juce::Font::plain).withHorizontalScale (0.8f));
        // The number's bottom edge sits 16 pixels above the bottom of the key area.
        g.drawText (juce::String (midiNoteNumber), area.withTrimmedLeft (1.0f).withTrimmedBottom (16.0f),
                    juce::Justification::centredBottom, false);
    }
}

void MidiKeyboardWithOverlays::drawBlackNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                                              bool isDown, bool isOver, juce::Colour noteFillColour)
{
    juce::MidiKeyboardComponent::drawBlackNote (midiNoteNumber, g, area, isDown, isOver, noteFillColour);
    drawOverlay (midiNoteNumber, g, blackKeyOverlayColour);
}
