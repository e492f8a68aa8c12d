/*
 * A full-size overlay that asks for one line of text: showEditor lays out a prompt label, the
 * clear-button editor and a freshly built "OK" button each time it shows, fades the overlay in and
 * hands the editor the keyboard focus 250 ms later. Return and "OK" go through submitText, which
 * reports the text and then hides the overlay through showEditor (false); Escape and a click on
 * the overlay outside the editor hide it without reporting. The inner editor works out its clear
 * circle in resized, draws it over its own painting and empties the text when a mouse release
 * lands on it.
 */
#include "ui/editors/MobileStyleTextEditor.h"

#include <cmath>

//==============================================================================
MobileStyleTextEditor::TextEditorWithClearButton::TextEditorWithClearButton() = default;

MobileStyleTextEditor::TextEditorWithClearButton::~TextEditorWithClearButton() = default;

void MobileStyleTextEditor::TextEditorWithClearButton::resized()
{
    // The button is a square as tall as the editor at its right end, inset 6 px on each side: a
    // 400 x 40 editor gets a 28 x 28 circle at x 366, y 6.
    const auto side = (float) getHeight();
    clearArea = juce::Rectangle<float> ((float) getWidth() - side, 0.0f, side, side).reduced (6.0f);

    juce::TextEditor::resized();
}

void MobileStyleTextEditor::TextEditorWithClearButton::paint (juce::Graphics& g)
{
    // The background goes first so that an opaque background colour cannot hide the button.
    juce::TextEditor::paint (g);

    // Alpha 89 of 255 leaves the circle about a third opaque, so the text under it can still be
    // seen.
    const auto circle = findColour (juce::TextEditor::backgroundColourId).contrasting (1.0f)
                                                                          .withAlpha ((juce::uint8) 89);
    g.setColour (circle);
    g.fillEllipse (clearArea);

    // With a 28 px circle the cross spans 18 px, 5 px inside the circle on each side.
    const auto cross = clearArea.reduced (5.0f);
    g.setColour (circle.contrasting (1.0f));
    g.drawLine (cross.getX(), cross.getY(), cross.getRight(), cross.getBottom(), 1.5f);
    g.drawLine (cross.getRight(), cross.getY(), cross.getX(), cross.getBottom(), 1.5f);
}

void MobileStyleTextEditor::TextEditorWithClearButton::mouseUp (const juce::MouseEvent& event)
{
    // The test uses the circle's bounding rectangle rounded to whole pixels, so its corners clear
    // the text too; the base class still handles the release afterwards.
    if (clearArea.toNearestIntEdges().contains (event.getPosition()))
        setText ({}, false);

    juce::TextEditor::mouseUp (event);
}

//==============================================================================
MobileStyleTextEditor::MobileStyleTextEditor (int maxLengthToUse, const juce::String& allowedCharactersToUse)
    : maxLength (maxLengthToUse), allowedCharacters (allowedCharactersToUse)
{
    // These defaults are the colours paint fills the overlay with.
    setColour (juce::Label::backgroundColourId, juce::Colour (0xFF000000));
    setColour (juce::Label::textColourId, juce::Colour (0xFFFFFFFF));
}

MobileStyleTextEditor::~MobileStyleTextEditor() = default;

void MobileStyleTextEditor::showEditor (bool show, const juce::String& title, const juce::String& text,
                                        int width, int height)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! show)
    {
        // A proxy carries the fade; the overlay itself is hidden at once.
        juce::Desktop::getInstance().getAnimator().fadeOut (this, 200);
        setVisible (false);
        return;
    }

    // A 40 px editor gets a font 34 px high.
    const juce::Font font ((float) height * 0.85f);

    addAndMakeVisible (titleLabel);
    titleLabel.setText (title, juce::dontSendNotification);
    titleLabel.setBorderSize ({}); // the label is exactly as wide as its text
    // With no border, ceil of the text's width keeps the whole prompt from being cut off.
    titleLabel.setSize ((int) std::ceil (font.getStringWidthFloat (title)), height);
    titleLabel.setFont (font);
    titleLabel.setCentreRelative (0.5f, 0.05f);
    // A click on the prompt passes to the overlay, whose mouseUp then hides it.
    titleLabel.setInterceptsMouseClicks (false, false);

    addAndMakeVisible (editor);
    // Applied on every showing, so the limits given to the constructor always hold.
    editor.setInputRestrictions (maxLength, allowedCharacters);
    editor.setSize (width, height);
    editor.setFont (font);
    // Text that is already in the editor takes the new size too, not only text typed later.
    editor.applyFontToAllText (font);
    editor.setCentreRelative (0.46f, 0.16f);

    // The colours come from the look-and-feel, not from the overlay's own
    // Label::backgroundColourId set in the constructor.
    const auto labelBackground = getLookAndFeel().findColour (juce::Label::backgroundColourId);
    editor.setColour (juce::TextEditor::backgroundColourId, labelBackground);
    editor.setColour (juce::TextEditor::textColourId, labelBackground.contrasting (1.0f));

    editor.onReturnKey = [this] { submitText(); };
    editor.onEscapeKey = [this] { showEditor (false); };

    // This starting text sends no change notification.
    editor.setText (text, false);

    // The SafePointer skips the call when the overlay was deleted during the delay.
    juce::Timer::callAfterDelay (250, [safeThis = juce::Component::SafePointer<MobileStyleTextEditor> (this)]
    {
        if (safeThis == nullptr)
            return;

        safeThis->editor.setVisible (true);

        // A quick answer (Return, OK) may have closed the overlay meanwhile: nothing to focus.
        if (safeThis->editor.isShowing())
            safeThis->editor.grabKeyboardFocus();
    });

    // Assigning here destroys the previous showing's button.
    okButton = std::make_unique<juce::TextButton> ("OK");
    addAndMakeVisible (*okButton);
    // This placement reads the editor's bounds, so it has to follow the editor's layout above.
    okButton->setBounds (editor.getRight() + 5, editor.getY(), 80, editor.getHeight());
    okButton->onClick = [this] { submitText(); };
    okButton->setColour (juce::TextButton::buttonColourId, labelBackground);

    juce::Desktop::getInstance().getAnimator().fadeIn (this, 200);
}

void MobileStyleTextEditor::submitText()
{
    // Taken before the callback runs, because the callback may delete the overlay.
    const juce::Component::SafePointer<MobileStyleTextEditor> safeThis (this);

    if (onTextEntered != nullptr)
        onTextEntered (editor.getText());

    // The owner may have deleted the overlay while it took the text.
    if (safeThis != nullptr)
        showEditor (false);
}

void MobileStyleTextEditor::mouseUp (const juce::MouseEvent& event)
{
    // Clicks on the OK button and the editor are handled by those components, so this release
    // comes from the bare overlay or the prompt.
    if (! editor.getBounds().contains (event.getPosition()))
        showEditor (false);
}

void MobileStyleTextEditor::paint (juce::Graphics& g)
{
    // Filled in the overlay's own colour, which the owner can override.
    g.fillAll (findColour (juce::Label::backgroundColourId));
}
