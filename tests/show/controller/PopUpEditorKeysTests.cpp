// Keys typed into the pop-up editors of the long cue texts, delivered through the window as the
// display delivers them: every key that is a command of the main view (Space, Delete, the
// arrows, Home, Ctrl+N/O) stays in the editor, and a Tab neither moves the focus out of it nor
// loses what is typed after it. (Ctrl+S saves from an editor too, with what was typed: the
// project commands' tests hold that.)

#include <gtest/gtest.h>

#include "show/core/Commands.h"
#include "show/core/ProjectFile.h"
#include "tests/support/controller/ControllerFixture.h"
#include "tests/support/core/EventTestHelpers.h"
#include "tests/support/DesktopInput.h"
#include "tests/support/FileChooserDriver.h"

using namespace velmora::test;

namespace
{
    constexpr int annotationColumn = 5, prompterColumn = 6, cameraColumn = 7;

    /** A key as the display delivers it: Ctrl with a letter or Space carries a control
        character (or none) as its text, and so does Shift+Tab: no editor types them.
    */
    struct KeyCase
    {
        const char* name;
        juce::KeyPress key;
        const char* textAfter;   // "abc", the key, "def"
    };

    const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);
    const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);

    const KeyCase keyCases[] = {
        { "Tab",        juce::KeyPress (juce::KeyPress::tabKey, {}, '\t'),       "abc\tdef" },
        { "Shift+Tab",  juce::KeyPress (juce::KeyPress::tabKey, shift, 0),       "abcdef" },
        { "Space",      juce::KeyPress (juce::KeyPress::spaceKey, {}, ' '),      "abc def" },
        { "Shift+Space", juce::KeyPress (juce::KeyPress::spaceKey, shift, ' '),  "abc def" },
        { "Ctrl+Space", juce::KeyPress (juce::KeyPress::spaceKey, ctrl, 0),      "abcdef" },
        { "Delete",     juce::KeyPress (juce::KeyPress::deleteKey),              "abcdef" },
        { "Return",     juce::KeyPress (juce::KeyPress::returnKey, {}, '\r'),    "abc\ndef" },
        { "Home",       juce::KeyPress (juce::KeyPress::homeKey),                "defabc" },
        { "Shift+Home", juce::KeyPress (juce::KeyPress::homeKey, shift, 0),      "def" },
        { "Up",         juce::KeyPress (juce::KeyPress::upKey),                  "defabc" },
        { "Down",       juce::KeyPress (juce::KeyPress::downKey),                "abcdef" },
        { "Left",       juce::KeyPress (juce::KeyPress::leftKey),                "abdefc" },
        { "Right",      juce::KeyPress (juce::KeyPress::rightKey),               "abcdef" },
        { "Ctrl+N",     juce::KeyPress ('n', ctrl, 0x0e),                        "abcdef" },
        { "Ctrl+O",     juce::KeyPress ('o', ctrl, 0x0f),                        "abcdef" },
    };

    void typeText (const juce::String& text)
    {
        for (auto character : text)
            pressKey (juce::KeyPress ((int) character, {}, character));
    }
}

/** A saved project of three events, the middle one current with the clock at its start, on
    screen in a window of its own: every command of the main view would change something seen.
*/
class PopUpEditorKeys : public ControllerTest
{
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        createController();
        probe->useFrameworkFileChooser();
        window = std::make_unique<DesktopWindow> (*controller, juce::Point<int>());
        ASSERT_TRUE (window->isShowing());

        ASSERT_TRUE (ProjectFile::writeFile (project, makeEvents ({ 10, 20, 30 })).wasOk());
        savedText = project.loadFileAsString();
        reopen();
    }

    void TearDown() override
    {
        if (auto* chooser = findShownFileChooser())
            chooser->exitModalState (0);

        window = nullptr;
        ControllerTest::TearDown();
    }

    /** The project as saved, the second event current: the state every case starts from. */
    void reopen()
    {
        if (auto* chooser = findShownFileChooser())
            chooser->exitModalState (0);

        if (probe->dialogWindow()->isVisible())
            probe->dialogWindow()->close();

        controller->openProjectFile (project);
        ASSERT_EQ (probe->currentProjectFile(), project.getFullPathName());
        probe->eventTable()->selectRow (1);
        ASSERT_EQ (probe->currentEventIndex(), 1);
        ASSERT_EQ (probe->elapsedSeconds(), 10);
        startEvents = probe->events();
    }

    /** Opens the column's editor for the second event by a click on its button, as the operator
        does, and empties it with the editor's own keys.
    */
    ::testing::AssertionResult openEmptied (int column, VelmoraTextEditor& editor)
    {
        if (! clickEditButton (column, 1))
            return ::testing::AssertionFailure() << "no button in column " << column;

        if (! runUntil ([&] { return editor.isVisible() && editor.hasKeyboardFocus (true); }, 3000))
            return ::testing::AssertionFailure() << "the editor did not open with the focus";

        pressKey (juce::KeyPress ('a', ctrl, 0x01));
        pressKey (juce::KeyPress (juce::KeyPress::backspaceKey));

        if (editor.getText().isNotEmpty())
            return ::testing::AssertionFailure() << "the editor kept \"" << editor.getText() << "\"";

        return ::testing::AssertionSuccess();
    }

    /** A click on the button of a long-text cell, as the operator makes it; false without one. */
    bool clickEditButton (int column, int row)
    {
        auto* button = probe->eventTable()->getTable().getCellComponent (column, row);

        if (button == nullptr)
            return false;

        waitPastDoubleClickTime();
        click (*controller, controller->getLocalPoint (button, button->getLocalBounds().getCentre()));
        return true;
    }

    /** Nothing the main view's commands change has changed. */
    void expectShowUntouched()
    {
        EXPECT_FALSE (probe->clockRunning()) << "the show started";
        EXPECT_EQ (probe->currentEventIndex(), 1) << "another event became current";
        EXPECT_EQ (probe->elapsedSeconds(), 10) << "the clock moved";
        expectSameEvents (probe->events(), startEvents);
        EXPECT_FALSE (probe->dialogWindow()->isVisible()) << "a question came: " << probe->dialogWindow()->getTitle();
        EXPECT_EQ (findShownFileChooser(), nullptr) << "a chooser opened";
        EXPECT_EQ (probe->currentProjectFile(), project.getFullPathName());
        EXPECT_EQ (project.loadFileAsString(), savedText) << "the project was saved";
    }

    TempFolder temp;
    const juce::File project = temp["keys.VLMprj"];
    juce::String savedText;
    EventList startEvents;
    std::unique_ptr<DesktopWindow> window;
};

