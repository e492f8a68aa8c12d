/*
 * Drives the controller's cue table with real mouse and key input in a desktop window. It covers
 * cell texts, in-place edits and how they spread over selected rows, the pop-up long-text editors
 * and which event they write into, the reload that renumbers events and rebuilds the time line,
 * and the media cells with their chooser, preview and information box. CueTable creates and shows
 * the controller, then loads the events as an unmodified project. Its helpers fetch a cell
 * component by column and row and cast it, giving null when the row has no component or it is of
 * another kind. CueTableMedia adds generated tone files and feeds the audio itself.
 */
#include <gtest/gtest.h>

#include "show/core/SettingsKeys.h"
#include "show/core/Commands.h"
#include "tests/show/media/MediaFixtures.h"
#include "tests/support/controller/ControllerFixture.h"
#include "tests/support/DesktopInput.h"
#include "tests/support/FileChooserDriver.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/core/StallGate.h"
#include "tests/support/net/WebSocketRecorder.h"
#include "ui/editors/OrvFileNameComponent.h"

using velmora::test::runUntil;

namespace
{
    // Column 1 is painted, 2 to 4 hold editable labels, 5 to 7 hold long-text buttons, and 8 holds
    // the media file-name field.
    constexpr int eventColumn = 1, durationColumn = 2, cueColumn = 3, descriptionColumn = 4;
    constexpr int annotationColumn = 5, prompterColumn = 6, cameraColumn = 7, mediaColumn = 8;

    /** The controller on screen at the desktop's corner, its cue table driven by real input. */
    class CueTable : public ControllerTest
    {
    protected:
        void start (std::initializer_list<int> durations, std::map<juce::String, juce::String> settings = {})
        {
            createController (std::move (settings));
            show();
            setEvents (makeEvents (durations));
        }

        void show()
        {
            window = std::make_unique<velmora::test::DesktopWindow> (*controller, juce::Point<int>());
        }

        void setEvents (const EventList& events)
        {
            // Clearing the modified flag afterwards lets tests see that an edit marks the project.
            probe->setEvents (events);
            probe->setProjectModified (false);
        }

        void TearDown() override
        {
            window = nullptr;
            ControllerTest::TearDown();
        }

        OrvTableList& table() { return *probe->eventTable(); }

        // Null when the row's cell has not been built, for example when it is scrolled out of
        // view.
        juce::Component* cell (int column, int row)
        {
            return table().getTable().getCellComponent (column, row);
        }

        OrvTableList::EditableTextCustomComponent* label (int column, int row)
        {
            return dynamic_cast<OrvTableList::EditableTextCustomComponent*> (cell (column, row));
        }

        SquareButton* button (int column, int row) { return dynamic_cast<SquareButton*> (cell (column, row)); }
        OrvFileNameComponent* media (int row) { return dynamic_cast<OrvFileNameComponent*> (cell (mediaColumn, row)); }

        /** A click in the middle of a component inside the controller, as the user makes it. */
        void clickOn (juce::Component& target, juce::ModifierKeys buttonAndKeys = juce::ModifierKeys::leftButtonModifier)
        {
            // Waiting past the double-click time stops two clicks in a row from merging into a
            // double click. The point is converted into the controller's coordinates, so the click
            // reaches the target through hit-testing as real input does.
            velmora::test::waitPastDoubleClickTime();
            velmora::test::click (*controller, controller->getLocalPoint (&target, target.getLocalBounds().getCentre()),
                                  buttonAndKeys);
        }

        static void typeInto (juce::Component& target, const juce::String& text)
        {
            // One key press per character, sent to the target component.
            for (auto character : text)
                velmora::test::pressKey (target, juce::KeyPress ((int) character, {}, character));
        }

        /** Edits a cell in place: the editor a double click opens, the text typed, Return. */
        void editInPlace (int column, int row, const juce::String& text)
        {
            auto* cellLabel = label (column, row);
            ASSERT_NE (cellLabel, nullptr);
            // Opens the editor directly instead of by a double click. selectAll makes the typed
            // text replace the old one.
            cellLabel->showEditor();
            auto* editor = cellLabel->getCurrentTextEditor();
            ASSERT_NE (editor, nullptr);
            editor->selectAll();
            typeInto (*editor, text);
            velmora::test::pressKey (*editor, juce::KeyPress (juce::KeyPress::returnKey));
            // Waiting until editing has ended means the commit has been handled before the test
            // reads the events.
            ASSERT_TRUE (runUntil ([cellLabel] { return ! cellLabel->isBeingEdited(); }, 3000));
        }

        juce::StringArray cueNames()
        {
            juce::StringArray names;

            for (auto& e : probe->events())
                names.add (e.CueName);

            return names;
        }

        std::unique_ptr<velmora::test::DesktopWindow> window;
    };

    // Gives "Cue=Annotation" pairs joined by "|", so one string shows which event holds which
    // text.
    juce::String annotations (const EventList& events)
    {
        juce::StringArray texts;

        for (auto& e : events)
            texts.add (e.CueName + "=" + e.Annotation);

        return texts.joinIntoString ("|");
    }
}

