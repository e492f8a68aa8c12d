/*
 * Tests the program's modal dialog component: its buttons and panel colour for each kind, its
 * place and size when scaled inside a larger view, how buttons and keys answer it, and how keys
 * travel on to its parent. Further tests cover how it waits for its modal turn, where it returns
 * the keyboard focus, and how its timers behave. Most tests use DialogOnView, which puts the
 * dialog at scale 1.5 on a desktop window and records every answer the dialog reports through its
 * callback. The self-closing and busy tests drive the timer by hand, through an injected clock and
 * direct timerCallback calls, so real elapsed time does not matter. The last two tests call
 * showDialog from other threads.
 */
#include <gtest/gtest.h>

#include "tests/support/DesktopInput.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/TestEnvironment.h"
#include "ui/dialogs/OrvDialogWindow.h"

#include <thread>

using velmora::test::runUntil;

namespace
{
    /** A main view of 1440 × 800 holding the dialog at scale 1.5, as the program does; it counts
        the keys that reach its own key handling.
    */
    struct DialogOnView : juce::KeyListener
    {
        // The dialog gets its transform and joins the view before the desktop window is made, so
        // the window shows a view that already holds the dialog. The key listener sits on the
        // view, where keys the dialog does not consume arrive.
        DialogOnView()
        {
            view.setSize (1440, 800);
            // At 1.5 the dialog's 400 × 200 becomes 600 × 300 in the view's coordinates, which
            // ShowsCentredScaledAndDescribed checks.
            dialog.setTransform (juce::AffineTransform::scale (1.5f));
            // The dialog joins the view hidden; only showDialog makes it visible.
            view.addChildComponent (dialog);
            view.addKeyListener (this);
            window = std::make_unique<velmora::test::DesktopWindow> (view, juce::Point<int>());
        }

        ~DialogOnView() override
        {
            // The destructor body runs before any member is destroyed, so the listener is off the
            // view before the window and the view go.
            view.removeKeyListener (this);
        }

        bool keyPressed (const juce::KeyPress& key, juce::Component*) override
        {
            keysSeen.add (key);
            // Returning true marks the key as used, so it goes no further up. Each key is recorded
            // in the order it arrived.
            return true;
        }

        std::function<void (bool)> recorder()
        {
            // Each answer the dialog reports is appended, so an empty vector means the dialog was
            // never answered.
            return [this] (bool answer) { answers.push_back (answer); };
        }

        void show (DialogKind kind)
        {
            // Every show uses this title and message; the description checked in
            // ShowsCentredScaledAndDescribed is built from these two strings.
            dialog.showDialog (kind, "Discard changes?", "All changes will be lost if you quit now. Proceed anyway?", recorder());
        }

        juce::Point<int> centreOf (juce::Component& button)
        {
            // Maps the button's centre through the dialog's 1.5 scale into view coordinates.
            // Example: a question's OK button at (40, 160, 120, 30) has its centre at (100, 175).
            // With the dialog placed at about (420, 250), that gives 420 + 100 × 1.5 = 570 and 250
            // + 175 × 1.5 = 512.5, so about (570, 512).
            return view.getLocalPoint (&button, button.getLocalBounds().getCentre().toFloat()).roundToInt();
        }

        juce::Component view;
        OrvDialogWindow dialog;
        std::vector<bool> answers;
        juce::Array<juce::KeyPress> keysSeen;
        // Declared last, so it is destroyed first: the view leaves the desktop before the dialog
        // and the view are destroyed.
        std::unique_ptr<velmora::test::DesktopWindow> window;
    };

    // A part of the panel (scaled 1.5, centred in 1440 × 800) that no text or button covers.
    const juce::Rectangle<int> panelArea { 870, 400, 60, 50 };

    class DialogWindow : public GuiTest {};
}