/** One of the three editors: the column of its button and the event's text it edits. */
struct EditorCase
{
    const char* name;
    int column;
    juce::String TimelineEvent::* field;
};

void PrintTo (const EditorCase& c, std::ostream* os) { *os << c.name; }

class PopUpEditorKeysInEachEditor : public PopUpEditorKeys,
                                    public ::testing::WithParamInterface<EditorCase>
{
protected:
    VelmoraTextEditor* editor() const
    {
        switch (GetParam().column)
        {
            case annotationColumn: return probe->annotationEditor();
            case prompterColumn:   return probe->prompterEditor();
            default:               return probe->cameraTextEditor();
        }
    }
};

TEST_P (PopUpEditorKeysInEachEditor, NoKeyTypedIntoItReachesTheShowAndNothingAfterItIsLost)
{
    auto* e = editor();
    ASSERT_NE (e, nullptr);

    for (auto& k : keyCases)
    {
        SCOPED_TRACE (k.name);
        ASSERT_TRUE (openEmptied (GetParam().column, *e));

        typeText ("abc");
        pressKey (k.key);
        typeText ("def");

        EXPECT_TRUE (e->isVisible());
        EXPECT_TRUE (e->hasKeyboardFocus (true)) << "the focus left the editor";
        EXPECT_EQ (e->getText(), k.textAfter);
        expectShowUntouched();

        // Escape stores what was typed, the Tab with it, in the event the editor was opened for.
        pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
        EXPECT_TRUE (runUntil ([&] { return ! e->isVisible(); }));
        EXPECT_EQ (probe->events()[1].*GetParam().field, k.textAfter);

        reopen();
    }
}

INSTANTIATE_TEST_SUITE_P (Editors, PopUpEditorKeysInEachEditor,
                          ::testing::Values (EditorCase { "Annotation", annotationColumn, &TimelineEvent::Annotation },
                                             EditorCase { "Prompter", prompterColumn, &TimelineEvent::Prompter },
                                             EditorCase { "Camera", cameraColumn, &TimelineEvent::CameraText }),
                          [] (const ::testing::TestParamInfo<EditorCase>& row) { return std::string (row.param.name); });

TEST_F (PopUpEditorKeys, ATabTypedIntoAnEditorIsSavedAndReadBack)
{
    auto* editor = probe->prompterEditor();
    ASSERT_TRUE (openEmptied (prompterColumn, *editor));

    typeText ("Bow");
    pressKey (juce::KeyPress (juce::KeyPress::tabKey, {}, '\t'));
    typeText ("exit");
    pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (runUntil ([&] { return ! editor->isVisible(); }));

    controller->handleCommand (Commands::saveProject);

    EXPECT_TRUE (project.loadFileAsString().contains ("Prompter=\"Bow&#9;exit\"")) << project.loadFileAsString();
    const auto readBack = ProjectFile::parse (project.loadFileAsString());
    ASSERT_TRUE (readBack.has_value());
    EXPECT_EQ ((*readBack)[1].Prompter, "Bow\texit");
}

TEST_F (PopUpEditorKeys, KeysReadTogetherWithTheClickThatOpensAnEditorAreKept)
{
    // The editor last held another event's text.
    auto events = makeEvents ({ 10, 20, 30 });
    events[0].Prompter = "Old words";
    ASSERT_TRUE (ProjectFile::writeFile (project, events).wasOk());
    savedText = project.loadFileAsString();
    reopen();

    auto* editor = probe->prompterEditor();
    ASSERT_TRUE (clickEditButton (prompterColumn, 0));
    ASSERT_TRUE (runUntil ([&] { return editor->getText() == "Old words" && editor->hasKeyboardFocus (true); }));
    pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (runUntil ([&] { return ! editor->isVisible(); }));

    // The keys come with the click, before the program runs anything else: a loaded machine
    // reads them in one go.
    ASSERT_TRUE (clickEditButton (prompterColumn, 1));
    typeText ("New");
    ASSERT_TRUE (handlePostedMessages());

    EXPECT_EQ (editor->getText(), "New");
    pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (runUntil ([&] { return ! editor->isVisible(); }));
    EXPECT_EQ (probe->events()[1].Prompter, "New");
    EXPECT_EQ (probe->events()[0].Prompter, "Old words");
}
