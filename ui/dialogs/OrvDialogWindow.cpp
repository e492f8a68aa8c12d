#include "ui/dialogs/OrvDialogWindow.h"

#include "ui/fonts/FontFallback.h"
#include "ui/platform/DisplayFocus.h"

#include <cmath>

namespace
{
    constexpr juce::uint32 greyPanel = 0xFA303030;
    constexpr juce::uint32 redPanel = 0xFAC02020;
    constexpr juce::uint32 textColour = 0xFFFAFAFA;
    constexpr int fadeMs = 150;

    bool isPlain (const juce::KeyPress& key, int keyCode)
    {
        const auto mods = key.getModifiers();
        return key.getKeyCode() == keyCode && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown();
    }
}

//==============================================================================
/** Tells the dialog when it, or a component it lies in, changes its window or its visibility. */
class OrvDialogWindow::ScreenWatcher : public juce::ComponentMovementWatcher
{
public:
    explicit ScreenWatcher (OrvDialogWindow& dialogToTell)
        : juce::ComponentMovementWatcher (&dialogToTell), dialog (dialogToTell)
    {
    }

    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override { dialog.resumeOnScreen(); }
    void componentVisibilityChanged() override { dialog.resumeOnScreen(); }

private:
    OrvDialogWindow& dialog;

    JUCE_DECLARE_NON_COPYABLE (ScreenWatcher)
};

//==============================================================================
OrvDialogWindow::OrvDialogWindow()
    : okButton (std::make_unique<SquareButton> ("OK", 1)),
      cancelButton (std::make_unique<SquareButton> ("Cancel", 1))
{
    setSize (400, 200);
    addKeyListener (this);
    setWantsKeyboardFocus (true);

    // Return belongs to the dialog, not to a focused button.
    okButton->setWantsKeyboardFocus (false);
    okButton->onMouseClick = [this] (const juce::MouseEvent&) { answer (true); };
    addAndMakeVisible (*okButton);

    cancelButton->setWantsKeyboardFocus (false);
    cancelButton->setBounds (getWidth() - 160, getHeight() - 40, 120, 30);
    cancelButton->onMouseClick = [this] (const juce::MouseEvent&) { answer (false); };
    addChildComponent (*cancelButton);

    screenWatcher = std::make_unique<ScreenWatcher> (*this);
}

OrvDialogWindow::~OrvDialogWindow()
{
    screenWatcher = nullptr;
    stopTimer();
    juce::Desktop::getInstance().getAnimator().cancelAnimation (this, false);

    if (isCurrentlyModal (false))
        exitModalState (0);

    removeKeyListener (this);
}

void OrvDialogWindow::showDialog (DialogKind kind, const juce::String& newTitle, const juce::String& newMessage,
                                  std::function<void (bool)> callback)
{
    const juce::MessageManagerLock lock (juce::Thread::getCurrentThread());

    if (! lock.lockWasGained())
        return;

    dialogKind = kind;
    title = newTitle;
    message = newMessage;
    resultCallback = std::move (callback);
    panelColour = juce::Colour (greyPanel);

    setDescription ("Alert window: " + title + "Text: " + message);
    okButton->setVisible (true);

    if (isCurrentlyModal (false))
        exitModalState (0);

    stopTimer();

    const auto w = getWidth();
    const auto h = getHeight();

    switch (kind)
    {
        case DialogKind::message:
        case DialogKind::selfClosingMessage:
        case DialogKind::errorMessage:
            okButton->setBounds ((w - 120) / 2, h - 40, 120, 30);
            cancelButton->setVisible (false);

            if (kind == DialogKind::errorMessage)
                panelColour = juce::Colour (redPanel);

            if (kind == DialogKind::selfClosingMessage)
            {
                selfCloseAtMs = timeSource() + 5000.0;
                startTimer (5000);
            }
            break;

        case DialogKind::question:
            okButton->setBounds (40, h - 40, 120, 30);
            cancelButton->setVisible (true);
            break;

        case DialogKind::busyNotice:
            okButton->setVisible (false);
            cancelButton->setVisible (false);
            startTimer (40);
            break;

        default:
            break;
    }

    // Remembered from the first show only: a dialog shown over itself keeps the earlier owner.
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent();
        focused != nullptr && focused != this && ! isParentOf (focused))
        focusBeforeShow = focused;

    repaint();
    centreWithSize (w, h);

    // Each time, a dialog shown over an open one too: the owner keeps what now shows in sight.
    if (onOpened != nullptr)
        onOpened();

    juce::Desktop::getInstance().getAnimator().fadeIn (this, fadeMs);

    // Only a dialog on the screen can take the keys (its owner may not be shown yet).
    const bool onScreen = isShowing();
    toFront (onScreen);

    open = true;

    if (! isCurrentlyModal (false) && ! waitForTurnBehindAnotherBox())
        enterModalState (onScreen, nullptr, false);
}

