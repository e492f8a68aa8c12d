#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velmora::test
{
    /** The framework's own file chooser dialog showing on the desktop now, or null. */
    juce::FileChooserDialogBox* findShownFileChooser();

    /** The browser inside a chooser dialog (folder, file list and name box), or null. */
    juce::FileBrowserComponent* findFileBrowser (juce::FileChooserDialogBox& dialog);

    /** Waits (pumping the message loop) until a file chooser dialog shows; null on time-out. */
    juce::FileChooserDialogBox* waitForFileChooser (int timeoutMs = 5000);

    /** Answers the showing chooser the way a user does: moves it to the folder, types the file
        name when one is given (it may hold a "/"), and clicks the button with the text ("Open",
        "Save", "Cancel"). True once the dialog has closed.
    */
    bool answerFileChooser (const juce::File& folder, const juce::String& fileName, const juce::String& buttonText);

    /** The "file:" box of a chooser's browser, or null. */
    juce::TextEditor* findFileNameBox (juce::FileBrowserComponent& browser);

    /** The file highlighted in the showing chooser's list (none: an empty file). */
    juce::File highlightedInFileChooser();

    /** Clicks the entry of the file in the showing chooser's list, as the operator does, once the
        folder's listing holds it. False when it never did.
    */
    bool clickFileInChooser (const juce::File& file);

    /** Answers the showing chooser as an operator does with the keyboard: clicks into its "file:"
        box, selects what it holds (Ctrl+A), types the name key by key through the window, and
        clicks the button with the text once it is enabled. True once the dialog has closed.
    */
    bool typeIntoFileChooser (const juce::String& fileName, const juce::String& buttonText);
}
