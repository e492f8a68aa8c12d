#include "ui/editors/VelmoraTextEditor.h"

VelmoraTextEditor::VelmoraTextEditor()
    : juce::TextEditor ({}, 0),
      statusLabel ({}, "Text is empty."),
      // Made before the editor's settings below, which already lay the editor out.
      clearAllButton (std::make_unique<SquareButton> ("Clear All", 1)),
      closeButton (std::make_unique<SquareButton> ("CLOSE", 1))
{
    addListener (this);

    // The framework hands a text set with a notification back to the editor later, from the
    // editor's value, and the value follows the typing only while something else holds it too:
    // keys read together with the click that opened the editor (a loaded machine reads them in
    // one go) were replaced by the text set at the opening. Held here, the value follows every key.
    sharedText.referTo (getTextValue());

    setFont (juce::Font (20.0f));
    setMultiLine (true, true);
    setReturnKeyStartsNewLine (true);

    // A Tab is part of the text (the project file keeps it): used to move the focus, it handed
    // whatever the operator typed next to the window behind the editor.
    setTabKeyUsedAsCharacter (true);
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

bool VelmoraTextEditor::keyPressed (const juce::KeyPress& key)
{
    // What the text has no use for (Ctrl+N, Delete at the end, Up on the first line) goes no
    // further unless the owner asked for it: the window behind the editor would take it as a
    // command of its own.
    if (juce::TextEditor::keyPressed (key))
        return true;

    return ! keysPassedOn.contains (key);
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
