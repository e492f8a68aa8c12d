/*
 * Operates the framework's file chooser dialog as a user would. It finds the dialog among the
 * desktop's windows, digs the browser, the name box and the buttons out of its component tree, and
 * works them through the same peer-level clicks and key presses that DesktopInput provides. The
 * functions that act on the dialog first wait for it to show, and those that press its action
 * button then wait until it has left the desktop, pumping the message loop throughout. Failures
 * come back as false, null or an empty file.
 */
#include "tests/support/FileChooserDriver.h"
#include "tests/support/DesktopInput.h"
#include "tests/support/TestEnvironment.h"

namespace velmora::test
{

namespace
{
    // Depth-first, each parent before its children, so the first match in child order wins and a
    // matching parent hides any match nested inside it.
    template <typename ComponentType>
    ComponentType* findChild (juce::Component& parent, const std::function<bool (ComponentType&)>& matches)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* typed = dynamic_cast<ComponentType*> (child))
                if (matches (*typed))
                    return typed;

            if (auto* found = findChild<ComponentType> (*child, matches))
                return found;
        }

        return nullptr;
    }
}

juce::FileChooserDialogBox* findShownFileChooser()
{
    auto& desktop = juce::Desktop::getInstance();

    // Returns the first showing dialog in desktop order; a hidden one still on the desktop is
    // skipped.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (desktop.getComponent (i)))
            if (dialog->isShowing())
                return dialog;

    return nullptr;
}

juce::FileBrowserComponent* findFileBrowser (juce::FileChooserDialogBox& dialog)
{
    return findChild<juce::FileBrowserComponent> (dialog, [] (auto&) { return true; });
}

juce::FileChooserDialogBox* waitForFileChooser (int timeoutMs)
{
    juce::FileChooserDialogBox* dialog = nullptr;
    // The assignment inside the condition keeps the last lookup, so a time-out leaves null.
    runUntil ([&] { return (dialog = findShownFileChooser()) != nullptr; }, timeoutMs);
    return dialog;
}

bool answerFileChooser (const juce::File& folder, const juce::String& fileName, const juce::String& buttonText)
{
    auto* dialog = waitForFileChooser();

    if (dialog == nullptr)
        return false;

    auto* browser = findFileBrowser (*dialog);
    auto* button = findChild<juce::TextButton> (*dialog, [&] (juce::TextButton& b) { return b.getButtonText() == buttonText; });

    if (browser == nullptr || button == nullptr)
        return false;

    // A default File keeps the folder the dialog opened in.
    if (folder != juce::File())
        browser->setRoot (folder);

    if (fileName.isNotEmpty())
        browser->setFileName (fileName);

    // The dialog enables its action button once it has seen the new selection.
    if (! runUntil ([button] { return button->isEnabled(); }, 2000))
        return false;

    // Returns true only once the dialog is gone, within runUntil's default time-out.
    click (*button, button->getLocalBounds().getCentre());
    return runUntil ([] { return findShownFileChooser() == nullptr; });
}

juce::TextEditor* findFileNameBox (juce::FileBrowserComponent& browser)
{
    // The browser's own text editor (the folder box is a combo box).
    for (auto* child : browser.getChildren())
        if (auto* box = dynamic_cast<juce::TextEditor*> (child))
            return box;

    return nullptr;
}

juce::File highlightedInFileChooser()
{
    auto* dialog = findShownFileChooser();
    auto* browser = dialog != nullptr ? findFileBrowser (*dialog) : nullptr;
    return browser != nullptr ? browser->getHighlightedFile() : juce::File();
}

bool clickFileInChooser (const juce::File& file)
{
    auto* dialog = waitForFileChooser();
    auto* browser = dialog != nullptr ? findFileBrowser (*dialog) : nullptr;
    auto* display = browser != nullptr ? browser->getDisplayComponent() : nullptr;
    auto* list = dynamic_cast<juce::ListBox*> (display);

    if (list == nullptr)
        return false;

    int row = -1;

    const auto listed = runUntil ([&]
    {
        auto& contents = display->directoryContentsList;

        // While the list is still loading the loop does not run, so a half-built listing is never
        // searched and the next poll tries again.
        for (int i = 0; i < contents.getNumFiles() && ! contents.isStillLoading(); ++i)
            if (contents.getFile (i) == file)
                row = i;

        return row >= 0;
    });

    if (! listed)
        return false;

    list->scrollToEnsureRowIsOnscreen (row);
    // Waiting first makes this a single click rather than the second of a double click with some
    // earlier one.
    waitPastDoubleClickTime();
    // With true, getRowPosition gives the row relative to the list itself, the coordinates click
    // expects.
    click (*list, list->getRowPosition (row, true).getCentre());
    return runUntil ([&] { return browser->getHighlightedFile() == file; }, 2000);
}

bool typeIntoFileChooser (const juce::String& fileName, const juce::String& buttonText)
{
    auto* dialog = waitForFileChooser();
    auto* browser = dialog != nullptr ? findFileBrowser (*dialog) : nullptr;
    auto* box = browser != nullptr ? findFileNameBox (*browser) : nullptr;
    auto* button = dialog != nullptr
                       ? findChild<juce::TextButton> (*dialog, [&] (juce::TextButton& b) { return b.getButtonText() == buttonText; })
                       : nullptr;

    // Without the name box or the named button there is nothing to type into or press.
    if (box == nullptr || button == nullptr)
        return false;

    // A click gives the box the focus once the display has given the window the input focus; a
    // hand clicks again when the first went unheard.
    bool focused = false;

    // Up to three clicks, each followed by up to 2000 ms of waiting for the focus.
    for (int attempt = 0; attempt < 3 && ! focused; ++attempt)
    {
        waitPastDoubleClickTime();
        click (*box, box->getLocalBounds().getCentre());
        focused = runUntil ([box] { return box->hasKeyboardFocus (false); }, 2000);
    }

    if (! focused)
        return false;

    // Ctrl+A selects the box's current text, so the typed name replaces it.
    pressKey (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 0x01));

    // Each character is a key press of its own with no modifiers, delivered through the window as
    // a user's typing is.
    for (auto character : fileName)
        pressKey (juce::KeyPress ((int) character, {}, character));

    // The dialog enables its action button once it has seen the typed name.
    if (! runUntil ([&] { return box->getText() == fileName && button->isEnabled(); }, 2000))
        return false;

    // Another pause, so the button click is not joined to the earlier box click as a multiple
    // click.
    waitPastDoubleClickTime();
    click (*button, button->getLocalBounds().getCentre());
    return runUntil ([] { return findShownFileChooser() == nullptr; });
}

} // namespace velmora::test