//==============================================================================
TEST_F (CueTable, CellsShowTheEventsTexts)
{
    createController();
    show();

    // 75 s shows as "00:01:15" and 3723 s as "01:02:03" (1 h, 2 min, 3 s).
    auto events = makeEvents ({ 75, 3723 });
    events[1].Description = "House lights";
    events[1].Annotation = "Smile";
    setEvents (events);

    // Cells are built on a later message, so the test waits for the last needed one.
    ASSERT_TRUE (runUntil ([this] { return label (cueColumn, 1) != nullptr; }));

    struct Case { int column; int row; const char* text; };
    const Case cases[] = {
        { durationColumn, 0, "00:01:15" },
        { cueColumn, 0, "Cue 1" },
        { descriptionColumn, 0, "" },
        { durationColumn, 1, "01:02:03" },
        { cueColumn, 1, "Cue 2" },
        { descriptionColumn, 1, "House lights" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.column) + "/" + juce::String (c.row));
        ASSERT_NE (label (c.column, c.row), nullptr);
        EXPECT_EQ (label (c.column, c.row)->getText(), c.text);
    }

    // The number column is painted, the long texts are buttons, the media a file-name field; each
    // made cell carries its row as its ID.
    EXPECT_EQ (label (eventColumn, 0), nullptr);
    EXPECT_EQ (button (eventColumn, 0), nullptr);
    // The number column has no component; its text is the 1-based number, "2" for row 1.
    EXPECT_EQ (table().onCellText (eventColumn, 1), "2");

    for (int column : { annotationColumn, prompterColumn, cameraColumn })
    {
        ASSERT_NE (button (column, 1), nullptr);
        EXPECT_EQ (button (column, 1)->getComponentID(), "1");
        EXPECT_EQ (button (column, 0)->getMode(), 1);
    }

    // Row 1 has an annotation ("Smile"), so its button reads EDIT. Row 0 and row 1's empty
    // prompter read "+".
    EXPECT_EQ (button (annotationColumn, 1)->getOffText(), "EDIT");
    EXPECT_EQ (button (annotationColumn, 1)->getOnText(), "EDIT");
    EXPECT_EQ (button (annotationColumn, 0)->getOffText(), "+");
    EXPECT_EQ (button (prompterColumn, 1)->getOffText(), "+");
    ASSERT_NE (media (1), nullptr);
    EXPECT_EQ (media (1)->getComponentID(), "1");
    EXPECT_EQ (media (1)->getFileNameLabel().getText(), "Choose a media file");

    // On screen the number is drawn in white on the rows' shades.
    const auto image = velmora::test::snapshot (*probe->eventTable());
    const auto numberCell = table().getTable().getCellPosition (eventColumn, 1, true);
    // More than 5 pixels within 60 of white inside the number cell count as the number being
    // drawn.
    EXPECT_GT (velmora::test::countPixels (image, numberCell, juce::Colours::white, 60), 5);
}

