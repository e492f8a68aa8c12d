#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** A full-size overlay that asks for one line of text in large type, for touch-style layouts:
    a prompt at the top, a one-line editor with a circular clear button inside it and an "OK"
    button beside it. The table list uses it to edit cells in its mobile style.

    Return and "OK" hand the text to onTextEntered and hide the overlay; Escape, or a click on the
    overlay outside the editor, hides it without reporting. The overlay paints itself in its own
    Label::backgroundColourId (black unless the owner sets another).

    Message thread only.
*/
class MobileStyleTextEditor : public juce::Component
{
public:
    /** The one-line editor of the overlay: a framework editor with a circular clear button at its
        right end. A click on the button empties the text without a change notification.
    */
    class TextEditorWithClearButton : public juce::TextEditor
    {
    public:
        TextEditorWithClearButton();
        ~TextEditorWithClearButton() override;

        void mouseUp (const juce::MouseEvent& event) override;
        void paint (juce::Graphics& g) override;
        void resized() override;

        /** The circle of the clear button, in the editor's coordinates. */
        juce::Rectangle<float> getClearArea() const { return clearArea; }

    private:
        juce::Rectangle<float> clearArea;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextEditorWithClearButton)
    };

    /** maxLength 0 means no limit; an empty allowedCharacters allows every character. */
    MobileStyleTextEditor (int maxLength, const juce::String& allowedCharacters);
    ~MobileStyleTextEditor() override;

    /** Receives the entered text (Return or "OK"); skipped when unset. */
    std::function<void (const juce::String&)> onTextEntered;

    /** Shows the overlay with a prompt, a starting text and an editor of width x height (the
        editor takes the keyboard focus 250 ms later), or hides it (show false; the other
        arguments are then not used). Every showing builds a new "OK" button.
    */
    void showEditor (bool show,
                     const juce::String& title = "Enter: ",
                     const juce::String& text = {},
                     int width = 400,
                     int height = 40);

    /** Reports the editor's text to onTextEntered (when set), then hides the overlay. */
    void submitText();

    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    // For the owner and for tests: the parts of the overlay.
    juce::Label& getTitleLabel() { return titleLabel; }
    TextEditorWithClearButton& getEditor() { return editor; }
    juce::TextButton* getOkButton() const { return okButton.get(); }

private:
    juce::Label titleLabel;
    TextEditorWithClearButton editor;
    std::unique_ptr<juce::TextButton> okButton;
    int maxLength = 0;
    juce::String allowedCharacters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MobileStyleTextEditor)
};
