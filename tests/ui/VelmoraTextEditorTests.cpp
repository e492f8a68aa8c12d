/*
 * Tests VelmoraTextEditor in two parts. First it checks the static status text for given strings.
 * Then, in a fixture that places a 720 × 400 editor in a 900 × 500 host, it checks the built-in
 * layout, the status line's tracking of the text, the Clear All and Close buttons, Escape, and
 * which keys the editor keeps. Owner functions are hooked to counters and lists. Several checks
 * wait with runUntil, because the status update and the owner calls can arrive after the key or
 * click that caused them.
 */
#include <gtest/gtest.h>

#include "tests/support/DesktopInput.h"
#include "tests/support/TestEnvironment.h"
#include "ui/editors/VelmoraTextEditor.h"

#include <vector>

using namespace velmora::test;

// Each single-character case is one character however many UTF-8 bytes encode it. The newline in
// the last case counts too: five letters, one newline and five letters make 11. Empty text gets
// its own wording instead of a count of 0.
TEST (VelmoraTextEditorStatus, CountsCharactersNotBytes)
{
    struct StatusCase { const char* what; juce::String text; const char* status; };
    const StatusCase cases[] = {
        { "empty",            {},                                                  "Text is empty." },
        { "one character",    "a",                                                 "Text length: 1 Characters." },
        { "two-byte letter",  juce::String::fromUTF8 ("\xc3\xa9"),                 "Text length: 1 Characters." },
        { "three-byte sign",  juce::String::fromUTF8 ("\xe2\x82\xac"),             "Text length: 1 Characters." },
        { "four-byte symbol", juce::String::fromUTF8 ("\xf0\x9f\x8e\xac"),         "Text length: 1 Characters." },
        { "two lines",        "Hello\nWorld",                                      "Text length: 11 Characters." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (VelmoraTextEditor::statusTextFor (c.text), c.status);
    }
}

class VelmoraTextEditorTest : public WindowTest
{
protected:
    // The owner counter is hooked up before any text is set, so it counts every change notice from
    // 0.
    void SetUp() override
    {
        WindowTest::SetUp();
        host.setSize (900, 500);
        host.addAndMakeVisible (editor);
        editor.setBounds (90, 50, 720, 400);
        editor.onTextChange = [this] { ++ownerChanges; };
    }



    juce::String status() const { return editor.getStatusLabel().getText(); }

    VelmoraTextEditor editor;
    int ownerChanges = 0;
};

TEST_F (VelmoraTextEditorTest, IsBuiltAsALargeMultiLineEditorWithStatusAndButtons)
{
    EXPECT_EQ (status(), "Text is empty.");
    EXPECT_TRUE (editor.isMultiLine());
    EXPECT_TRUE (editor.getReturnKeyStartsNewLine());
    EXPECT_FLOAT_EQ (editor.getFont().getHeight(), 20.0f);
    // The 40-pixel top border keeps the text clear of the status row, which spans y 2 to 38.
    EXPECT_EQ (editor.getBorder(), juce::BorderSize<int> (40, 5, 5, 5));
    EXPECT_EQ (editor.getStatusLabel().findColour (juce::Label::backgroundColourId), juce::Colour (0xFF808AB8));

    EXPECT_EQ (editor.getStatusLabel().getBounds(), juce::Rectangle<int> (0, 2, 720, 36));
    // Both buttons are 56 wide with a 4-pixel gap: Clear All ends at 656, and Close runs from 660
    // to 716, 4 short of the 720 editor width.
    EXPECT_EQ (editor.getClearAllButton().getBounds(), juce::Rectangle<int> (600, 4, 56, 32));
    EXPECT_EQ (editor.getCloseButton().getBounds(), juce::Rectangle<int> (660, 4, 56, 32));
    EXPECT_EQ (editor.getClearAllButton().getButtonText(), "Clear All");
    EXPECT_EQ (editor.getCloseButton().getButtonText(), "CLOSE");
    EXPECT_EQ (editor.getCloseButton().getMode(), 1);
}

TEST_F (VelmoraTextEditorTest, StatusLineFollowsTheOwnersTextAndTyping)
{
    show();

    // The second argument sends a change notice, so the owner sees exactly 1 change and the status
    // reaches 5 characters.
    editor.setText ("Intro", true);
    ASSERT_TRUE (runUntil ([&] { return status() == "Text length: 5 Characters."; }));
    EXPECT_EQ (ownerChanges, 1);

    ASSERT_TRUE (window->focus (editor));
    editor.moveCaretToEnd();
    pressKey (juce::KeyPress ('!', {}, '!'));
    pressKey (juce::KeyPress (juce::KeyPress::returnKey));   // a new line, not a submit
    // "Intro", then '!', a newline and 'x', make 8 characters.
    pressKey (juce::KeyPress ('x', {}, 'x'));

    EXPECT_TRUE (runUntil ([&] { return status() == "Text length: 8 Characters."; }));
    EXPECT_EQ (editor.getText(), "Intro!\nx");
    // Only at least one more notice is required for the three keys, not one per key.
    EXPECT_GE (ownerChanges, 2);
}

TEST_F (VelmoraTextEditorTest, ClearAllEmptiesTheTextAndTellsTheOwner)
{
    show();
    editor.setText ("Some prompter text", true);
    ASSERT_TRUE (runUntil ([&] { return ownerChanges == 1; }));

    auto& clearAll = editor.getClearAllButton();
    click (clearAll, clearAll.getLocalBounds().getCentre());

    // The text is empty right after the click, while the status and the owner's count are waited
    // for.
    EXPECT_EQ (editor.getText(), "");
    EXPECT_TRUE (runUntil ([&] { return status() == "Text is empty." && ownerChanges == 2; }));

    // The operator goes on typing in the editor: the button took no focus, Return is a new line.
    ASSERT_TRUE (window->focus (editor));
    // The pause keeps the second click from joining the first as a double click.
    waitPastDoubleClickTime();
    click (clearAll, clearAll.getLocalBounds().getCentre());
    // The click must leave the keyboard focus in the editor, or the keys that follow would go
    // elsewhere.
    EXPECT_TRUE (editor.hasKeyboardFocus (false));
    pressKey (juce::KeyPress ('a', {}, 'a'));
    pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    pressKey (juce::KeyPress ('b', {}, 'b'));
    EXPECT_EQ (editor.getText(), "a\nb");
}

TEST_F (VelmoraTextEditorTest, CloseButtonAndEscapeReachTheOwnerWithTheRowItWasOpenedFor)
{
    // -1 until the owner assigns a row.
    EXPECT_EQ (editor.getEditedRow(), -1);

    // The owner commits to the row stored with the open editor.
    std::vector<int> closedRows, escapedRows;
    // Both functions read the row when they are called, so the lists show which row the editor
    // held at that moment.
    editor.onClose = [&] { closedRows.push_back (editor.getEditedRow()); };
    editor.onEscapeKey = [&] { escapedRows.push_back (editor.getEditedRow()); };
    editor.setEditedRow (7);
    editor.setText ("Camera 2 close-up", true);
    show();

    auto& close = editor.getCloseButton();
    click (close, close.getLocalBounds().getCentre());
    EXPECT_EQ (closedRows, (std::vector<int> { 7 }));

    auto& clearAll = editor.getClearAllButton();
    click (clearAll, clearAll.getLocalBounds().getCentre());
    // Clear All leaves the stored row untouched.
    EXPECT_EQ (editor.getEditedRow(), 7);

    ASSERT_TRUE (window->focus (editor));
    pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (runUntil ([&] { return escapedRows.size() == 1; }));
    EXPECT_EQ (escapedRows, (std::vector<int> { 7 }));
    // Escape did not also trigger onClose.
    EXPECT_EQ (closedRows.size(), 1u);

    // Without an owner's function the button does nothing.
    editor.onClose = nullptr;
    waitPastDoubleClickTime();
    click (close, close.getLocalBounds().getCentre());
    EXPECT_EQ (closedRows.size(), 1u);
}

TEST_F (VelmoraTextEditorTest, EveryKeyStaysInTheEditorAndATabIsTyped)
{
    // Behind the editor, as in the main window: keys that are commands there, and another
    // component that a Tab could hand the focus to.
    struct KeysBehind : juce::KeyListener
    {
        // Returns true for every key, so any key that reaches the host is both recorded and
        // consumed here.
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override
        {
            heard.add (key.getTextDescription());
            return true;
        }

        juce::StringArray heard;
    } behind;

    juce::TextEditor sibling;
    host.addAndMakeVisible (sibling);
    // A focusable editor below the tested one, where a Tab could move the focus if the editor let
    // it go.
    sibling.setBounds (0, 460, 200, 30);
    host.addKeyListener (&behind);
    show();
    ASSERT_TRUE (window->focus (editor));

    const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);
    const juce::KeyPress keys[] = {
        juce::KeyPress ('a', {}, 'a'),
        juce::KeyPress (juce::KeyPress::tabKey, {}, '\t'),
        juce::KeyPress ('b', {}, 'b'),
        juce::KeyPress (juce::KeyPress::spaceKey, ctrl, 0),   // Ctrl and a letter or Space carry no text
        juce::KeyPress ('n', ctrl, 0x0e),
        juce::KeyPress ('s', ctrl, 0x13),
        juce::KeyPress (juce::KeyPress::deleteKey),            // at the end: nothing to delete
        juce::KeyPress (juce::KeyPress::downKey),              // on the last line: nowhere to go
        juce::KeyPress (juce::KeyPress::F5Key),
        juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0),   // as the display sends it
        juce::KeyPress ('c', {}, 'c'),
    };

    for (auto& key : keys)
    {
        SCOPED_TRACE (key.getTextDescription());
        // pressKey returns whether some component took the key.
        EXPECT_TRUE (pressKey (key)) << "the editor left the key to others";
        EXPECT_TRUE (editor.hasKeyboardFocus (false)) << "the focus left the editor";
    }

    // Only a, the Tab, b and c add text. The Ctrl combinations, Delete at the end, Down on the
    // last line, F5 and Shift+Tab add nothing.
    EXPECT_EQ (editor.getText(), "a\tbc");
    EXPECT_TRUE (behind.heard.isEmpty()) << behind.heard.joinIntoString (", ").toStdString();

    // A key the owner names goes on, when the text has no use for it; the others still stay.
    editor.setKeysPassedOn ({ juce::KeyPress ('s', ctrl, 0) });
    pressKey (juce::KeyPress ('s', ctrl, 0x13));
    pressKey (juce::KeyPress ('n', ctrl, 0x0e));
    EXPECT_EQ (behind.heard, juce::StringArray (juce::KeyPress ('s', ctrl, 0).getTextDescription()));
    EXPECT_TRUE (editor.hasKeyboardFocus (false));
    EXPECT_EQ (editor.getText(), "a\tbc");
    // The listener is a local object that goes out of scope before the fixture's host does, so it
    // is removed from the host first.
    host.removeKeyListener (&behind);
}
