#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/layout/LayoutResources.h"

#include <vector>

/** Small files for layout tests: pictures drawn here and served under resource identifiers
    through the builder's resource lookup, like embedded files. The bytes live for the whole
    test process (the image cache keys decoded pictures by their address).
*/
namespace LayoutFixtures
{
    /** Frame colours of the strips made here: frame k is filled with stripColour (k). */
    juce::Colour stripColour (int frame);

    /** A film strip of frames of w × h, each filled with its stripColour, stacked vertically or
        laid side by side.
    */
    juce::Image makeStrip (int frames, int w, int h, bool horizontal = false);

    /** A picture of one colour. */
    juce::Image makeSolid (int w, int h, juce::Colour colour);

    /** Serves a picture as a PNG under the identifier that the file name gives in a layout. */
    void addImage (const juce::String& fileName, const juce::Image& image);

    /** Serves the pictures that the widget layouts of the layout tests name: "knob-64.png"
        (64 frames of 20 x 20), the two-frame 40 x 40 buttons "btn2.png", "Stop_80px_2F.png" and
        "Play_80px_2F.png", "three.png" (3 frames of 40 x 40), "needle.png" (30 frames of
        40 x 20), "strip5.png" (5 frames of 100 x 80 side by side), "anim.png" (4 frames of
        30 x 30) and the solid "logo.png" (30 x 10 green), "thumb.png" (20 x 20 red),
        "handle.png" (20 x 20 blue) and "background.png" (400 x 300).
    */
    void addWidgetImages();

    /** Serves raw bytes under an identifier exactly as given. */
    void addBytes (const juce::String& identifier, const juce::MemoryBlock& bytes);

    /** A lookup over the files added here. */
    LayoutResources::Lookup lookup();

    /** A minimal layout around the given Parameter elements: one Panel "panel_main" named
        "Main", Code "TEST", the given size.
    */
    juce::String document (const juce::String& parameters, int width = 400, int height = 300);
}