TEST_F (DialogWindow, StartsHiddenWithItsButtons)
{
    OrvDialogWindow dialog;
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (dialog.getBounds().getWidth(), 400);
    EXPECT_EQ (dialog.getBounds().getHeight(), 200);
    EXPECT_EQ (dialog.getDialogKind(), DialogKind::none);
    EXPECT_EQ (dialog.getCancelButton().getBounds(), juce::Rectangle<int> (240, 160, 120, 30));
    EXPECT_FALSE (dialog.getCancelButton().isVisible());
    // OK counts as visible on a new dialog even though the dialog itself is hidden; only Cancel
    // starts out hidden.
    EXPECT_TRUE (dialog.getOkButton().isVisible());
    EXPECT_EQ (dialog.getOkButton().getButtonText(), "OK");
    EXPECT_EQ (dialog.getCancelButton().getButtonText(), "Cancel");
}

TEST_F (DialogWindow, EachKindLaysOutItsButtonsAndColour)
{
    struct Case { DialogKind kind; bool ok; bool cancel; juce::Rectangle<int> okBounds; juce::uint32 panel; bool timer; };
    // The rows run in order on one dialog, so each row also checks what the kind before it leaves
    // behind. The busy notice keeps the question's OK position. Kind 9, which is unknown, keeps
    // the message layout of the row before it.
    const Case cases[] = {
        { DialogKind::message,            true,  false, { 140, 160, 120, 30 }, 0xFA303030, false },
        { DialogKind::selfClosingMessage, true,  false, { 140, 160, 120, 30 }, 0xFA303030, true },
        { DialogKind::errorMessage,       true,  false, { 140, 160, 120, 30 }, 0xFAC02020, false },
        { DialogKind::question,           true,  true,  { 40, 160, 120, 30 },  0xFA303030, false },
        { DialogKind::busyNotice,         false, false, { 40, 160, 120, 30 },  0xFA303030, true },    // OK keeps its last place, hidden
        { DialogKind::question,           true,  true,  { 40, 160, 120, 30 },  0xFA303030, false },   // after a busy notice: both again
        { DialogKind::message,            true,  false, { 140, 160, 120, 30 }, 0xFA303030, false },   // after a question: Cancel hidden again
        { (DialogKind) 9,                 true,  false, { 140, 160, 120, 30 }, 0xFA303030, false },   // unknown: buttons as they were
    };

    DialogOnView d;

    for (auto& c : cases)
    {
        SCOPED_TRACE ((int) c.kind);
        d.show (c.kind);
        EXPECT_EQ (d.dialog.getDialogKind(), c.kind);
        EXPECT_TRUE (d.dialog.isVisible());
        // Each show makes the dialog modal, including when it replaces a dialog that is already
        // shown.
        EXPECT_TRUE (d.dialog.isCurrentlyModal());
        EXPECT_EQ (d.dialog.getOkButton().isVisible(), c.ok);
        EXPECT_EQ (d.dialog.getCancelButton().isVisible(), c.cancel);
        // An OK button at x 140 is centred in the 400-wide dialog: (400 − 120) / 2 = 140. For a
        // question, OK at 40 and Cancel at 240 leave 40 pixels on each side (400 − 360 = 40).
        EXPECT_EQ (d.dialog.getOkButton().getBounds(), c.okBounds);
        EXPECT_EQ (d.dialog.getPanelColour().getARGB(), c.panel);
        // Only the self-closing message and the busy notice run the timer.
        EXPECT_EQ (d.dialog.isTimerRunning(), c.timer);
    }

    EXPECT_TRUE (d.answers.empty());   // replaced dialogs are never answered
}

