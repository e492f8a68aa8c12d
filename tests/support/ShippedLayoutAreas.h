#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where the widgets of the shipped layouts stand, in each layout's own coordinates, for the
    program tests that click on them or read their pixels in a real window. Taken from the layout
    files the program ships: when one of them moves a widget, this table is the one place to follow.
*/
namespace velmora::test::ShippedLayoutAreas
{
    // The main layout, 1440 x 800 (MainLayoutPlacement puts it into a window).
    inline const juce::Rectangle<float> fileButton { 10, 10, 60, 35 };              // "FILE": slides the main menu in
    inline const juce::Rectangle<float> addButton { 10, 710, 80, 30 };              // "ADD": a new event after the selected one
    inline const juce::Rectangle<float> countdownLabel { 900, 10, 300, 90 };        // the event's countdown (red digits)
    inline const juce::Rectangle<float> runningTimeLabel { 1200, 50, 180, 40 };     // the show's running time (yellow digits)
    inline const juce::Rectangle<float> bigDisplayButton { 1405, 55, 30, 30 };      // opens the Big Display
    inline const juce::Rectangle<float> projectInfoLine { 0, 780, 1440, 20 };       // the project's name and state, at the foot
    inline const juce::Point<float> secondRowCueName { 300.0f, 262.0f };            // the cue table's second row, cue name column
    inline const juce::Rectangle<float> globalSettingsItem { 12, 283, 288, 21 };    // the main menu's thirteenth entry
    inline const juce::Rectangle<float> aboutItem { 12, 346, 288, 21 };             // the main menu's sixteenth entry
    inline const juce::Point<float> layoutCentre { 720.0f, 400.0f };                // where the About panel and dialogs centre
    inline const juce::Rectangle<float> menuPanelSample { 100, 740, 100, 40 };      // the slid-in menu below its last entry
    inline const juce::Colour menuPanelColour { 0xFF666A77 };                       // the menu's own colour there
    inline const juce::Colour errorPanelColour { 0xFFC02020 };                      // the "Error!" dialog's red panel
    inline const juce::Rectangle<float> errorPanelSample { 460, 410, 100, 40 };     // a part of it (scaled 1.5, centred) no text covers
    inline const juce::Colour dialogTitleBarColour { 0xFFA0A0A0 };                  // every dialog's title bar, opaque
    inline const juce::Rectangle<float> dialogTitleBarSample { 820, 258, 180, 30 }; // its right part (scaled 1.5, centred), past the title
    inline const juce::Rectangle<float> playButton { 680, 10, 80, 80 };             // Play (the round button in the middle)
    inline const juce::Point<float> firstRowPrompterCell { 955.0f, 237.0f };        // the cue table's first row, "+" of its Prompter
    inline const float cueTableRowHeight = 25.0f;                                   // from one row of the cue table to the next
    inline const float cueTableLongTextColumnWidth = 70.0f;                         // Annotation, Prompter and Camera, side by side

    // The dialog (400 x 200 scaled 1.5, centred: at 420, 249 of the layout) in its kinds.
    inline const juce::Rectangle<float> dialogPanelSample { 432, 498, 36, 30 };     // the panel's lower left: no text, no button
    inline const juce::Colour questionPanelColour { 0xFF2F2F2F };                   // a question's grey panel there, over the cue table
    inline const juce::Rectangle<float> questionGapSample { 681, 496, 78, 33 };     // a question's panel between OK and Cancel
    inline const juce::Point<float> messageOkButton { 720.0f, 511.0f };             // OK of a message or an error, centred
    inline const juce::Point<float> questionCancelButton { 870.0f, 511.0f };        // Cancel of a question, at the right

    // A pop-up editor of the cue table's long texts (half the layout's size, centred).
    inline const juce::Rectangle<float> longTextEditorStatusSample { 760, 208, 120, 24 };  // the status line right of its text
    inline const juce::Colour longTextEditorStatusColour { 0xFF808AB8 };                   // the status line's colour
    inline const juce::Point<float> longTextEditorCloseButton { 1048.0f, 220.0f };         // "CLOSE", at the top right

    // The Big Display layout, 1200 x 675 (stretched to its window).
    inline const juce::Rectangle<float> bigDisplayCueLine { 10, 100, 1180, 80 };         // the cue name (white)
    inline const juce::Rectangle<float> bigDisplayCountdownLine { 10, 400, 580, 140 };   // the event's countdown (red)
    inline const juce::Rectangle<float> bigDisplayRunningTimeLine { 620, 460, 580, 70 }; // the running time (yellow)

    // The settings layout, 640 x 400 (shown at its own size).
    inline const juce::Rectangle<int> settingsWebserverToggle { 10, 240, 300, 30 };   // "Enable Internal Weberver"
    inline const juce::Rectangle<int> settingsPortEditor { 230, 280, 80, 30 };        // the port field's editor
    inline const juce::Rectangle<int> settingsRestartButton { 320, 280, 120, 30 };    // "Restart Webserver"
    inline const juce::Rectangle<int> settingsEmptyPanel { 460, 215, 150, 50 };       // bare panel beside the combo boxes

    /** The settings layout's texts, where they are drawn: the labels above the boxes, the port
        field's label, the toggle's and the restart button's own texts.
    */
    inline const juce::Rectangle<int> settingsTextAreas[] = {
        { 10, 10, 300, 20 }, { 320, 10, 300, 20 }, { 320, 80, 300, 20 }, { 320, 150, 300, 20 },
        { 10, 340, 300, 20 }, { 10, 280, 220, 30 }, { 40, 240, 270, 30 }, { 320, 280, 120, 30 },
    };
}
