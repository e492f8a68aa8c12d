/*
 * Tests an OrvTableList on a real desktop window by driving it with synthetic mouse and key events
 * and checking what it reports through its callbacks. The TableListTest fixture builds a
 * three-column table: a painted number column and two label columns whose texts come from a map.
 * It records every committed edit and every selection report into vectors, which tests compare
 * against expected sequences. TableKeysTest adds a recording key listener and puts the focus on
 * the inner table. Most tests set the row count and call show() before clicking or looking up cell
 * components, and waitPastDoubleClickTime keeps consecutive clicks from merging into a double
 * click.
 */
#include <gtest/gtest.h>

#include "tests/support/DesktopInput.h"
#include "tests/support/TestEnvironment.h"
#include "ui/widgets/OrvTableList.h"

#include <map>
#include <vector>

using namespace velmora::test;

namespace
{
    // Pixel positions in the tests are derived from these two values. For example, a point 40 px
    // below the last of three rows lies at y = 25 + 3 * 25 + 40 = 140.
    constexpr int headerHeight = 25;
    constexpr int rowHeight = 25;

    // One committed cell edit as onCellEdited reports it. operator== and operator<< let EXPECT_EQ
    // compare whole vectors of edits and print any mismatch.
    struct Edit
    {
        int column, row;
        juce::String text;

        bool operator== (const Edit& o) const { return column == o.column && row == o.row && text == o.text; }
    };

    // Prints an edit for gtest failure messages, e.g. (2, 1, "Walk-in").
    std::ostream& operator<< (std::ostream& out, const Edit& e)
    {
        return out << "(" << e.column << ", " << e.row << ", \"" << e.text << "\")";
    }

    /** A table laid out like the cue table's first columns, on a real window: a painted number
        column, two editable text columns; the texts live in a map the test can read.
    */
    class TableListTest : public WindowTest
    {
    protected:
        // Columns get ids from 1 in the order they are added: Event = 1, Cue Name = 2, Description
        // = 3. The host is 640 x 300 and the table fills it.
        void SetUp() override
        {
            WindowTest::SetUp();

            host.setSize (640, 300);
            host.addAndMakeVisible (table);
            table.setBounds (host.getLocalBounds());

            table.setHeaderHeight (headerHeight);
            table.setRowHeight (rowHeight);
            // Mode 2 lets a command-click keep several rows selected, as
            // SelectionModesDecideWhatLabelsDoAndWhatIsDrawn shows.
            table.setSelectionMode (2);
            table.addColumn ("Event", 50, false, {});
            table.addColumn ("Cue Name", 250, false, "The cue");
            table.addColumn ("Description", 250, false, {});

            // Column 1 shows the one-based row number, so row 2 reads "3". Other columns read from
            // texts, where operator[] inserts and returns an empty string for a cell never set.
            table.onCellText = [this] (int column, int row) -> juce::String
            {
                if (column == 1)
                    return juce::String (row + 1);

                return texts[{ column, row }];
            };
            table.onCellEdited = [this] (int column, int row, juce::String text) { edits.push_back ({ column, row, text }); };
            table.onSelectionChanged = [this] (int row) { reports.push_back (row); };
        }

        /** The label of a cell, when its row is on screen. */
        OrvTableList::EditableTextCustomComponent* labelAt (int column, int row)
        {
            // Null when the cell has no component or a component of another type, such as the
            // painted column 1 or a factory-made column.
            return dynamic_cast<OrvTableList::EditableTextCustomComponent*> (table.getTable().getCellComponent (column, row));
        }

        /** A point inside a cell, in the table list's coordinates (the row must be on screen). */
        juce::Point<int> cellPoint (int column, int row, int dx = 10)
        {
            // Header positions take zero-based column indexes, hence column - 1. getRowPosition
            // with true is relative to the table. Unscrolled, cell (2, 1) gives x = 50 + 10 = 60
            // and y = 25 + 25 + 12 = 62.
            auto& inner = table.getTable();
            const auto rowBounds = inner.getRowPosition (row, true);
            const auto columnBounds = inner.getHeader().getColumnPosition (column - 1);
            return { columnBounds.getX() + dx, rowBounds.getY() + rowHeight / 2 };
        }

        /** Double-clicks a cell label and waits until its editor has the focus. */
        OrvTableList::EditableTextCustomComponent* openInPlaceEditor (int column, int row)
        {
            // Returns null if no label exists or its editor never gets the focus within runUntil's
            // wait. Callers assert on the result, so a failure stops the test before a
            // dereference.
            doubleClick (table, cellPoint (column, row));
            auto* label = labelAt (column, row);

            if (label == nullptr
                || ! runUntil ([&] { return label->isBeingEdited() && label->getCurrentTextEditor()->hasKeyboardFocus (false); }))
                return nullptr;

            return label;
        }

