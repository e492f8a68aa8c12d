#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velmora::test
{
    /** A desktop window of its own for a component under test (no title bar, at 0, 0), so that
        the component paints, has a peer and can take mouse and key events like a real one.
    */
    class TestWindow
    {
    public:
        explicit TestWindow (juce::Component& content, int x = 40, int y = 40);
        ~TestWindow();

    private:
        juce::Component& content;
        JUCE_DECLARE_NON_COPYABLE (TestWindow)
    };

    /** Mouse input delivered through the component's window peer, the road that real input
        takes (hit testing, modal blocking, click counting, mouse listeners). Positions are in
        the component's own coordinates (transforms are applied). The component must be showing.
    */
    void mouseMove (juce::Component& c, juce::Point<float> position);
    void mouseDown (juce::Component& c, juce::Point<float> position,
                    juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);
    void mouseDrag (juce::Component& c, juce::Point<float> position,
                    juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);
    void mouseUp (juce::Component& c, juce::Point<float> position);

    /** Press and release at one place. */
    void click (juce::Component& c, juce::Point<float> position,
                juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);

    /** Press at from, drag through steps points to to, release there. */
    void drag (juce::Component& c, juce::Point<float> from, juce::Point<float> to, int steps = 8);

    /** A key press delivered through the component's window peer to the focused component,
        after giving the component the keyboard focus unless it or a child of it has it.
    */
    bool pressKey (juce::Component& c, const juce::KeyPress& key);

    /** True when every pixel of the area has the colour (within tolerance per channel). */
    bool areaHasColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 2);

    /** The number of pixels of the area that have the colour (within tolerance per channel). */
    int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 2);
}
