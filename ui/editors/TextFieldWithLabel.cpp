/*
 * The constructor lays a label and a one-line editor side by side at fixed bounds and forwards the
 * editor's four callbacks to the public function objects. Each of those is checked only when it is
 * called, so the owner can set it after construction.
 */
#include "ui/editors/TextFieldWithLabel.h"

TextFieldWithLabel::TextFieldWithLabel (const juce::String& id, const juce::String& labelText, const juce::String& text,
                                        int labelWidth, int width, int height)
{
    setSize (labelWidth + width, height);
    setComponentID (id);

    // The font is 6 px shorter than the field but at least 8 px: a height of 20 gives 14, and a
    // height of 10 gives 8.
    const juce::Font font (juce::jmax ((float) height - 6.0f, 8.0f));

    label = std::make_unique<juce::Label> ("lbl_" + id, labelText);
    label->setBounds (0, 0, labelWidth, height);
    label->setFont (font);
    addAndMakeVisible (*label);

    editor = std::make_unique<juce::TextEditor> ("txe_" + id);
    editor->setBounds (labelWidth, 0, width, height);
    editor->setFont (font);
    editor->setScrollbarsShown (false);
    // This sets the text with a notification; since the notification arrives later, an
    // onTextChange set right after construction still receives the starting text.
    editor->setText (text, true);
    editor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF000000));
    editor->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xFFADD8E6));
    editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xFFFFFFFF));
    addAndMakeVisible (*editor);

    editor->onTextChange = [this]
    {
        if (onTextChange != nullptr)
            onTextChange (editor->getText());
    };

    editor->onReturnKey = [this]
    {
        if (onReturnKey != nullptr)
            onReturnKey();
    };

    editor->onEscapeKey = [this]
    {
        if (onEscapeKey != nullptr)
            onEscapeKey();
    };

    editor->onFocusLost = [this]
    {
        if (onFocusLost != nullptr)
            onFocusLost();
    };
}

TextFieldWithLabel::~TextFieldWithLabel() = default;