        // Each character is sent as a key press whose key code and text character are the
        // character itself.
        void type (const juce::String& text)
        {
            for (auto c : text)
                pressKey (juce::KeyPress ((int) c, {}, c));
        }

        // The model callbacks set in SetUp capture this, so these members back every cell text and
        // report.
        OrvTableList table;
        std::map<std::pair<int, int>, juce::String> texts;
        std::vector<Edit> edits;
        std::vector<int> reports;
    };
}

//==============================================================================
TEST_F (TableListTest, RowCountNeverSetShowsNoRowsAndReportsNothing)
{
    // A table that never gets setNumRows has no model and no rows.
    OrvTableList fresh;
    std::vector<int> seen;
    fresh.onSelectionChanged = [&] (int row) { seen.push_back (row); };
    fresh.addColumn ("A", 50, false, {});
    fresh.setSize (200, 200);

    EXPECT_EQ (fresh.getTable().getModel(), nullptr);
    EXPECT_EQ (fresh.getTable().getNumRows(), 0);

    // Selecting or deselecting with no rows must not call onSelectionChanged.
    fresh.selectRow (0);
    fresh.selectRow (-1);
    EXPECT_TRUE (seen.empty());

    // The default cell text is the row, "x" and the column.
    EXPECT_EQ (fresh.onCellText (3, 12), "12x3");
    // Row first, then column: row 3, column 2 gives "3x2".
    EXPECT_EQ (fresh.onCellText (2, 3), "3x2");
}

TEST_F (TableListTest, SelectionIsReportedAtOnceAndOnlyOnRealChanges)
{
    table.setNumRows (6);
    show();

    // A named action and the exact reports it must produce; an empty list means no report.
    struct Step
    {
        const char* what;
        std::function<void()> action;
        std::vector<int> expected;
    };

    // Steps run in order on shared state, so each expectation depends on the previous steps.
    // "select 2 again" reports nothing only because row 2 is already selected. Row 6 is past the
    // last row, 5.
    const std::vector<Step> steps =
    {
        { "select 2",                       [&] { table.selectRow (2); },   { 2 } },
        { "select 2 again",                 [&] { table.selectRow (2); },   {} },
        { "select 4",                       [&] { table.selectRow (4); },   { 4 } },
        { "row beyond the end deselects",   [&] { table.selectRow (6); },   { -1 } },
        { "deselect with nothing selected", [&] { table.selectRow (-1); },  {} },
        { "select 1",                       [&] { table.selectRow (1); },   { 1 } },
        { "same row count clears",          [&] { table.setNumRows (6); },  { -1 } },
        { "row count with nothing selected",[&] { table.setNumRows (6); },  {} },
        { "select 5",                       [&] { table.selectRow (5); },   { 5 } },
        { "fewer rows: one report",         [&] { table.setNumRows (3); },  { -1 } },
        { "select 0",                       [&] { table.selectRow (0); },   { 0 } },
        { "read-only deselects",            [&] { table.setReadOnly (false); }, { -1 } },
    };

    // Reports are cleared before each step so an expectation covers that action alone, and
    // SCOPED_TRACE names the failing step.
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        reports.clear();
        step.action();
        EXPECT_EQ (reports, step.expected); // no pumping: reports are synchronous
    }
}

// The owner's callback re-enters selectRow while the table is still reporting a change.
TEST_F (TableListTest, OwnerMaySelectAnotherRowFromInsideTheReport)
{
    table.setNumRows (5);
    show();
    table.selectRow (3);

    // What the cue table does: a deselection moves the show to row 0, which selects it.
    table.onSelectionChanged = [this] (int row)
    {
        reports.push_back (row);

        if (row == -1)
            table.selectRow (0);
    };

    reports.clear();
    // Setting the row count clears the selection (report -1). The callback then selects row 0 from
    // inside that report, and the list must end with exactly that one row selected.
    table.setNumRows (5);

    EXPECT_EQ (reports, (std::vector<int> { -1, 0 }));
    EXPECT_EQ (table.getTable().getLastRowSelected(), 0);
    EXPECT_EQ (table.getTable().getNumSelectedRows(), 1);
}

TEST_F (TableListTest, ClicksOnCellLabelsSelectByModifierKeys)
{
    table.setNumRows (8);
    show();

    // A plain click on label column 2 of row 3 selects row 3.
    click (table, cellPoint (2, 3));
    EXPECT_EQ (reports, (std::vector<int> { 3 }));

    // Without this pause the next click would count as a double click and open an editor.
    waitPastDoubleClickTime();
    // Command-click adds row 5 to row 3.
    click (table, cellPoint (3, 5), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier));
    EXPECT_TRUE (table.getTable().isRowSelected (3));
    EXPECT_TRUE (table.getTable().isRowSelected (5));

    waitPastDoubleClickTime();
    // Shift-click extends from row 5 to row 7, so rows 3, 5, 6 and 7 are selected, four in all,
    // and the last report is 7.
    click (table, cellPoint (2, 7), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (table.getTable().getNumSelectedRows(), 4); // 3, then 5 to 7
    EXPECT_EQ (reports.back(), 7);

    // Clicking the row that already is the only selected one reports nothing.
    waitPastDoubleClickTime();
    // Row 1 becomes the only selected row. A later click on another column of the same row must
    // not report again.
    click (table, cellPoint (2, 1));
    reports.clear();
    waitPastDoubleClickTime();
    click (table, cellPoint (3, 1));
    EXPECT_TRUE (reports.empty());
}