TEST_F (DialogWindow, ShowsCentredScaledAndDescribed)
{
    DialogOnView d;
    d.show (DialogKind::question);
    // Waits for the fade-in to reach exactly full opacity before it measures or takes a picture.
    ASSERT_TRUE (runUntil ([&] { return d.dialog.getAlpha() == 1.0f; }, 2000));

    // These bounds include the transform. A 600 × 300 dialog centred in 1440 × 800 has its
    // top-left at about (420, 250). The tolerance of 2 allows for rounding.
    const auto shown = d.dialog.getBoundsInParent();
    EXPECT_NEAR (shown.getCentreX(), 720, 2);
    EXPECT_NEAR (shown.getCentreY(), 400, 2);
    EXPECT_NEAR (shown.getWidth(), 600, 2);
    EXPECT_NEAR (shown.getHeight(), 300, 2);
    // The title and "Text:" are joined with no separator between them.
    EXPECT_EQ (d.dialog.getDescription(),
               "Alert window: Discard changes?Text: All changes will be lost if you quit now. Proceed anyway?");

    const auto image = velmora::test::snapshot (d.view);
    // Mapped back into the dialog, panelArea starts at ((870 − 420) / 1.5, (400 − 250) / 1.5) =
    // (300, 100). The tolerance of 3 allows for small colour differences.
    EXPECT_TRUE (velmora::test::areaHasColour (image, panelArea, juce::Colour (0xFA303030), 3));
    // In the dialog's own coordinates this strip starts at (300, 8).
    EXPECT_TRUE (velmora::test::areaHasColour (image, { 870, 262, 120, 28 }, juce::Colour (0xFFA0A0A0), 3));  // title bar
    // More than 50 near-white pixels within the top 50 view pixels, which are the dialog's top 33
    // pixels, show that the title is drawn.
    EXPECT_GT (velmora::test::countPixels (image, { 420, 250, 600, 50 }, juce::Colour (0xFFFAFAFA), 10), 50); // title
    EXPECT_GT (velmora::test::countPixels (image, { 430, 320, 580, 60 }, juce::Colour (0xFFFAFAFA), 10), 50); // message
}

TEST_F (DialogWindow, ErrorPanelIsRedAndTheNextKindGreyAgain)
{
    DialogOnView d;
    d.show (DialogKind::errorMessage);
    ASSERT_TRUE (runUntil ([&] { return d.dialog.getAlpha() == 1.0f; }, 2000));
    EXPECT_TRUE (velmora::test::areaHasColour (velmora::test::snapshot (d.view), panelArea, juce::Colour (0xFAC02020), 3));

    // No wait follows, so the panel colour must change as soon as the new kind is shown.
    d.show (DialogKind::message);
    EXPECT_TRUE (velmora::test::areaHasColour (velmora::test::snapshot (d.view), panelArea, juce::Colour (0xFA303030), 3));
}

TEST_F (DialogWindow, QuestionAnswersByButtonsAndKeys)
{
    struct Case { const char* name; std::function<void (DialogOnView&)> act; std::vector<bool> answers; };
    // Plain Return answers true and plain Escape answers false. With shift, ctrl or alt held,
    // neither key answers, and the dialog stays up and modal.
    const Case cases[] = {
        { "OK", [] (DialogOnView& d) { velmora::test::click (d.view, d.centreOf (d.dialog.getOkButton())); }, { true } },
        { "Cancel", [] (DialogOnView& d) { velmora::test::click (d.view, d.centreOf (d.dialog.getCancelButton())); }, { false } },
        { "Return", [] (DialogOnView& d) { velmora::test::pressKey (d.dialog, juce::KeyPress (juce::KeyPress::returnKey)); }, { true } },
        { "Escape", [] (DialogOnView& d) { velmora::test::pressKey (d.dialog, juce::KeyPress (juce::KeyPress::escapeKey)); }, { false } },
        { "shift+Return", [] (DialogOnView& d) { velmora::test::pressKey (d.dialog, juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0)); }, {} },
        { "ctrl+Escape", [] (DialogOnView& d) { velmora::test::pressKey (d.dialog, juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0)); }, {} },
        { "alt+Return", [] (DialogOnView& d) { velmora::test::pressKey (d.dialog, juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::altModifier, 0)); }, {} },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh view for each case, so answers and focus never carry over from an earlier case.
        DialogOnView d;
        d.show (DialogKind::question);
        ASSERT_TRUE (runUntil ([&] { return d.dialog.getAlpha() == 1.0f; }, 2000));

        c.act (d);
        EXPECT_EQ (d.answers, c.answers);
        // The dialog is visible and modal exactly when no answer arrived.
        EXPECT_EQ (d.dialog.isVisible(), c.answers.empty());
        EXPECT_EQ (d.dialog.isCurrentlyModal(), c.answers.empty());
        // Lets any fade-out finish before this iteration's dialog and view are destroyed.
        EXPECT_TRUE (runUntil ([&] { return ! juce::Desktop::getInstance().getAnimator().isAnimating (&d.dialog); }, 2000));
    }
}

