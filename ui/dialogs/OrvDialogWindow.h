#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/dialogs/DialogKind.h"
#include "ui/widgets/SquareButton.h"

#include <functional>

/** The program's one message dialog: a modal 400 × 200 panel with a title bar, a message and
    up to two buttons, in one of five kinds (DialogKind): a message (OK), a message that closes
    itself after 5000 ms without an answer, an error on a red panel (OK), a question (OK true,
    Cancel false), a busy notice without buttons.
    The owner keeps it as a hidden child of its view. showDialog may be called from any thread;
    everything else runs on the message thread.
*/
class OrvDialogWindow : public juce::Component,
                        public juce::KeyListener,
                        public juce::Timer
{
public:
    OrvDialogWindow();
    ~OrvDialogWindow() override;

    /** Shows the dialog (replacing one that shows: its callback is dropped uncalled). Takes the
        message-manager lock for the call; a thread that has been asked to stop returns without
        doing anything. The callback gets the answer on the message thread.

        A dialog shown while its window is not on the screen (at start-up, or minimised) becomes
        modal when the window comes on the screen, taking the keyboard focus only when that
        window is already the active one: the framework ends the modal state of a component that
        is not showing, and the keys would then pass the open dialog by.
    */
    void showDialog (DialogKind kind, const juce::String& title, const juce::String& message,
                     std::function<void (bool)> callback);

    /** Hides the dialog (fading out when it shows) and ends its modal state. The callback stays
        stored and is not called.
    */
    void close();

    /** Told each time a dialog shows (before it takes the focus), one that replaces a dialog
        still open too, and when the dialog closes, so that the owner can keep it in sight of
        windows that stay above its own.
    */
    std::function<void()> onOpened, onClosed;

    DialogKind getDialogKind() const noexcept { return dialogKind; }
    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getMessage() const noexcept { return message; }
    juce::Colour getPanelColour() const noexcept { return panelColour; }
    float getSpinnerAngle() const noexcept { return spinnerAngle; }
    SquareButton& getOkButton() noexcept { return *okButton; }
    SquareButton& getCancelButton() noexcept { return *cancelButton; }

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    /** Escape answers false, Return true (neither with shift, control or alt). Every key also
        travels on to the parents' key handlers.
    */
    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    /** Kind 1: the self-close; kind 4: one step (0.2 rad) of the busy pendulum. */
    void timerCallback() override;

    /** Replaces the monotonic clock (milliseconds) that times the self-close; tests drive it
        with a clock of their own.
    */
    void setTimeSource (std::function<double()> source) { timeSource = std::move (source); }

private:
    class ScreenWatcher;

    void answer (bool result);
    void resumeOnScreen();

    /** True when another box already waits for its answer: this dialog becomes modal once that
        one is answered, instead of taking the input from the box the operator sees.
    */
    bool waitForTurnBehindAnotherBox();

    std::unique_ptr<SquareButton> okButton;
    std::unique_ptr<SquareButton> cancelButton;
    DialogKind dialogKind = DialogKind::none;
    double selfCloseAtMs = 0.0;   // when a self-closing message goes (monotonic milliseconds)
    std::function<double()> timeSource { [] { return juce::Time::getMillisecondCounterHiRes(); } };
    juce::String title;
    juce::String message;
    juce::Colour panelColour;
    float spinnerAngle = 0.0f;
    std::function<void (bool)> resultCallback;
    juce::Component::SafePointer<juce::Component> focusBeforeShow;   // gets the keys back on close
    bool open = false;                                                // from showDialog to close
    std::unique_ptr<ScreenWatcher> screenWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvDialogWindow)
};