// A press held 450 ms before release must behave like a quick click for both buttons.
TEST_F (TableListTest, AClickHeldStillSelectsAndReportsLikeAQuickOne)
{
    std::vector<juce::String> order;
    table.onSelectionChanged = [&] (int row) { order.push_back ("selected " + juce::String (row)); };
    table.onRightClick = [&] (int row) { order.push_back ("right " + juce::String (row)); };
    table.setNumRows (8);
    show();

    const auto heldClick = [&] (juce::Point<int> at, juce::ModifierKeys button)
    {
        waitPastDoubleClickTime();
        mouseDown (table, at, button);
        pumpFor (450);
        mouseUp (table, at, button);
    };

    heldClick (cellPoint (2, 3), juce::ModifierKeys::leftButtonModifier);
    heldClick (cellPoint (3, 5), juce::ModifierKeys::rightButtonModifier);
    // The right-button hold first selects row 5 through the label, then reports the right-click.
    EXPECT_EQ (order, (std::vector<juce::String> { "selected 3", "selected 5", "right 5" }));
}

TEST_F (TableListTest, SelectionModesDecideWhatLabelsDoAndWhatIsDrawn)
{
    // Expected selected-row count after a click on row 2 and a command-click on row 3: none in
    // mode 0, the last row only in mode 1, both rows in mode 2.
    struct ModeCase { int mode; int selectedAfterCtrlClick; };
    const ModeCase cases[] = { { 0, 0 }, { 1, 1 }, { 2, 2 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        // Each mode gets its own table, host and window so it starts with no selection. w is
        // declared last, so it is destroyed before t and h.
        OrvTableList t;
        juce::Component h;
        h.setSize (400, 200);
        h.addAndMakeVisible (t);
        t.setBounds (h.getLocalBounds());
        t.setHeaderHeight (headerHeight);
        t.setRowHeight (rowHeight);
        t.setSelectionMode (c.mode);
        t.addColumn ("N", 50, false, {});
        t.addColumn ("Text", 200, false, {});
        t.setNumRows (4);
        DesktopWindow w (h);

        auto& inner = t.getTable();
        // A point 10 px into column 2 at the vertical centre of the row.
        auto labelPoint = [&] (int row)
        {
            return juce::Point<int> (inner.getHeader().getColumnPosition (1).getX() + 10,
                                     inner.getRowPosition (row, true).getCentreY());
        };

        click (t, labelPoint (2));
        EXPECT_EQ (inner.isRowSelected (2), c.mode > 0);
        EXPECT_EQ (t.isSelectionEnabled(), c.mode > 0);

        waitPastDoubleClickTime();
        click (t, labelPoint (3), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier));
        EXPECT_EQ (inner.getNumSelectedRows(), c.selectedAfterCtrlClick);
    }
}

// Selects row 2 in each mode and reads pixels to check row shading and whether selection is drawn.
TEST_F (TableListTest, RowsAreShadedAlternatelyAndSelectionDrawnOnlyWhenEnabled)
{
    const auto black = juce::Colour (0xFF000000);
    // The colour expected behind a drawn selection is derived from black.
    const auto selected = black.contrasting (0.85f);

    // In mode 0, row 2 must show the same shade as rows 0 and 4 with white text, as if unselected.
    struct PaintCase { int mode; juce::Colour selectedRow; juce::Colour selectedText; };
    const PaintCase cases[] = {
        { 0, juce::Colour (0xFF212121), juce::Colour (0xFFFFFFFF) },  // row 2 looks unselected
        { 1, selected, black },
        { 2, selected, black },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        table.setSelectionMode (c.mode);
        table.onCellText = [] (int column, int) { return column == 1 ? juce::String ("WWW") : juce::String(); };
        table.setNumRows (6);
        // Selects through the inner table directly rather than through selectRow.
        table.getTable().selectRow (2);

        const auto image = snapshot (table);
        // x = 45 lies inside the 50-px Event column, 2 px below the row's top edge.
        auto rowPixel = [&] (int row) { return image.getPixelAt (45, table.getTable().getRowPosition (row, true).getY() + 2); };

        EXPECT_EQ (rowPixel (0), juce::Colour (0xFF212121));
        EXPECT_EQ (rowPixel (1), black);
        EXPECT_EQ (rowPixel (3), black);
        EXPECT_EQ (rowPixel (4), juce::Colour (0xFF212121));
        EXPECT_EQ (rowPixel (2), c.selectedRow);

        // The painted text of the selected row: somewhere in column 1 of row 2 its colour shows.
        const auto rowTop = table.getTable().getRowPosition (2, true).getY();
        bool found = false;

        // Scans column 1 of row 2, inset by 2 px, for any pixel of the expected text colour from
        // the painted "WWW", stopping at the first match.
        for (int x = 2; x < 48 && ! found; ++x)
            for (int y = rowTop + 2; y < rowTop + rowHeight - 2 && ! found; ++y)
                found = image.getPixelAt (x, y) == c.selectedText;

        EXPECT_TRUE (found);

        // Saves the image only when the text colour was not found.
        if (! found)
            saveSnapshot (table, "table-selection-mode-" + juce::String (c.mode));
    }
}

