#include "ui/editors/VelmoraTextEditor.h"

VelmoraTextEditor::VelmoraTextEditor()
    : juce::TextEditor ({}, 0),
      statusLabel ({}, "Text is empty."),
      // Made before the editor's settings below, which already lay the editor out.
      clearAllButton (std::make_unique<SquareButton> ("Clear All", 1)),
      closeButton (std::make_unique<SquareButton> ("CLOSE", 1))
{
    addListener (this);

    setFont (juce::Font (20.0f));
    setMultiLine (true, true);
    setReturnKeyStartsNewLine (true);
    setBorder (juce::BorderSize<int> (40, 5, 5, 5));

    statusLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0xFF808AB8));
    addAndMakeVisible (statusLabel);

    // Typing, Return and Escape belong to the editor: its buttons never take the focus from it.
    clearAllButton->setWantsKeyboardFocus (false);
    closeButton->setWantsKeyboardFocus (false);

    addAndMakeVisible (*clearAllButton);
    clearAllButton->onMouseClick = [this] (const juce::MouseEvent&) { setText ({}, true); };

    addAndMakeVisible (*closeButton);
    closeButton->onMouseClick = [this] (const juce::MouseEvent&)
    {
        if (onClose != nullptr)
            onClose();
    };
}

VelmoraTextEditor::~VelmoraTextEditor()
{
    removeListener (this);
}

void VelmoraTextEditor::resized()
{
    const auto width = getWidth();

    statusLabel.setBounds (0, 2, width, 36);
    clearAllButton->setBounds (width - 120, 4, 56, 32);
    closeButton->setBounds (width - 60, 4, 56, 32);

    juce::TextEditor::resized();
}

juce::String VelmoraTextEditor::statusTextFor (const juce::String& text)
{
    if (text.isEmpty())
        return "Text is empty.";

    return "Text length: " + juce::String (text.length()) + " Characters.";
}

void VelmoraTextEditor::textEditorTextChanged (juce::TextEditor&)
{
    statusLabel.setText (statusTextFor (getText()), juce::dontSendNotification);
}