void OrvDialogWindow::close()
{
    const juce::MessageManagerLock lock (juce::Thread::getCurrentThread());

    if (! lock.lockWasGained())
        return;

    const auto wasOpen = open;
    open = false;

    if (isShowing())
        juce::Desktop::getInstance().getAnimator().fadeOut (this, fadeMs);
    else
        setVisible (false);

    if (isCurrentlyModal (false))
        exitModalState (0);

    stopTimer();

    // The keys go back to where they went before (a pop-up editor being typed in), not to the
    // layout's first button, which would pass Space, Home or Delete on to the show.
    if (auto* previous = focusBeforeShow.getComponent(); previous != nullptr && previous->isShowing())
        previous->grabKeyboardFocus();

    focusBeforeShow = nullptr;

    if (wasOpen && onClosed != nullptr)
        onClosed();
}

void OrvDialogWindow::resumeOnScreen()
{
    if (! open || isCurrentlyModal (false) || ! isShowing())
        return;

    if (waitForTurnBehindAnotherBox())
        return;

    // It takes the keys only where its window is already the active one: taking them would
    // otherwise activate the window, from another program too. The keys that reach the window
    // come to the modal dialog either way.
    enterModalState (DisplayFocus::isActiveWindow (getTopLevelComponent()), nullptr, false);
}

bool OrvDialogWindow::waitForTurnBehindAnotherBox()
{
    auto* other = juce::Component::getCurrentlyModalComponent();

    if (other == nullptr || other == this || isParentOf (other))
        return false;

    // A box already waiting for its answer (a framework alert box in a window of its own) stands
    // in front and keeps the input: were this dialog modal above it, the box the operator sees
    // would refuse every click. This dialog takes its turn once that one is answered.
    juce::ModalComponentManager::getInstance()->attachCallback (other, juce::ModalCallbackFunction::create (
        [safe = juce::Component::SafePointer<OrvDialogWindow> (this)] (int)
        {
            if (safe != nullptr)
                safe->resumeOnScreen();
        }));
    return true;
}

void OrvDialogWindow::answer (bool result)
{
    // A copy: the callback may show the next dialog, which replaces the stored one.
    auto callback = resultCallback;
    close();

    if (callback != nullptr)
        callback (result);
}

void OrvDialogWindow::mouseDown (const juce::MouseEvent&)
{
    toFront (true);
    grabKeyboardFocus();
}

bool OrvDialogWindow::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (isPlain (key, juce::KeyPress::escapeKey))
        answer (false);
    else if (isPlain (key, juce::KeyPress::returnKey))
        answer (true);

    return false;
}

void OrvDialogWindow::timerCallback()
{
    if (dialogKind == DialogKind::selfClosingMessage)
    {
        // The framework's timer may fire a little early under load; the message stays its full time.
        const auto left = selfCloseAtMs - timeSource();

        if (left > 1.0)
        {
            startTimer ((int) std::ceil (left));
            return;
        }

        stopTimer();
        close();
    }
    else if (dialogKind == DialogKind::busyNotice)
    {
        spinnerAngle += 0.2f;

        if (spinnerAngle > 3.1415927f)
            spinnerAngle -= 6.2831855f;

        repaint();
    }
}

void OrvDialogWindow::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    g.setColour (panelColour);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 5.0f);

    g.setColour (juce::Colour (0xFFA0A0A0));
    g.fillRoundedRectangle (2.0f, 2.0f, (float) (w - 4), 30.0f, 5.0f);

    g.setColour (juce::Colour (textColour));
    g.setFont (FontFallback::forText (juce::Font (22.0f), title));
    g.drawText (title, juce::Rectangle<int> (6, 4, w - 12, 30), juce::Justification::centredLeft, true);

    if (dialogKind == DialogKind::busyNotice)
    {
        const auto s = std::sin (spinnerAngle);
        const auto bob = juce::Point<float> ((1.0f + 0.2f * s) * (float) w / 2.0f,
                                             (float) (h - 20) - 10.0f * s * s);
        g.drawLine ((float) (w / 2), 100.0f, bob.x, bob.y, 5.0f);
        g.fillEllipse (juce::Rectangle<float> (40.0f, 40.0f).withCentre (bob));
    }

    // A message may quote a file's path, in any script.
    g.setFont (FontFallback::forText (juce::Font (16.0f), message));
    g.drawMultiLineText (message, 10, 60, w - 20, juce::Justification::left, 0.0f);
}