TEST_F (CueTable, TypedDurationsAreReadAsTimeAndShownBack)
{
    start ({ 10 });

    struct Case { const char* typed; int seconds; const char* shown; };
    // "1:30" is minutes and seconds, giving 90. "45" is plain seconds. "2.05" takes the dot as a
    // separator, giving 125. "soon" cannot be read and becomes 1 s.
    const Case cases[] = {
        { "1:30", 90, "00:01:30" },
        { "45", 45, "00:00:45" },
        { "01:02:03", 3723, "01:02:03" },
        { "2.05", 125, "00:02:05" },
        { "soon", 1, "00:00:01" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        editInPlace (durationColumn, 0, c.typed);
        EXPECT_EQ (probe->events()[0].DurationSeconds, c.seconds);
        // With a single event, the total equals that event's duration.
        EXPECT_EQ (probe->totalSeconds(), c.seconds);
        // The label is rebuilt after the commit, so its text is polled.
        ASSERT_TRUE (runUntil ([&] { return label (durationColumn, 0) != nullptr
                                            && label (durationColumn, 0)->getText() == c.shown; }, 2000));
    }

    EXPECT_TRUE (probe->projectModified());
}

TEST_F (CueTable, AnEditOfASelectedRowGoesIntoEverySelectedRow)
{
    start ({ 10, 20, 30, 40, 50 });

    // Click row 1, then Ctrl-click row 3. The current event follows the last click.
    clickOn (*label (descriptionColumn, 1));
    clickOn (*label (descriptionColumn, 3), juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    ASSERT_EQ (table().getTable().getNumSelectedRows(), 2);
    ASSERT_EQ (probe->currentEventIndex(), 3);
    controller->jumpToTime (75);   // 15 s into event 4

    // Row 3 is one of the selected rows, so the edit also goes into row 1: "Cue 1,X,Cue 3,X,Cue
    // 5".
    editInPlace (cueColumn, 3, "X");

    EXPECT_EQ (cueNames().joinIntoString (","), "Cue 1,X,Cue 3,X,Cue 5");

    // A text edit changes no timing: the show stays where it stood, the selection too.
    EXPECT_EQ (probe->currentEventIndex(), 3);
    EXPECT_EQ (table().getTable().getNumSelectedRows(), 2);
    EXPECT_EQ (probe->elapsedSeconds(), 75);
    EXPECT_TRUE (probe->projectModified());
}

TEST_F (CueTable, AnEditOfAnUnselectedRowGoesIntoThatRowAlone)
{
    start ({ 10, 20, 30, 40 });

    clickOn (*label (descriptionColumn, 1));
    clickOn (*label (descriptionColumn, 3), juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    ASSERT_EQ (table().getTable().getNumSelectedRows(), 2);

    // Row 0 is not selected, so only row 0 changes. The same holds for the duration typed into row
    // 2.
    editInPlace (cueColumn, 0, "Only here");
    editInPlace (durationColumn, 2, "5");

    EXPECT_EQ (cueNames().joinIntoString (","), "Only here,Cue 2,Cue 3,Cue 4");
    EXPECT_EQ (probe->events()[2].DurationSeconds, 5);
    EXPECT_EQ (probe->events()[1].DurationSeconds, 20);
    EXPECT_EQ (probe->events()[3].DurationSeconds, 40);
}

TEST_F (CueTable, TextTypedWhileTheShowMovesOnLandsWhereItWasTyped)
{
    start ({ 2, 10 });
    // The test clock only moves when the test advances it, so the event change happens exactly
    // here.
    probe->useTestClock();
    controller->handleCommand (Commands::play);
    ASSERT_EQ (probe->currentEventIndex(), 0);

    auto* cueLabel = label (cueColumn, 0);
    ASSERT_NE (cueLabel, nullptr);
    cueLabel->showEditor();
    auto* editor = cueLabel->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->selectAll();
    typeInto (*editor, "Typed");

    // The show reaches the second event while the operator types: its row becomes the selection.
    probe->advanceAndTick (1000.0);
    probe->advanceAndTick (1000.0);
    ASSERT_EQ (probe->currentEventIndex(), 1);
    ASSERT_TRUE (table().getTable().isRowSelected (1));
    ASSERT_FALSE (table().getTable().isRowSelected (0));
    // The editor stays open even though its row is no longer selected.
    ASSERT_TRUE (cueLabel->isBeingEdited());

    velmora::test::pressKey (*editor, juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (runUntil ([cueLabel] { return ! cueLabel->isBeingEdited(); }, 3000));

    // The text lands in row 0, where it was typed, not in the newly selected row 1; the clock
    // keeps running.
    EXPECT_EQ (cueNames().joinIntoString (","), "Typed,Cue 2");
    EXPECT_EQ (probe->currentEventIndex(), 1);
    EXPECT_TRUE (probe->clockRunning());
}

TEST_F (CueTable, AnEditFarFromTheShowStaysOpenWhenTheShowMovesOn)
{
    createController();
    show();
    // 60 events of 10 s each, so row 50 lies far below the running event.
    setEvents (velmora::test::makeEvents (std::vector<int> (60, 10), std::vector<juce::int32> (60, 1)));
    probe->useTestClock();
    controller->handleCommand (Commands::play);

    // The operator scrolls far below the running event and types into a cue name there.
    table().getTable().scrollToEnsureRowIsOnscreen (50);
    ASSERT_TRUE (runUntil ([&] { return label (cueColumn, 50) != nullptr; }, 2000));
    auto* cueLabel = label (cueColumn, 50);
    ASSERT_NE (cueLabel, nullptr);
    cueLabel->showEditor();
    auto* editor = cueLabel->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    // Focus is grabbed again on each poll until it holds.
    ASSERT_TRUE (runUntil ([editor] { editor->grabKeyboardFocus(); return editor->hasKeyboardFocus (true); }, 3000));
    editor->selectAll();
    typeInto (*editor, "Intro");

    // The show reaches its second event: selected, but the view stays at the edit, which stays
    // open with the keyboard (so the next keys are text, never transport commands).
    probe->advanceAndTick (10000.0);
    ASSERT_EQ (probe->currentEventIndex(), 1);
    EXPECT_TRUE (runUntil ([&] { return table().getTable().isRowSelected (1); }, 2000));
    velmora::test::pumpFor (100);   // time for the view to move or the edit to close, which must not come
    ASSERT_TRUE (cueLabel->isBeingEdited());
    // The same label object means the cell was not rebuilt under the open edit.
    EXPECT_EQ (label (cueColumn, 50), cueLabel);
    EXPECT_TRUE (editor->hasKeyboardFocus (true));
    EXPECT_EQ (probe->events()[50].CueName, "Cue 1");   // nothing half-typed is stored

    typeInto (*editor, " music");
    velmora::test::pressKey (*editor, juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (runUntil ([cueLabel] { return ! cueLabel->isBeingEdited(); }, 3000));
    EXPECT_EQ (probe->events()[50].CueName, "Intro music");
    EXPECT_TRUE (probe->clockRunning());
    EXPECT_EQ (probe->events().size(), 60u);

    // With the edit done, the next event's row is scrolled into view again.
    probe->advanceAndTick (10000.0);
    ASSERT_EQ (probe->currentEventIndex(), 2);
    EXPECT_NE (table().getTable().getCellComponent (annotationColumn, 2), nullptr);
}

TEST_F (CueTable, SelectingARowMovesTheClockToItsEventsStart)
{
    start ({ 10, 20, 30 });

    // Row 2 starts at 10 + 20 = 30 s, and its countdown shows its own 30 s.
    clickOn (*label (cueColumn, 2));
    EXPECT_EQ (probe->currentEventIndex(), 2);
    EXPECT_EQ (probe->elapsedSeconds(), 30);
    EXPECT_EQ (probe->runningTimeLabel()->getText(), "00:00:30");
    EXPECT_EQ (probe->countdownLabel()->getText(), "00:00:30");

    // Row 0 starts at 0 and counts down from its 10 s.
    clickOn (*label (descriptionColumn, 0));
    EXPECT_EQ (probe->currentEventIndex(), 0);
    EXPECT_EQ (probe->elapsedSeconds(), 0);
    EXPECT_EQ (probe->countdownLabel()->getText(), "00:00:10");
}

//==============================================================================
TEST_F (CueTable, ReloadNumbersTheEventsAndRebuildsTheTimeLine)
{
    // The web remote lets the recorder see the "ReloadList" message that a reload sends.
    const auto port = createControllerWithWebRemote();
    show();
    velmora::test::WebSocketRecorder browser ((unsigned int) port);
    ASSERT_TRUE (browser.isOpen());

    auto* timeLine = probe->timeLine();
    ASSERT_NE (timeLine, nullptr);
    timeLine->measuresMode = true;     // a choice made on the time line

    // Durations 10, 0 and 20, all with Number 99. Loading renumbers them 1, 2, 3 for a total of 30
    // s.
    auto events = makeEvents ({ 10, 0, 20 });

    for (auto& e : events)
        e.Number = 99;

    setEvents (events);

    std::vector<int> numbers;

    for (auto& e : probe->events())
        numbers.push_back (e.Number);

    EXPECT_EQ (numbers, (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ (probe->totalSeconds(), 30);
    EXPECT_FLOAT_EQ (timeLine->getScale().totalLength, 30.0f);
    // Loading the list resets the time line's measures mode.
    EXPECT_FALSE (timeLine->measuresMode);

    // The 0-second event shares its marker with the next one.
    const auto& markers = timeLine->getMarkers();
    // Event 0 starts at 0; events 1 and 2 both start at 10, so there are two markers.
    ASSERT_EQ (markers.size(), 2);
    EXPECT_FLOAT_EQ (markers.getTime (0), 0.0f);
    EXPECT_FLOAT_EQ (markers.getTime (1), 10.0f);

    EXPECT_TRUE (browser.waitFor ("ReloadList"));

    // A reload takes the selection through "none": the clock goes to 0, the first row current.
    clickOn (*label (cueColumn, 2));
    ASSERT_EQ (probe->elapsedSeconds(), 10);
    probe->setProjectModified (false);
    controller->reloadList();
    EXPECT_EQ (probe->currentEventIndex(), 0);
    EXPECT_EQ (probe->elapsedSeconds(), 0);
    EXPECT_TRUE (table().getTable().isRowSelected (0));
    EXPECT_EQ (table().getTable().getNumSelectedRows(), 1);
    EXPECT_TRUE (probe->projectModified());

    // An empty list is two minutes without markers.
    setEvents ({});
    EXPECT_EQ (markers.size(), 0);
    EXPECT_FLOAT_EQ (timeLine->getScale().totalLength, 120.0f);
    EXPECT_EQ (table().getTable().getNumRows(), 0);
    EXPECT_EQ (probe->totalSeconds(), 0);
}

//==============================================================================
TEST_F (CueTable, EachLongTextButtonOpensItsEditorAndCloseStoresTheText)
{
    start ({ 10, 20 });

    // field points at the event member that each editor writes, so one loop checks all three.
    struct Case { int column; VelmoraTextEditor* editor; juce::uint32 background; juce::String TimelineEvent::* field; };
    const Case cases[] = {
        { annotationColumn, probe->annotationEditor(), 0xFF000000, &TimelineEvent::Annotation },
        { prompterColumn, probe->prompterEditor(), 0xFF1A1A20, &TimelineEvent::Prompter },
        { cameraColumn, probe->cameraTextEditor(), 0xFF201A1A, &TimelineEvent::CameraText },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.column);
        ASSERT_NE (c.editor, nullptr);
        EXPECT_EQ (c.editor->getParentComponent(), probe->pluginUI());
        EXPECT_FALSE (c.editor->isVisible());
        // Each editor has its own fixed background colour.
        EXPECT_EQ (c.editor->findColour (juce::TextEditor::backgroundColourId), juce::Colour (c.background));

        ASSERT_NE (button (c.column, 1), nullptr);
        EXPECT_EQ (button (c.column, 1)->getOffText(), "+");
        clickOn (*button (c.column, 1));

        ASSERT_TRUE (c.editor->isVisible());
        // Each editor opens at the same fixed bounds.
        EXPECT_EQ (c.editor->getBounds(), juce::Rectangle<int> (360, 200, 720, 400));
        EXPECT_TRUE (runUntil ([&] { return c.editor->hasKeyboardFocus (true); }, 2000));
        // Being the last child means the editor is in front of the other children.
        EXPECT_EQ (probe->pluginUI()->getIndexOfChildComponent (c.editor), probe->pluginUI()->getNumChildComponents() - 1);

        typeInto (*c.editor, "Text " + juce::String (c.column));
        clickOn (c.editor->getCloseButton());

        EXPECT_FALSE (c.editor->isVisible());
        EXPECT_EQ (probe->events()[1].*c.field, "Text " + juce::String (c.column));
        EXPECT_EQ (probe->events()[0].*c.field, "");
        // The cell is rebuilt after the text is stored, so the EDIT label is polled.
        ASSERT_TRUE (runUntil ([&] { return button (c.column, 1)->getOffText() == "EDIT"; }, 2000));
        EXPECT_EQ (button (c.column, 0)->getOffText(), "+");
    }

    // Typing marked the project; the commits sent nothing and reloaded nothing.
    EXPECT_TRUE (probe->projectModified());
    EXPECT_EQ (probe->events()[0].Annotation, "");
}

TEST_F (CueTable, EscapeStoresTheTextAsCloseDoes)
{
    start ({ 10, 20 });
    auto* editor = probe->prompterEditor();

    clickOn (*button (prompterColumn, 0));
    ASSERT_TRUE (editor->isVisible());
    typeInto (*editor, "Line one");
    // Return puts a line break into the text instead of closing the editor.
    velmora::test::pressKey (*editor, juce::KeyPress (juce::KeyPress::returnKey));
    typeInto (*editor, "two");
    // Escape closes the editor and stores its text, as Close does.
    velmora::test::pressKey (*editor, juce::KeyPress (juce::KeyPress::escapeKey));

    ASSERT_TRUE (runUntil ([editor] { return ! editor->isVisible(); }, 2000));
    EXPECT_EQ (probe->events()[0].Prompter, "Line one\ntwo");
    EXPECT_EQ (probe->events()[1].Prompter, "");
}

TEST_F (CueTable, ReadingANoteMarksNothingOnlyAChangedTextDoes)
{
    auto events = makeEvents ({ 10, 20 });
    events[0].Annotation = "Bow";
    createController();
    show();
    setEvents (events);
    probe->setProjectModified (false);
    auto* editor = probe->annotationEditor();

    // Opened on one note, then on another, and closed: read, not changed.
    controller->editAnnotationCell (0);
    // The status label shows which note is loaded: "Bow" has 3 characters.
    ASSERT_TRUE (runUntil ([editor] { return editor->getStatusLabel().getText() == "Text length: 3 Characters."; }, 2000));
    controller->editAnnotationCell (1);
    ASSERT_TRUE (runUntil ([editor] { return editor->getStatusLabel().getText() == "Text is empty."; }, 2000));
    controller->editAnnotationCell (0);
    ASSERT_TRUE (runUntil ([editor] { return editor->getStatusLabel().getText() == "Text length: 3 Characters."; }, 2000));
    // A commit after only reading leaves the project unmodified and the texts unchanged.
    controller->commitAnnotationEdit();
    velmora::test::pumpFor (200);
    EXPECT_FALSE (probe->projectModified());
    EXPECT_EQ (probe->events()[0].Annotation, "Bow");
    EXPECT_EQ (probe->events()[1].Annotation, "");

    // Typing marks it.
    controller->editAnnotationCell (0);
    editor->moveCaretToEnd();
    // Inserting one character is enough to mark the project modified.
    editor->insertTextAtCaret ("!");
    EXPECT_TRUE (runUntil ([this] { return probe->projectModified(); }, 2000));
    controller->commitAnnotationEdit();
    EXPECT_EQ (probe->events()[0].Annotation, "Bow!");
}

TEST_F (CueTable, APopUpEditFollowsItsEventThroughInsertsAndMoves)
{
    createController();
    show();

    // Every ID the same, as project files may have them.
    auto events = makeEvents ({ 10, 10, 10 });

    // With every ID equal, an ID alone cannot tell the events apart; the editor must still write
    // into the event it opened on.
    for (auto& e : events)
        e.ID = 5;

    setEvents (events);
    auto* editor = probe->annotationEditor();

    // Opened on "Cue 2"; a row is inserted above it meanwhile.
    table().selectRow (0);
    clickOn (*button (annotationColumn, 1));
    typeInto (*editor, "for two");
    ASSERT_EQ (probe->currentEventIndex(), 0);
    controller->handleCommand (Commands::insert);
    ASSERT_EQ (probe->events()[2].CueName, "Cue 2");
    clickOn (editor->getCloseButton());
    EXPECT_EQ (annotations (probe->events()), "Type the Cue text=|Cue 1=|Cue 2=for two|Cue 3=");

    // Opened on "Cue 3"; it is moved up meanwhile.
    controller->editAnnotationCell (3);
    typeInto (*editor, "for three");
    table().selectRow (3);
    controller->handleCommand (Commands::moveUp);
    ASSERT_EQ (probe->events()[2].CueName, "Cue 3");
    velmora::test::pressKey (*editor, juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (runUntil ([editor] { return ! editor->isVisible(); }, 2000));
    EXPECT_EQ (annotations (probe->events()), "Type the Cue text=|Cue 1=|Cue 3=for three|Cue 2=for two");
}

TEST_F (CueTable, APopUpEditWhoseEventIsGoneDropsItsText)
{
    createController();
    show();
    setEvents (makeEvents ({ 10, 10, 10 }));
    auto* editor = probe->cameraTextEditor();

    // Its event deleted while the editor is open: the row now holds the next event.
    controller->editCameraTextCell (1);
    typeInto (*editor, "lost");
    table().selectRow (1);
    controller->handleCommand (Commands::deleteSelected);
    ASSERT_EQ (probe->events().size(), 2u);
    clickOn (editor->getCloseButton());
    EXPECT_FALSE (editor->isVisible());

    for (auto& e : probe->events())
        EXPECT_EQ (e.CameraText, "") << e.CueName;

    // The whole list replaced by one with the same IDs and names (another project loaded).
    controller->editCameraTextCell (0);
    typeInto (*editor, "old project");
    setEvents (makeEvents ({ 10, 10 }));
    controller->commitCameraTextEdit();

    for (auto& e : probe->events())
        EXPECT_EQ (e.CameraText, "") << e.CueName;

    // The last row deleted while its editor is open: nothing is written past the end.
    controller->editCameraTextCell (1);
    typeInto (*editor, "past the end");
    table().selectRow (1);
    controller->handleCommand (Commands::deleteSelected);
    controller->commitCameraTextEdit();
    ASSERT_EQ (probe->events().size(), 1u);
    EXPECT_EQ (probe->events()[0].CameraText, "");
}

TEST_F (CueTable, OpeningTheEditorForAnotherEventKeepsWhatWasTyped)
{
    start ({ 10, 20 });
    auto* editor = probe->annotationEditor();

    controller->editAnnotationCell (0);
    typeInto (*editor, "first");
    // Opening another event's editor commits the first text and shows the second event's empty
    // text.
    controller->editAnnotationCell (1);

    EXPECT_EQ (probe->events()[0].Annotation, "first");
    EXPECT_TRUE (editor->isVisible());
    EXPECT_EQ (editor->getText(), "");

    typeInto (*editor, "second");
    controller->commitAnnotationEdit();
    EXPECT_EQ (annotations (probe->events()), "Cue 1=first|Cue 2=second");

    // Its own row's button again: the typing stays.
    controller->editAnnotationCell (1);
    typeInto (*editor, " and more");
    // Opening the editor again on its own row keeps the typed text instead of reloading the stored
    // one.
    controller->editAnnotationCell (1);
    EXPECT_EQ (editor->getText(), "second and more");
    controller->commitAnnotationEdit();
    EXPECT_EQ (probe->events()[1].Annotation, "second and more");
}

//==============================================================================
class CueTableMedia : public CueTable
{
protected:
    void SetUp() override
    {
        CueTable::SetUp();
        folder = MediaFixtures::makeFolder();
        toneA = MediaFixtures::makeToneWav (folder, "a.wav", 0.5f).getFullPathName();
        toneB = MediaFixtures::makeToneWav (folder, "b.wav", 0.25f).getFullPathName();
    }

    void startWithMedia (const juce::StringArray& files, std::map<juce::String, juce::String> settings = {})
    {
        createController (settings);
        show();

        // The test pulls the audio (there is no sound card here).
        controller->shutdownAudio();
        // Prepared with 512-sample blocks at 44100 Hz so that the test can pull the audio.
        controller->prepareToPlay (512, 44100.0);

        // One 10 s event per file, in the given order.
        auto events = makeEvents (std::vector<int> ((size_t) files.size(), 10));

        for (size_t i = 0; i < events.size(); ++i)
            events[i].MediaFile = files[(int) i];

        setEvents (events);
        // Waits until the last row's media cell exists.
        ASSERT_TRUE (runUntil ([this, n = files.size()] { return media (n - 1) != nullptr; }));
    }

    /** Waits until no load of an event's media waits for the answer about its file. */
    void settleMedia()
    {
        // Previews and colours are read only after every pending file answer has come in.
        ASSERT_TRUE (runUntil ([this] { return ! probe->mediaLoadWaiting(); }));
    }

    juce::File folder;
    juce::String toneA, toneB;
};

TEST_F (CueTableMedia, TheMediaCellShowsTheFileNameInTheColourOfItsState)
{
    startWithMedia ({ toneA, "/no/such/folder/clip.mp4", "", "C:\\Show\\clip.mp4" });

    struct Case { int row; const char* text; juce::uint32 colour; bool buttons; };
    // White means the file is there, red means it is missing, and grey means no usable path. Only
    // rows with a path show the buttons.
    const Case cases[] = {
        { 0, "a.wav", 0xFFFFFFFF, true },
        { 1, "clip.mp4", 0xFFFF0000, true },
        { 2, "Choose a media file", 0xFF606060, false },
        { 3, "Choose a media file", 0xFF606060, false },   // not a path of this machine
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.row);
        auto& name = media (c.row)->getFileNameLabel();
        EXPECT_EQ (name.getText(), c.text);

        // The file system is asked on another thread; the answer colours the name.
        EXPECT_TRUE (runUntil ([&] { return name.findColour (juce::Label::textColourId) == juce::Colour (c.colour); }))
            << name.findColour (juce::Label::textColourId).toDisplayString (true);
        EXPECT_EQ (media (c.row)->getInfoButton().isVisible(), c.buttons);
    }

    // The refresh of a shown path remembers it as the last media path (in memory only).
    EXPECT_TRUE (probe->lastMediaPath() == toneA || probe->lastMediaPath() == "/no/such/folder/clip.mp4");
    EXPECT_TRUE (probe->storedSetting (SettingsKeys::lastMediaFilePath).isEmpty());
}

TEST_F (CueTableMedia, ACellWhoseFileDoesNotAnswerHoldsNeitherTheTableNorTheOtherCells)
{
    const auto stalled = MediaFixtures::makeToneWav (folder, "stalled.wav", 0.5f).getFullPathName();
    // The gate holds the file check for any path containing "stalled" until the test opens it.
    auto gate = std::make_shared<velmora::test::StallGate>();
    auto real = MediaFileProbes::realFileSystem();

    createController();
    show();
    // Wraps the real file system; only the regular-file check passes through the gate.
    probe->useMediaFileSystem ({ [real, gate] (const juce::String& path)
                                 {
                                     if (path.contains ("stalled"))
                                         gate->pass();

                                     return real.isRegularFile (path);
                                 },
                                 real.openAudio });

    auto events = makeEvents ({ 10, 10, 10 });
    events[0].MediaFile = toneA;
    events[1].MediaFile = stalled;
    events[2].MediaFile = "/no/such/folder/clip.mp4";
    setEvents (events);
    ASSERT_TRUE (runUntil ([this] { return media (2) != nullptr; }));
    // Exactly one check is held in the gate before the test goes on.
    ASSERT_TRUE (gate->waitForWaiting (1, 5000));

    const auto colourOf = [this] (int row) { return media (row)->getFileNameLabel().findColour (juce::Label::textColourId); };
    const juce::Colour white (0xFFFFFFFF), red (0xFFFF0000);

    // The other cells get their answers; the stalled one shows it as not there (nothing is known).
    EXPECT_TRUE (runUntil ([&] { return colourOf (0) == white && colourOf (2) == red; }));
    // The unanswered cell shows red, the colour of a missing file.
    EXPECT_EQ (colourOf (1), red);
    EXPECT_EQ (media (1)->getFileNameLabel().getText(), "stalled.wav");

    // The table goes on: rows are selected (the cells shown anew) while the file stalls.
    for (int row : { 1, 2, 0 })
    {
        table().selectRow (row);
        EXPECT_EQ (probe->currentEventIndex(), row);
        EXPECT_TRUE (velmora::test::handlePostedMessages());
    }

    // Rebuilt cells must not start a second check of the same file while the first is held.
    EXPECT_EQ (gate->getNumWaiting(), 1) << "the stalled file was asked about more than once at a time";

    // Once it answers, its cell shows it there.
    gate->open();
    EXPECT_TRUE (runUntil ([&] { return colourOf (1) == white; }));
}

TEST_F (CueTableMedia, ChoosingAndClearingAFileStoresItForTheRow)
{
    startWithMedia ({ toneA, "" });

    // The chooser's result, as the cell reports it.
    media (1)->onFileChanged (juce::File (toneB));
    EXPECT_EQ (probe->events()[1].MediaFile, toneB);
    EXPECT_EQ (probe->lastMediaPath(), toneB);
    // A chosen file is also written to the stored settings, unlike the refresh of a shown path.
    EXPECT_EQ (probe->storedSetting (SettingsKeys::lastMediaFilePath), toneB);
    EXPECT_TRUE (probe->projectModified());

    probe->setProjectModified (false);
    // Clearing empties both the event's path and the last media path, in memory and in the stored
    // setting.
    clickOn (media (0)->getClearButton());
    EXPECT_EQ (probe->events()[0].MediaFile, "");
    EXPECT_EQ (probe->lastMediaPath(), "");
    EXPECT_EQ (probe->storedSetting (SettingsKeys::lastMediaFilePath), "");
    EXPECT_TRUE (probe->projectModified());
    EXPECT_EQ (media (0)->getFileNameLabel().getText(), "Choose a media file");
    EXPECT_EQ (probe->events()[1].MediaFile, toneB);
}

TEST_F (CueTableMedia, AChosenFileGoesToTheEventItsCellShowedWhenTheChooserOpened)
{
    // The test has to drive the framework's chooser, which is not used when a platform dialog
    // exists.
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "a desktop file dialog is installed here; this test drives the framework's own chooser";

    startWithMedia ({ toneA, "", "" });

    // Clicks the row's media label, runs the given action while the chooser is open, answers
    // "b.wav", then handles the posted answer.
    const auto chooseFor = [this] (int row, auto&& whileOpen)
    {
        clickOn (media (row)->getFileNameLabel());
        ASSERT_NE (velmora::test::waitForFileChooser(), nullptr);
        whileOpen();
        ASSERT_TRUE (velmora::test::answerFileChooser (folder, "b.wav", "Open"));
        ASSERT_TRUE (velmora::test::handlePostedMessages());   // the chooser's answer
    };

    // Opened on "Cue 3", which is moved up while the operator browses: its cell now shows "Cue 2".
    chooseFor (2, [this]
    {
        table().selectRow (2);
        controller->handleCommand (Commands::moveUp);
        ASSERT_EQ (probe->events()[1].CueName, "Cue 3");
    });

    EXPECT_EQ (probe->events()[1].MediaFile, toneB);
    EXPECT_EQ (probe->events()[2].MediaFile, "");
    EXPECT_EQ (probe->events()[0].MediaFile, toneA);
    EXPECT_EQ (media (1)->getFileNameLabel().getText(), "b.wav");
    EXPECT_EQ (media (2)->getFileNameLabel().getText(), "Choose a media file");

    // Opened on "Cue 3", which is deleted meanwhile (its cell now shows "Cue 2"): the answer is
    // dropped, never given to another event.
    chooseFor (1, [this]
    {
        table().selectRow (1);
        controller->handleCommand (Commands::deleteSelected);
        ASSERT_EQ (probe->events().size(), 2u);
    });

    EXPECT_EQ (probe->events()[0].MediaFile, toneA);
    EXPECT_EQ (probe->events()[1].CueName, "Cue 2");
    EXPECT_EQ (probe->events()[1].MediaFile, "");
    EXPECT_EQ (media (1)->getFileNameLabel().getText(), "Choose a media file");
}

TEST_F (CueTableMedia, TheChooserStartsInTheLastMediaFolderAndOutlivesTheCellThatOpenedIt)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "a desktop file dialog is installed here; this test drives the framework's own chooser";

    const auto elsewhere = folder.getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory().wasOk());
    const auto last = MediaFixtures::makeToneWav (elsewhere, "last.wav", 0.25f);
    // The chooser should open in the folder of the stored last media path.
    startWithMedia ({ "", "" }, { { "LastMediaFilePath", last.getFullPathName() } });

    clickOn (media (1)->getFileNameLabel());
    auto* dialog = velmora::test::waitForFileChooser();
    ASSERT_NE (dialog, nullptr);
    auto* browser = velmora::test::findFileBrowser (*dialog);
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (browser->getRoot(), elsewhere);

    // The whole list goes while the operator browses, its cells with it: the chooser stays.
    table().selectRow (1);
    controller->handleCommand (Commands::deleteSelected);
    table().selectRow (0);
    controller->handleCommand (Commands::deleteSelected);
    ASSERT_TRUE (probe->events().empty());
    velmora::test::pumpFor (200);
    ASSERT_NE (velmora::test::findShownFileChooser(), nullptr) << "the chooser died with its cell";

    // Its answer goes nowhere (the event is gone), but the folder is remembered.
    ASSERT_TRUE (velmora::test::answerFileChooser (folder, "b.wav", "Open"));
    EXPECT_TRUE (probe->events().empty());
    EXPECT_EQ (probe->storedSetting (SettingsKeys::lastMediaFilePath), toneB);
}

TEST_F (CueTableMedia, QuestionMarkStartsAndStopsThePreviewAndSwitchesRows)
{
    startWithMedia ({ toneA, toneB });

    // A left click previews that row's file. A second click on the same row stops it and clears
    // the path; a click on another row switches the preview.
    clickOn (media (0)->getInfoButton());
    settleMedia();
    EXPECT_EQ (probe->mediaEventIndex(), 0);
    EXPECT_EQ (probe->currentAudioPath(), toneA);
    EXPECT_TRUE (probe->transport().isPlaying());

    clickOn (media (0)->getInfoButton());
    EXPECT_EQ (probe->mediaEventIndex(), -1);
    EXPECT_TRUE (probe->currentAudioPath().isEmpty());
    EXPECT_FALSE (probe->transport().isPlaying());

    clickOn (media (0)->getInfoButton());
    settleMedia();
    clickOn (media (1)->getInfoButton());
    settleMedia();
    EXPECT_EQ (probe->mediaEventIndex(), 1);
    EXPECT_EQ (probe->currentAudioPath(), toneB);
    EXPECT_TRUE (probe->transport().isPlaying());

    // The middle button previews too; nothing opens the information box for audio.
    clickOn (media (1)->getInfoButton(), juce::ModifierKeys::middleButtonModifier);
    EXPECT_EQ (probe->mediaEventIndex(), -1);
    clickOn (media (1)->getInfoButton(), juce::ModifierKeys::rightButtonModifier);
    velmora::test::pumpFor (200);   // time for an information box, which must not come
    EXPECT_FALSE (probe->dialogWindow()->isVisible());
}

TEST_F (CueTableMedia, TheInformationBoxDescribesOnlyTheClickedEventsOwnVideo)
{
    // Two generated videos of different sizes, so that each description can be matched to its own
    // file.
    const auto red = MediaFixtures::makeAvi (folder, "red.avi", juce::Colours::red, 320, 240, 50);
    const auto blue = MediaFixtures::makeAvi (folder, "blue.avi", juce::Colours::blue, 160, 120, 25);
    ASSERT_TRUE (red.existsAsFile() && blue.existsAsFile());

    startWithMedia ({ red.getFullPathName(), blue.getFullPathName(), toneA });
    auto* dialog = probe->dialogWindow();

    // Hides the dialog first, so that its being visible again shows a new box, then right-clicks
    // the row's info button.
    auto infoOf = [&] (int row)
    {
        dialog->setVisible (false);
        clickOn (media (row)->getInfoButton(), juce::ModifierKeys::rightButtonModifier);
        EXPECT_TRUE (runUntil ([dialog] { return dialog->isVisible(); }, 2000));
        EXPECT_EQ (dialog->getDialogKind(), DialogKind::selfClosingMessage);
        EXPECT_EQ (dialog->getTitle(), "Video information");
        return dialog->getMessage();
    };

    // No video open yet.
    EXPECT_EQ (infoOf (0), "Video file not loaded");

    // The red video previewed: its own box describes it, the blue one's does not borrow it.
    dialog->setVisible (false);
    // A left click previews the red video. Only once it is open does its own row describe it.
    clickOn (media (0)->getInfoButton());
    ASSERT_TRUE (runUntil ([this] { return probe->videoWindow().isVideoOpen(); }, 5000));
    const auto redInfo = infoOf (0);
    EXPECT_TRUE (redInfo.startsWith ("Duration: 00:00:0")) << redInfo;
    EXPECT_TRUE (redInfo.endsWith ("\nResolution: 320 x 240\n")) << redInfo;
    // The blue row still reports not loaded, instead of reusing the red video's information.
    EXPECT_EQ (infoOf (1), "Video file not loaded");

    // An audio event shows nothing.
    dialog->setVisible (false);
    // A right click on an audio event opens no information box.
    clickOn (media (2)->getInfoButton(), juce::ModifierKeys::rightButtonModifier);
    velmora::test::pumpFor (200);
    EXPECT_FALSE (dialog->isVisible());
}
