/*
 * Runs a covering dialog: show stores the mode and callback, lays out the squares and fades in
 * only when hidden; resized derives the squares from the height; paint draws them; a release fades
 * it out and tells the callback whether it landed in the right square.
 */
#include "ui/dialogs/CoveringBigDialog.h"

#include "ui/fonts/FontFallback.h"

namespace
{
    constexpr int fadeMs = 100;
}

CoveringBigDialog::CoveringBigDialog() = default;

CoveringBigDialog::~CoveringBigDialog()
{
    juce::Desktop::getInstance().getAnimator().cancelAnimation (this, false);
}

void CoveringBigDialog::show (const juce::String& newMessage, bool question, std::function<void (bool)> callback)
{
    isQuestion = question;
    answerCallback = std::move (callback);
    // Relayout first, since the left square's place depends on the mode just set.
    resized();

    message = newMessage;
    repaint();

    if (isVisible())
        return;

    toFront (true);
    juce::Desktop::getInstance().getAnimator().fadeIn (this, fadeMs);
}

void CoveringBigDialog::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // Squares take a quarter of the height, centred vertically: with h = 400 the side is 100 and
    // both tops are 150; an OK square sits centred horizontally, NO at the left edge, YES at the
    // right.
    squareSide = h / 4;
    const auto half = squareSide / 2;

    leftSquare = { isQuestion ? 0 : w / 2 - half, h / 2 - half, squareSide, squareSide };
    rightSquare = { w - squareSide, h / 2 - half, squareSide, squareSide };
}

void CoveringBigDialog::mouseUp (const juce::MouseEvent& event)
{
    if (isShowing())
        juce::Desktop::getInstance().getAnimator().fadeOut (this, fadeMs);
    else
        setVisible (false);

    // A copy: the callback may show the next message, which replaces the stored one.
    auto callback = answerCallback;

    if (callback != nullptr)
        callback (rightSquare.contains (event.getPosition()));
}

void CoveringBigDialog::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    g.fillAll (juce::Colour (0xF7101010));

    g.setColour (juce::Colour (isQuestion ? 0xF0FF1010 : 0xF0E0E0E0));
    g.fillRoundedRectangle (leftSquare.toFloat(), 5.0f);

    if (isQuestion)
    {
        g.setColour (juce::Colour (0xF010FF10));
        g.fillRoundedRectangle (rightSquare.toFloat(), 5.0f);
    }

    g.setFont (FontFallback::forText (juce::Font ((float) getTextHeight()), message));

    g.setColour (juce::Colour (0xF0FAFAFA));
    // The message's first baseline sits one square side above the vertical centre, half a side
    // above the squares.
    g.drawMultiLineText (message, 10, h / 2 - squareSide, w - 20, juce::Justification::horizontallyCentred, 0.0f);

    g.setFont ((float) getTextHeight());
    g.setColour (juce::Colour (0xF00A0A0A));

    if (isQuestion)
    {
        g.drawFittedText (TRANS ("NO"), leftSquare, juce::Justification::centred, 1);
        g.drawFittedText (TRANS ("YES"), rightSquare, juce::Justification::centred, 1);
    }
    else
    {
        g.drawFittedText ("OK", leftSquare, juce::Justification::centred, 1);
    }
}