TEST_F (TableListTest, RowHeightSetsTheCellFont)
{
    struct FontCase { int rowHeight; float font; };
    // Row heights paired with the cell font height the table must then report.
    const FontCase cases[] = { { 25, 19.0f }, { 7, 8.0f }, { 10, 4.0f }, { 0, 8.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rowHeight);
        table.setRowHeight (c.rowHeight);
        EXPECT_FLOAT_EQ (table.getCellFont().getHeight(), c.font);
        // The inner table gets at least 1, so a row height of 0 becomes 1.
        EXPECT_EQ (table.getTable().getRowHeight(), juce::jmax (1, c.rowHeight));
    }
}

TEST_F (TableListTest, ColumnsAreFixedWidthWithTooltipsOnTheirLabels)
{
    // A fourth, sortable column; it gets id 4.
    table.addColumn ("Sorted", 80, true, "Click to sort");
    int sortColumn = 0;
    bool sortForwards = false;
    table.onSortOrderChanged = [&] (int column, bool forwards) { sortColumn = column; sortForwards = forwards; };
    table.setNumRows (3);
    show();

    auto& header = table.getTable().getHeader();
    EXPECT_EQ (table.getNumColumns(), 4);
    // Header index 3 maps to column id 4, and column id 2 keeps its 250-px width.
    EXPECT_EQ (header.getColumnIdOfIndex (3, false), 4);
    EXPECT_EQ (header.getColumnWidth (2), 250);
    EXPECT_FALSE (header.isPopupMenuActive());

    ASSERT_NE (labelAt (2, 0), nullptr);
    EXPECT_EQ (labelAt (2, 0)->getTooltip(), "The cue");
    // A column added with an empty tooltip gives its labels an empty one.
    EXPECT_EQ (labelAt (3, 0)->getTooltip(), "");

    // Only the sortable column asks for sorting.
    const auto headerPoint = [&] (int column) { return header.getColumnPosition (column - 1).getCentre(); };
    // Clicking the non-sortable header leaves sortColumn at 0 even after events are pumped.
    click (header, headerPoint (2));
    pumpFor (50);
    EXPECT_EQ (sortColumn, 0);

    waitPastDoubleClickTime();
    click (header, headerPoint (4));
    // The sortable header's report may arrive later, hence runUntil; a first click sorts forwards.
    EXPECT_TRUE (runUntil ([&] { return sortColumn == 4; }));
    EXPECT_TRUE (sortForwards);
}

TEST_F (TableListTest, DoubleClickEditsInPlaceAndReportsTheCommittedText)
{
    texts[{ 2, 1 }] = "Intro";
    table.setNumRows (4);
    show();

    auto* label = openInPlaceEditor (2, 1);
    ASSERT_NE (label, nullptr);

    // The editor takes the table's colours: white text on the black background.
    auto* editor = label->getCurrentTextEditor();
    EXPECT_EQ (editor->findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xFF000000));
    EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId), juce::Colour (0xFFFFFFFF));

    // Selecting all first makes the typed text replace "Intro" rather than extend it.
    editor->selectAll();
    type ("Walk-in");
    pressKey (juce::KeyPress (juce::KeyPress::returnKey));

    // The edit is reported only after Return, and possibly later, so the test waits for it.
    ASSERT_TRUE (runUntil ([&] { return ! edits.empty(); }));
    EXPECT_EQ (edits, (std::vector<Edit> { { 2, 1, "Walk-in" } }));

    // Double-clicking the painted number column reports the row instead.
    int doubleClicked = -1;
    table.onRowDoubleClicked = [&] (int row) { doubleClicked = row; };
    waitPastDoubleClickTime();
    // Column 1 has no label, so the double-click reaches the row and is reported as a row
    // double-click.
    doubleClick (table, cellPoint (1, 2));
    EXPECT_EQ (doubleClicked, 2);
}

