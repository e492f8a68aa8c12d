#pragma once

#include "ui/widgets/SquareButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The large pop-up multi-line editor of the long cue texts: a status line at the top
    ("Text is empty." or "Text length: N Characters.", N counted in characters, not bytes) with the
    buttons "Clear All" (empties the text, with a change notification) and "CLOSE" (calls onClose).

    The owner sets the background colour, the framework's onTextChange and onEscapeKey, the text
    (with notification, so that the status line follows), the bounds, the visibility and onClose;
    hiding is the owner's work. The editor remembers the row it was opened for (setEditedRow), so
    that a commit goes to that row even when the list has moved meanwhile; what the row means is
    the owner's business. The status line follows the text asynchronously, as the
    framework's change notification does.

    Every key typed into the editor stays in it, used or not, so none reaches the key handling of
    the components behind it (the keys of a window behind a pop-up editor are commands there),
    except the few the owner names (setKeysPassedOn); Tab is typed as a character, so no key
    moves the focus out of the editor either. Escape goes to the framework's onEscapeKey. Keys
    typed at once after a text was set are kept: a text set with a notification never replaces
    what was typed after it.

    Message thread only.
*/
class VelmoraTextEditor : public juce::TextEditor,
                          private juce::TextEditor::Listener
{
public:
    VelmoraTextEditor();
    ~VelmoraTextEditor() override;

    /** Called by the "CLOSE" button; skipped when unset. */
    std::function<void()> onClose;

    /** The row the owner opened the editor for; -1 until set. Kept until set again. */
    void setEditedRow (int row) { editedRow = row; }
    int getEditedRow() const { return editedRow; }

    /** Keys that go on to the components behind the editor when the text has no use for them
        (the owner's shortcuts that belong with typing); none unless set.
    */
    void setKeysPassedOn (const juce::Array<juce::KeyPress>& keys) { keysPassedOn = keys; }

    /** True unless the text had no use for the key and it is one of the keys passed on. */
    bool keyPressed (const juce::KeyPress& key) override;

    void resized() override;

    /** The status line's text for a given editor text. */
    static juce::String statusTextFor (const juce::String& text);

    // For the owner and for tests: the parts of the editor.
    const juce::Label& getStatusLabel() const { return statusLabel; }
    SquareButton& getClearAllButton() { return *clearAllButton; }
    SquareButton& getCloseButton() { return *closeButton; }

private:
    void textEditorTextChanged (juce::TextEditor&) override;

    juce::Value sharedText;   // the editor's own text value, held so that it follows every key
    juce::Label statusLabel;
    std::unique_ptr<SquareButton> clearAllButton;
    std::unique_ptr<SquareButton> closeButton;
    int editedRow = -1;
    juce::Array<juce::KeyPress> keysPassedOn;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmoraTextEditor)
};
