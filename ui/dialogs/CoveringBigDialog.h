#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A message box that covers its owner's whole area with a dark layer: a message and either one
    OK square (information) or a NO square at the left and a YES square at the right (question).
    A release anywhere closes it and answers true exactly when it lies inside the YES square.
    The owner makes it a hidden child covering its area. Message thread only.
*/
class CoveringBigDialog : public juce::Component
{
public:
    CoveringBigDialog();
    ~CoveringBigDialog() override;

    /** Shows the message (fading in over 100 ms when hidden). While it shows, a new call
        replaces the message, the mode and the callback without fading in again.
    */
    void show (const juce::String& message, bool isQuestion, std::function<void (bool)> callback);

    const juce::String& getMessage() const noexcept { return message; }
    bool isShowingQuestion() const noexcept { return isQuestion; }
    juce::Rectangle<int> getLeftSquare() const noexcept { return leftSquare; }
    juce::Rectangle<int> getRightSquare() const noexcept { return rightSquare; }
    int getSquareSide() const noexcept { return squareSide; }

    /** Font height of the message and the captions. */
    int getTextHeight() const noexcept { return squareSide / 4; }

    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    std::function<void (bool)> answerCallback;
    juce::Rectangle<int> leftSquare;
    juce::Rectangle<int> rightSquare;
    juce::String message;
    int squareSide = 0;
    bool isQuestion = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CoveringBigDialog)
};