TEST_F (TableListTest, InPlaceEditIsCommittedWhenTheEditorLosesFocus)
{
    juce::TextEditor elsewhere;
    host.addAndMakeVisible (elsewhere);
    elsewhere.setBounds (600, 280, 40, 20);
    // Shrinks the table to 600 x 280 so the other editor, at (600, 280) in the 640 x 300 host,
    // sits beside it and can take the focus.
    table.setBounds (0, 0, 600, 280);
    table.setNumRows (4);
    show();

    ASSERT_NE (openInPlaceEditor (3, 2), nullptr);
    // Cell (3, 2) starts empty, so the typed text is the whole committed value.
    type ("Lights up");

    // Moving the focus away must commit the edit without Return.
    ASSERT_TRUE (window->focus (elsewhere));
    ASSERT_TRUE (runUntil ([&] { return ! edits.empty(); }));
    EXPECT_EQ (edits, (std::vector<Edit> { { 3, 2, "Lights up" } }));
}

TEST_F (TableListTest, InPlaceEditSurvivesRefreshesAndKeepsTheRowItWasOpenedOn)
{
    // 25 + 4 * 25 + 4 = 129 px shows the header and four rows. With 40 rows, later rows need
    // scrolling.
    table.setBounds (0, 0, 600, headerHeight + 4 * rowHeight + 4); // four rows on screen
    table.setNumRows (40);
    show();

    auto* label = openInPlaceEditor (2, 1);
    ASSERT_NE (label, nullptr);
    type ("Half");

    // The show moves on while the operator types: the content is refreshed, the editor stays.
    table.selectRow (2);
    table.getTable().updateContent();
    ASSERT_TRUE (label->isBeingEdited());
    EXPECT_EQ (label->getText (true), "Half");

    // A selection far away keeps the view at the edit, which stays open.
    table.selectRow (30);
    pumpFor (50);
    EXPECT_TRUE (table.getTable().isRowSelected (30));
    ASSERT_TRUE (label->isBeingEdited());
    EXPECT_TRUE (edits.empty());

    // Scrolling there takes the label for another row: the edit ends and goes to row 1.
    table.getTable().scrollToEnsureRowIsOnscreen (30);
    ASSERT_TRUE (runUntil ([&] { return ! edits.empty(); }));
    EXPECT_EQ (edits, (std::vector<Edit> { { 2, 1, "Half" } }));
    EXPECT_FALSE (label->isBeingEdited());
}

