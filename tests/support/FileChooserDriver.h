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
}