TEST_F (DialogWindow, KeysTravelOnToTheParents)
{
    DialogOnView d;
    d.show (DialogKind::question);

    // Space does not answer the question; the dialog stays up.
    velmora::test::pressKey (d.dialog, juce::KeyPress (juce::KeyPress::spaceKey));
    EXPECT_TRUE (d.dialog.isVisible());
    velmora::test::pressKey (d.dialog, juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (d.dialog.isVisible());

    // Both keys reached the view's listener, in order, including the Escape the dialog acted on.
    ASSERT_EQ (d.keysSeen.size(), 2);
    EXPECT_EQ (d.keysSeen[0], juce::KeyPress (juce::KeyPress::spaceKey));
    EXPECT_EQ (d.keysSeen[1], juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (d.answers, std::vector<bool> { false });
}

TEST_F (DialogWindow, ShownBeforeItsWindowIsOnTheScreenItAnswersTheKeysOnceItIs)
{
    // As at start-up: the error about the project named on the command line is shown while the
    // main view is not on the screen yet; then the window shows and the operator presses a key,
    // which reaches the window with nothing inside it holding the keyboard focus.
    struct Case { int keyCode; bool answer; };

    for (auto c : { Case { juce::KeyPress::returnKey, true }, Case { juce::KeyPress::escapeKey, false } })
    {
        SCOPED_TRACE (c.keyCode == juce::KeyPress::returnKey ? "Return" : "Escape");
        juce::Component view;
        view.setSize (1440, 800);
        OrvDialogWindow dialog;
        view.addChildComponent (dialog);
        std::vector<bool> answers;

        dialog.showDialog (DialogKind::errorMessage, "Error!", "The file is not a Velmora project or is damaged.",
                           [&] (bool answer) { answers.push_back (answer); });
        // The view is on no window yet, so the dialog is not showing even though it has been asked
        // to.
        ASSERT_FALSE (dialog.isShowing());

        velmora::test::DesktopWindow window (view, juce::Point<int>());
        ASSERT_TRUE (window.isShowing());
        // Passing false counts the dialog as modal even when it is not the foremost modal
        // component. The wait allows for the modal state to begin only after the window shows.
        ASSERT_TRUE (runUntil ([&] { return dialog.isCurrentlyModal (false); }, 5000))
            << "the dialog on the screen is not modal";

        // Clears all focus, so the key arrives at the window's peer with no component holding the
        // keyboard focus, as at start-up.
        juce::Component::unfocusAllComponents();
        window.getPeer().handleKeyPress (juce::KeyPress (c.keyCode));

        EXPECT_EQ (answers, std::vector<bool> { c.answer });
        EXPECT_FALSE (dialog.isVisible());
        EXPECT_FALSE (dialog.isCurrentlyModal (false));
        EXPECT_TRUE (runUntil ([&] { return ! juce::Desktop::getInstance().getAnimator().isAnimating (&dialog); }, 2000));
    }
}

TEST_F (DialogWindow, ABoxAlreadyWaitingForItsAnswerKeepsTheInputUntilAnswered)
{
    // As at a start with a damaged settings file and the web server's port held elsewhere: the
    // framework's alert box about the server is up first, in a window of its own, when the error
    // dialog is shown. The box the operator sees must take the clicks; the dialog comes next.
    for (const bool dialogOnScreenFirst : { true, false })
    {
        SCOPED_TRACE (dialogOnScreenFirst ? "shown on the screen" : "shown before its window is on the screen");
        juce::Component view;
        view.setSize (1440, 800);
        OrvDialogWindow dialog;
        view.addChildComponent (dialog);
        std::vector<bool> answers;
        std::unique_ptr<velmora::test::DesktopWindow> window;

        if (dialogOnScreenFirst)
        {
            window = std::make_unique<velmora::test::DesktopWindow> (view, juce::Point<int>());
            ASSERT_TRUE (window->isShowing());
        }

        juce::Component box;
        box.setSize (300, 100);
        // The box gets a desktop window of its own, separate from the view's window.
        box.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        box.setVisible (true);
        // The box becomes modal without taking the keyboard focus, before the dialog is asked to
        // show.
        box.enterModalState (false);

        dialog.showDialog (DialogKind::errorMessage, "Error!", "The settings file could not be read.",
                           [&] (bool answer) { answers.push_back (answer); });

        if (! dialogOnScreenFirst)
            window = std::make_unique<velmora::test::DesktopWindow> (view, juce::Point<int>());

        // Runs the message loop for 100 ms. During that time the dialog must not become modal in
        // place of the box, whichever order the window and the dialog were set up in.
        velmora::test::pumpFor (100);   // nothing may take the turn from the box meanwhile
        EXPECT_TRUE (box.isCurrentlyModal (false));
        EXPECT_FALSE (dialog.isCurrentlyModal (false));
        EXPECT_FALSE (box.isCurrentlyBlockedByAnotherModalComponent());

        // Answered, the box gives way: the dialog takes its turn and answers the keys.
        box.exitModalState (0);
        ASSERT_TRUE (runUntil ([&] { return dialog.isCurrentlyModal (false); }, 5000)) << "the dialog never took its turn";
        juce::Component::unfocusAllComponents();
        window->getPeer().handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_EQ (answers, std::vector<bool> { true });
        EXPECT_TRUE (runUntil ([&] { return ! juce::Desktop::getInstance().getAnimator().isAnimating (&dialog); }, 2000));
    }
}

TEST_F (DialogWindow, TheKeysGoBackWhereTheyWentBeforeTheQuestion)
{
    DialogOnView d;
    // Gives the view a component the framework could move the focus to. The editor holding the
    // focus afterwards then shows that the focus went back to where it was, not to the first
    // component that could take it.
    juce::TextButton firstButton ("FILE");   // where the framework would put the focus
    firstButton.setBounds (10, 10, 100, 30);
    d.view.addAndMakeVisible (firstButton);
    juce::TextEditor editor;
    editor.setBounds (10, 50, 300, 30);
    d.view.addAndMakeVisible (editor);
    // Brings the dialog above the button and the editor without taking the focus.
    d.dialog.toFront (false);

    for (bool byKey : { true, false })
    {
        SCOPED_TRACE (byKey ? "Escape" : "Cancel");
        editor.grabKeyboardFocus();
        ASSERT_TRUE (runUntil ([&] { return editor.hasKeyboardFocus (false); }, 2000));

        d.show (DialogKind::question);
        // Passing true counts focus on any of the dialog's children, such as its buttons.
        ASSERT_TRUE (runUntil ([&] { return d.dialog.hasKeyboardFocus (true); }, 2000));

        if (byKey)
            velmora::test::pressKey (d.dialog, juce::KeyPress (juce::KeyPress::escapeKey));
        else
            velmora::test::click (d.view, d.centreOf (d.dialog.getCancelButton()));

        // The focus is checked once right after the answer and again after the fade-out, so it
        // must be back at once and must stay there.
        EXPECT_TRUE (editor.hasKeyboardFocus (false));
        ASSERT_TRUE (runUntil ([&] { return ! d.dialog.isVisible(); }, 2000)) << "the fade-out did not end";
        EXPECT_TRUE (editor.hasKeyboardFocus (false));
    }
}

TEST_F (DialogWindow, SelfClosingMessageGoesAfterFiveSecondsUnanswered)
{
    DialogOnView d;
    // The clock starts at 1000 ms; only the differences from it count.
    double nowMs = 1000.0;
    d.dialog.setTimeSource ([&] { return nowMs; });
    d.show (DialogKind::selfClosingMessage);
    EXPECT_EQ (d.dialog.getTimerInterval(), 5000);

    // The framework's timer fired a second early (a loaded machine): the message stays its time.
    nowMs += 4000.0;
    d.dialog.timerCallback();
    EXPECT_TRUE (d.dialog.isVisible());
    EXPECT_TRUE (d.dialog.isCurrentlyModal());
    EXPECT_EQ (d.dialog.getTimerInterval(), 1000);

    nowMs += 1000.0;
    // Now 5000 ms have passed: the message leaves its modal state and stops its timer.
    d.dialog.timerCallback();
    EXPECT_FALSE (d.dialog.isCurrentlyModal());
    EXPECT_FALSE (d.dialog.isTimerRunning());
    EXPECT_TRUE (runUntil ([&] { return ! d.dialog.isVisible(); }, 3000)) << "it did not fade out";
    // Closing because time ran out reports no answer, whereas clicking OK reports true (see the
    // next test).
    EXPECT_TRUE (d.answers.empty());
}

TEST_F (DialogWindow, SelfClosingMessageAnsweredEarlyGivesTrue)
{
    DialogOnView d;
    d.show (DialogKind::selfClosingMessage);
    ASSERT_TRUE (runUntil ([&] { return d.dialog.getAlpha() == 1.0f; }, 2000));
    velmora::test::click (d.view, d.centreOf (d.dialog.getOkButton()));
    EXPECT_EQ (d.answers, std::vector<bool> { true });
    EXPECT_FALSE (d.dialog.isTimerRunning());
}

TEST_F (DialogWindow, AQuestionAfterASelfClosingMessageStaysUntilAnswered)
{
    DialogOnView d;
    double nowMs = 1000.0;
    d.dialog.setTimeSource ([&] { return nowMs; });
    d.show (DialogKind::selfClosingMessage);
    // The question replaces the message 300 ms after the message appeared, and the question must
    // stop the message's timer.
    nowMs += 300.0;
    d.show (DialogKind::question);
    EXPECT_FALSE (d.dialog.isTimerRunning());

    // Well past the message's five seconds, and a late call of the earlier timer on top.
    nowMs += 5500.0;
    // This is 5800 ms after the message appeared. A late callback must not close the question that
    // replaced the message.
    d.dialog.timerCallback();
    EXPECT_TRUE (d.dialog.isVisible());
    EXPECT_TRUE (d.dialog.isCurrentlyModal());
    EXPECT_TRUE (d.answers.empty());
}

TEST_F (DialogWindow, ACallbackMayOpenTheNextDialog)
{
    DialogOnView d;
    juce::StringArray log;

    // The callback shows the next dialog from inside the first one's answer.
    d.dialog.showDialog (DialogKind::question, "First", "?", [&] (bool answer)
    {
        log.add (juce::String ("first ") + (answer ? "yes" : "no"));
        d.dialog.showDialog (DialogKind::message, "Second", "!", [&] (bool second) { log.add (juce::String ("second ") + (second ? "yes" : "no")); });
        log.add ("after");
    });

    velmora::test::pressKey (d.dialog, juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (d.dialog.isVisible());
    EXPECT_EQ (d.dialog.getTitle(), "Second");

    velmora::test::pressKey (d.dialog, juce::KeyPress (juce::KeyPress::returnKey));
    // "after" comes before "second yes": the nested showDialog does not answer the new dialog, and
    // the first callback runs only once.
    EXPECT_EQ (log, juce::StringArray ("first yes", "after", "second yes"));
}

TEST_F (DialogWindow, BusyPendulumStepsAndStaysWithinHalfATurn)
{
    DialogOnView d;
    d.show (DialogKind::busyNotice);
    // Stops the timer, so only the manual calls below move the pendulum.
    d.dialog.stopTimer();

    const auto start = d.dialog.getSpinnerAngle();
    d.dialog.timerCallback();
    // Each tick moves the angle by 0.2 radians.
    EXPECT_NEAR (d.dialog.getSpinnerAngle() - start, 0.2f, 1e-5f);

    // 200 ticks of 0.2 radians add up to 40 radians of travel. Staying within ±π therefore shows
    // that the pendulum swings back rather than turning on.
    for (int i = 0; i < 200; ++i)
    {
        d.dialog.timerCallback();
        ASSERT_LE (d.dialog.getSpinnerAngle(), 3.1415927f);
        ASSERT_GE (d.dialog.getSpinnerAngle(), -3.1415927f);
    }

    // It runs by itself every 40 ms while it shows, and only Escape or Return end it.
    d.show (DialogKind::busyNotice);
    const auto before = d.dialog.getSpinnerAngle();
    ASSERT_TRUE (runUntil ([&] { return d.dialog.getSpinnerAngle() != before; }, 1000));
    // The view's centre (720, 400) lies on the dialog, and a busy notice shows no buttons, so the
    // click must leave it up.
    velmora::test::click (d.view, { 720, 400 });
    EXPECT_TRUE (d.dialog.isVisible());

    // The bob is drawn in the title colour inside the panel's lower half.
    ASSERT_TRUE (runUntil ([&] { return d.dialog.getAlpha() == 1.0f; }, 2000));
    // The picture is of the unscaled 400 × 200 dialog; the area (100, 100, 200, 100) is its lower
    // half.
    EXPECT_GT (velmora::test::countPixels (velmora::test::snapshot (d.dialog), { 100, 100, 200, 100 }, juce::Colour (0xFFFAFAFA), 10), 500);
}

TEST_F (DialogWindow, CanBeShownFromAWorkerThread)
{
    DialogOnView d;
    std::atomic<bool> returned { false };

    std::thread worker ([&]
    {
        d.dialog.showDialog (DialogKind::message, "Version check", "You have the latest version.", [] (bool) {});
        returned = true;
    });

    // runUntil keeps the message loop running while the worker's call is outstanding; the worker
    // is joined only after its call has returned.
    ASSERT_TRUE (runUntil ([&] { return returned.load(); }, 5000));
    worker.join();

    EXPECT_TRUE (d.dialog.isVisible());
    EXPECT_TRUE (d.dialog.isCurrentlyModal());
    EXPECT_EQ (d.dialog.getTitle(), "Version check");
}

TEST_F (DialogWindow, AThreadAskedToStopShowsNothing)
{
    DialogOnView d;

    struct Worker : juce::Thread
    {
        explicit Worker (OrvDialogWindow& w) : juce::Thread ("dialog caller"), dialog (w) {}

        void run() override
        {
            // The worker is asked to exit before it calls showDialog.
            signalThreadShouldExit();
            dialog.showDialog (DialogKind::message, "Late", "-", [] (bool) {});
        }

        OrvDialogWindow& dialog;
    } worker (d.dialog);

    // The message thread is busy (not pumping) while the worker asks for the lock.
    worker.startThread();
    // The message thread blocks here without running the message loop. The worker must therefore
    // return within 5 seconds with nothing shown.
    worker.waitForThreadToExit (5000);

    EXPECT_FALSE (worker.isThreadRunning());
    EXPECT_FALSE (d.dialog.isVisible());
}