TEST_F (TableListTest, RightClickSelectsThroughTheLabelThenReports)
{
    std::vector<juce::String> order;
    table.onSelectionChanged = [&] (int row) { order.push_back ("selected " + juce::String (row)); };
    table.onRightClick = [&] (int row) { order.push_back ("right " + juce::String (row)); };
    table.setNumRows (3);
    show();

    // A right-click on a label selects row 1 first, then reports the right-click.
    click (table, cellPoint (3, 1), juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (order, (std::vector<juce::String> { "selected 1", "right 1" }));

    // Below the last row with nothing selected.
    table.selectRow (-1);
    order.clear();
    waitPastDoubleClickTime();
    // y = 140 lies below the third row's bottom at 100, and x = 300 is in column 2, so the click
    // hits empty list space and reports row -1.
    click (table, { 300, headerHeight + 3 * rowHeight + 40 }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (order, (std::vector<juce::String> { "right -1" }));

    // A left click reports no right-click.
    order.clear();
    waitPastDoubleClickTime();
    // A left click in the same empty space changes nothing, since nothing is selected, and reports
    // nothing.
    click (table, { 300, headerHeight + 3 * rowHeight + 40 });
    EXPECT_TRUE (order.empty());
}

TEST_F (TableListTest, ReadOnlyLabelsLetClicksThroughToTheRow)
{
    table.setReadOnly (true);
    table.setNumRows (3);
    show();

    // True if the component takes clicks for itself or for its children.
    auto intercepts = [] (juce::Component* c)
    {
        bool self = false, children = false;
        c->getInterceptsMouseClicks (self, children);
        return self || children;
    };

    auto* label = labelAt (2, 2);
    ASSERT_NE (label, nullptr);
    EXPECT_FALSE (intercepts (label));

    // The click passes through the read-only label and selects the row.
    click (table, cellPoint (2, 2));
    EXPECT_EQ (reports, (std::vector<int> { 2 }));

    // Double-clicking a read-only cell edits nothing.
    waitPastDoubleClickTime();
    doubleClick (table, cellPoint (2, 2));
    pumpFor (100);
    EXPECT_FALSE (label->isBeingEdited());

    // Clearing read-only makes labels take clicks again. The label is looked up afresh rather than
    // reusing the earlier pointer.
    table.setReadOnly (false);
    EXPECT_TRUE (intercepts (labelAt (2, 2)));
}

//==============================================================================
TEST_F (TableListTest, FactoriesMakeCellComponentsThatTheOwnerRefreshes)
{
    int made = 0;
    std::vector<std::pair<juce::Component*, int>> refreshed;

    table.setBounds (0, 0, 600, headerHeight + 4 * rowHeight + 4);
    // Counts creations and names each button after the row it was made for.
    table.setColumnComponentFactory (3, [&] (int row)
    {
        ++made;
        auto button = std::make_unique<juce::TextButton> ("made for " + juce::String (row));
        // The factory returns a raw pointer; release stops the unique_ptr from deleting the
        // button.
        return button.release();
    });
    // A second factory for the same column must never be called; the first registration stays.
    table.setColumnComponentFactory (3, [] (int) -> juce::Component* { ADD_FAILURE() << "second factory used"; return nullptr; });
    // Sets each component's ID to its current row so the test can see which row a reused component
    // shows.
    table.onCellComponentRefresh = [&] (juce::Component* c, int column, int row)
    {
        EXPECT_EQ (column, 3);
        c->setComponentID (juce::String (row));
        refreshed.push_back ({ c, row });
    };

    table.setNumRows (40);
    show();

    auto* first = table.getTable().getCellComponent (3, 0);
    ASSERT_NE (dynamic_cast<juce::TextButton*> (first), nullptr);
    EXPECT_EQ (first->getComponentID(), "0");
    // Column 3 holds factory buttons instead of labels, and column 1 has neither.
    EXPECT_EQ (labelAt (3, 0), nullptr);
    EXPECT_NE (labelAt (2, 0), nullptr);     // the column without a factory has labels
    EXPECT_EQ (labelAt (1, 0), nullptr);    // column 1 is painted

    // A refresh reuses the components and tells the owner again.
    const auto madeBefore = made;
    refreshed.clear();
    table.getTable().updateContent();
    EXPECT_EQ (made, madeBefore);
    EXPECT_FALSE (refreshed.empty());

    // Scrolling shows other rows in the same components, with their new rows reported.
    table.selectRow (30);
    auto* shown = table.getTable().getCellComponent (3, 30);
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (shown->getComponentID(), "30");
    EXPECT_LE (made, madeBefore + 2);
}

TEST_F (TableListTest, FactoryReturningNothingLeavesTheCellPainted)
{
    // A factory that returns null leaves column 3 painted, with no label.
    table.setColumnComponentFactory (3, [] (int) -> juce::Component* { return nullptr; });
    table.onCellText = [] (int column, int) { return column == 3 ? juce::String ("WWWW") : juce::String(); };
    table.setNumRows (2);
    show();

    EXPECT_EQ (labelAt (3, 1), nullptr);

    const auto image = snapshot (table);
    // The cell of column 3 (header index 2) in row 1, one row high.
    const auto cell = table.getTable().getHeader().getColumnPosition (2)
                          .withY (table.getTable().getRowPosition (1, true).getY()).withHeight (rowHeight);
    bool white = false;

    // Searches the first 60 px of that cell for a white pixel of the painted "WWWW".
    for (int x = cell.getX(); x < cell.getX() + 60 && ! white; ++x)
        for (int y = cell.getY(); y < cell.getBottom() && ! white; ++y)
            white = image.getPixelAt (x, y) == juce::Colour (0xFFFFFFFF);

    EXPECT_TRUE (white);
}

//==============================================================================
namespace
{
    // Records every key it is offered. consume decides whether it claims the key, which stops the
    // list from handling it.
    struct RecordingKeyListener : juce::KeyListener
    {
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override
        {
            heard.push_back (key);
            return consume;
        }

        std::vector<juce::KeyPress> heard;
        bool consume = true;
    };
}

/** Ten rows, row 4 selected, a recording key listener on the table list, the focus (real X
    focus) on the inner table.
*/
class TableKeysTest : public TableListTest
{
protected:
    // The listener is attached before showing. Row 4 is selected after show, and the real focus
    // then goes to the inner table.
    void SetUp() override
    {
        TableListTest::SetUp();
        table.addKeyListener (&listener);
        // deleteKeyRow starts at -2, so a report of -1 (no row) can still be told apart from no
        // report.
        table.onDeleteKey = [this] (int row) { deleteKeyRow = row; };
        table.setNumRows (10);
        show();
        table.selectRow (4);
        ASSERT_TRUE (window->focus (table.getTable()));
    }

    void TearDown() override
    {
        // listener is destroyed before the base class's table, so it is detached first.
        table.removeKeyListener (&listener);
        TableListTest::TearDown();
    }

    RecordingKeyListener listener;
    int deleteKeyRow = -2;
};

TEST_F (TableKeysTest, KeyListenersOnTheTableHearKeysTheInnerListWouldConsume)
{
    // Navigation, delete, a shifted key, a character and a command shortcut. Each must reach the
    // listener exactly once and count as handled.
    const juce::KeyPress keys[] = {
        juce::KeyPress (juce::KeyPress::homeKey),
        juce::KeyPress (juce::KeyPress::upKey),
        juce::KeyPress (juce::KeyPress::downKey),
        juce::KeyPress (juce::KeyPress::deleteKey),
        juce::KeyPress (juce::KeyPress::homeKey, juce::ModifierKeys::shiftModifier, 0),
        juce::KeyPress (juce::KeyPress::spaceKey, {}, ' '),
        juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 's'),
    };

    for (const auto& key : keys)
    {
        SCOPED_TRACE (key.getTextDescription());
        listener.heard.clear();
        EXPECT_TRUE (pressKey (key));
        ASSERT_EQ (listener.heard.size(), 1u);
        EXPECT_EQ (listener.heard[0], key);
    }

    // The listener consumed them all: the list neither moved nor deleted.
    EXPECT_EQ (table.getTable().getLastRowSelected(), 4);
    EXPECT_EQ (deleteKeyRow, -2);
}

TEST_F (TableKeysTest, KeysLeftByListenersStillDriveTheList)
{
    // The listener still hears every key but now lets the list handle it.
    listener.consume = false;

    struct KeyCase { juce::KeyPress key; int selectedAfter; };
    // Cases run in order from row 4: Down gives 5, Up gives 4, End gives 9 (the last of ten rows),
    // Home gives 0. Each must report the new row exactly once.
    const KeyCase cases[] = {
        { juce::KeyPress (juce::KeyPress::downKey), 5 },
        { juce::KeyPress (juce::KeyPress::upKey), 4 },
        { juce::KeyPress (juce::KeyPress::endKey), 9 },
        { juce::KeyPress (juce::KeyPress::homeKey), 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key.getTextDescription());
        reports.clear();
        listener.heard.clear();
        EXPECT_TRUE (pressKey (c.key));
        EXPECT_EQ (listener.heard.size(), 1u);
        EXPECT_EQ (table.getTable().getLastRowSelected(), c.selectedAfter);
        EXPECT_EQ (reports, (std::vector<int> { c.selectedAfter }));
    }

    // Shift+Up on the top row makes the framework re-select row 0: no change, no report.
    reports.clear();
    EXPECT_TRUE (pressKey (juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (table.getTable().getLastRowSelected(), 0);
    EXPECT_TRUE (reports.empty());

    listener.heard.clear();
    // Delete reports the selected row, 0, and the listener still hears it once.
    EXPECT_TRUE (pressKey (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_EQ (deleteKeyRow, 0);
    EXPECT_EQ (listener.heard.size(), 1u);

    // A key nobody uses travels on, heard once on the way.
    listener.heard.clear();
    // pressKey returns false for a key nothing handles.
    EXPECT_FALSE (pressKey (juce::KeyPress ('q', {}, 'q')));
    EXPECT_EQ (listener.heard.size(), 1u);
}

//==============================================================================
TEST_F (TableListTest, MobileStyleScrollsByDragging)
{
    table.setMobileStyle (true);
    table.setNumRows (100);
    show();

    auto& viewport = *table.getTable().getViewport();
    // Mobile style scrolls the viewport on any drag and hides the horizontal scroll bar.
    EXPECT_EQ (viewport.getScrollOnDragMode(), juce::Viewport::ScrollOnDragMode::all);
    EXPECT_FALSE (viewport.isHorizontalScrollBarShown());
    ASSERT_EQ (viewport.getViewPositionY(), 0);

    // The drag runs from row 8 up to row 1, seven rows or 175 px, and the view must move at least
    // 100 px.
    drag (table, cellPoint (2, 8), cellPoint (2, 1));
    EXPECT_TRUE (runUntil ([&] { return viewport.getViewPositionY() >= 100; }));

    // A drag is no click: nothing got selected or edited.
    pumpFor (100);
    EXPECT_TRUE (reports.empty());
    // The overlay editor exists in mobile style but must stay hidden after a drag.
    EXPECT_FALSE (table.getOverlayEditor()->isVisible());
}

TEST_F (TableListTest, MobileStyleEditsCellsInTheOverlay)
{
    texts[{ 3, 2 }] = "Old text";
    table.setMobileStyle (true);
    table.setNumRows (5);
    show();

    auto* overlay = table.getOverlayEditor();
    ASSERT_NE (overlay, nullptr);
    EXPECT_FALSE (overlay->isVisible());
    // The overlay covers exactly the inner table.
    EXPECT_EQ (overlay->getBounds(), table.getTable().getBounds());

    // A single click selects the row.
    click (table, cellPoint (3, 2));
    EXPECT_EQ (reports, (std::vector<int> { 2 }));
    EXPECT_FALSE (overlay->isVisible());

    // A double click opens the overlay with the prompt "<first cell> - <column title>: ".
    waitPastDoubleClickTime();
    doubleClick (table, cellPoint (3, 2));
    ASSERT_TRUE (runUntil ([&] { return overlay->isVisible(); }));
    // In mobile style a double-click opens the overlay instead of the label's in-place editor.
    EXPECT_FALSE (labelAt (3, 2)->isBeingEdited());
    // The first cell of row 2 is the number column, "3", and column 3's title is "Description".
    EXPECT_EQ (overlay->getTitleLabel().getText(), "3 - Description: ");
    EXPECT_EQ (overlay->getEditor().getText(), "Old text");
    EXPECT_EQ (overlay->getEditor().getWidth(), 270);
    EXPECT_EQ (overlay->getEditor().getHeight(), rowHeight);

    ASSERT_TRUE (runUntil ([&] { return overlay->getEditor().hasKeyboardFocus (false); }));
    overlay->getEditor().selectAll();
    type ("New");
    pressKey (juce::KeyPress (juce::KeyPress::returnKey));

    ASSERT_TRUE (runUntil ([&] { return ! edits.empty(); }));
    EXPECT_EQ (edits, (std::vector<Edit> { { 3, 2, "New" } }));
    EXPECT_FALSE (overlay->isVisible());
}

TEST_F (TableListTest, MobileStyleOffDeletesTheOverlayAndColoursFollowTheBackground)
{
    table.setMobileStyle (true);
    ASSERT_NE (table.getOverlayEditor(), nullptr);
    // The overlay's background starts black.
    EXPECT_EQ (table.getOverlayEditor()->findColour (juce::Label::backgroundColourId), juce::Colour (0xFF000000));

    // Any colour change of the table list darkens the table's background into the overlay.
    table.getTable().setColour (juce::ListBox::backgroundColourId, juce::Colour (0xFF70A0FF));
    table.setColour (juce::Label::textColourId, juce::Colours::white);
    // Each channel is divided by 1.75 and truncated: 0x70 = 112 gives 64, 0xA0 = 160 gives 91,
    // 0xFF = 255 gives 145.
    EXPECT_EQ (table.getOverlayEditor()->findColour (juce::Label::backgroundColourId),
               juce::Colour ((juce::uint8) (0x70 / 1.75), (juce::uint8) (0xA0 / 1.75), (juce::uint8) (0xFF / 1.75), (juce::uint8) 242));

    table.setMobileStyle (false);
    // Turning mobile style off must leave no overlay.
    EXPECT_EQ (table.getOverlayEditor(), nullptr);
}

TEST_F (TableListTest, ATableGoesAwaySafelyWhateverOfItHoldsTheFocus)
{
    // A focused row used to be asked for its state by the list destroying it, through the
    // table's half-destroyed model: "pure virtual method called" at every quit after a click.
    table.setVisible (false);
    show();

    for (const bool editing : { false, true })
    {
        SCOPED_TRACE (editing ? "an in-place editor open" : "a row clicked");
        bool reportedToOwner = false;

        // Built on the heap so the test can destroy it while one of its parts holds the focus.
        auto doomed = std::make_unique<OrvTableList>();
        host.addAndMakeVisible (*doomed);
        doomed->setBounds (host.getLocalBounds());
        doomed->setRowHeight (rowHeight);
        doomed->setSelectionMode (2);
        doomed->addColumn ("Event", 50, false, {});
        doomed->addColumn ("Cue Name", 250, false, {});
        doomed->onCellText = [] (int column, int row) { return juce::String (row) + "x" + juce::String (column); };
        doomed->onCellEdited = [&] (int, int, juce::String) { reportedToOwner = true; };
        doomed->onSelectionChanged = [&] (int) { reportedToOwner = true; };
        doomed->setNumRows (3);
        // Waits until the label for column 2, row 1 exists so the click lands on it.
        ASSERT_TRUE (runUntil ([&] { return doomed->getTable().getCellComponent (2, 1) != nullptr; }));

        auto& inner = doomed->getTable();
        // x = 80 lies in column 2, which spans 50 to 300.
        const juce::Point<int> cell { 80, inner.getRowPosition (1, true).getY() + rowHeight / 2 };

        if (editing)
            doubleClick (*doomed, cell);
        else
            click (*doomed, cell);

        ASSERT_TRUE (runUntil ([&] { return inner.hasKeyboardFocus (true); })) << "nothing of the table took the focus";
        // Cleared so that only reports made during destruction count.
        reportedToOwner = false;

        doomed.reset();
        pumpFor (100);
        EXPECT_FALSE (reportedToOwner) << "the table reported to its owner while going away";
        // Keeps this iteration's click from pairing with the next iteration's click.
        waitPastDoubleClickTime();
    }
}
