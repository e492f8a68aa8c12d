#pragma once

#include "ui/editors/MobileStyleTextEditor.h"
#include "ui/fonts/FallbackLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** A scrollable table of rows and fixed-width columns whose content comes entirely from its
    owner through function objects: the owner sets the row count, supplies every cell's text and,
    per column, an optional factory for cell components, and hears of cell edits, selection
    changes, double-clicks in column 1, right-clicks, the delete key and sort requests.

    Column ids are 1, 2, 3 ... in the order of adding. Column 1 is always painted; every other
    column shows, in every row, a component from its factory or an editable text label.

    Selection reports (onSelectionChanged) are synchronous and made only when the selection really
    changes: selecting the row that already is the only selected one, or deselecting when nothing
    is selected, reports nothing. Change the selection through selectRow / setNumRows or the
    framework's notifying calls on getTable(); a change made silently through getTable() is not
    seen by that check.

    Keys: key listeners added to this table list hear every key pressed while the inner table has
    the focus, before the table uses it for its own navigation (Home, End, Up, Down, Page Up and
    Down, Delete, Backspace, Return). A listener that consumes a key keeps the table from acting on
    it; keys left unconsumed work as in the framework's table.

    In-place edits and overlay edits report the row on which they were opened, even when the table
    has shown other rows since; what that row means is the owner's business.

    Message thread only. Reports nothing through a layout's widget change callback.
*/
class OrvTableList : public juce::Component,
                     public juce::TableListBoxModel
{
public:
    /** The cell component of every column (other than column 1) without a factory: a label that
        shows the cell's text, selects its row when clicked and, unless the owner is in mobile
        style, is edited in place by a double click. An edit is committed when the editor loses
        the focus.
    */
    class EditableTextCustomComponent : public juce::Label
    {
    public:
        explicit EditableTextCustomComponent (OrvTableList& owner);
        ~EditableTextCustomComponent() override;

        /** Shows the cell (row, columnId): its text (without notification) and its column's
            tooltip. While an in-place edit of this very cell is open, the editor and its text are
            left alone; when the label is taken for another cell meanwhile, the edit ends and what
            was typed is committed to the row it was opened on.
        */
        void setRowAndColumn (int row, int columnId);

        void mouseUp (const juce::MouseEvent& event) override;
        void textWasEdited() override;
        void editorShown (juce::TextEditor* textEditor) override;

    protected:
        /** Besides the label's own handling, keeps what is typed in a face that has its glyphs. */
        void textEditorTextChanged (juce::TextEditor& textEditor) override;

    private:
        OrvTableList& owner;
        int row = 0;
        int columnId = 0;
        juce::String tooltip;
        int editRow = 0; // the row of the open in-place edit

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditableTextCustomComponent)
    };

    /** Makes a cell component for a row; ownership passes to the table. May return nullptr, which
        leaves the cell painted.
    */
    using CellComponentFactory = std::function<juce::Component* (int rowNumber)>;

    OrvTableList();
    ~OrvTableList() override;

    //==============================================================================
    /** Told each time a factory-made cell component is created or reused for a cell. */
    std::function<void (juce::Component* component, int columnId, int rowNumber)> onCellComponentRefresh;
    /** The text of every cell; by default the row number, "x" and the column id ("3x2"). */
    std::function<juce::String (int columnId, int rowNumber)> onCellText;
    /** Told of a committed cell edit (with the row it was opened on); by default does nothing. */
    std::function<void (int columnId, int rowNumber, juce::String newText)> onCellEdited;
    /** Told of every change of the selection, with the last selected row (-1 for none). */
    std::function<void (int lastRowSelected)> onSelectionChanged;
    /** Double-click in column 1. */
    std::function<void (int rowNumber)> onRowDoubleClicked;
    /** Right-button release: the last selected row when it is still selected, else -1. */
    std::function<void (int row)> onRightClick;
    /** Delete or Backspace while the last selected row is selected. */
    std::function<void (int lastRowSelected)> onDeleteKey;
    /** Sort request from a sortable column header. */
    std::function<void (int columnId, bool forwards)> onSortOrderChanged;

    //==============================================================================
    /** The inner framework table (for its colours and selection queries). */
    juce::TableListBox& getTable() { return table; }
    const juce::TableListBox& getTable() const { return table; }

    void setHeaderHeight (int height);
    /** Row height max(height, 1); the painted cells' font becomes height - 6 (8 below height 8). */
    void setRowHeight (int height);
    /** 0 none, 1 single, 2 multiple. With 0, cell labels do not select rows and no selection
        highlight is drawn.
    */
    void setSelectionMode (int mode);
    /** On: cells are edited in a full-size overlay editor (created now, hidden). Off: the overlay
        is deleted.
    */
    void setMobileStyle (bool on);
    /** On: cell labels let clicks through to the rows. Refreshes the content, deselects all. */
    void setReadOnly (bool on);
    /** Appends a fixed-width column; its id is the number of columns added so far. */
    void addColumn (const juce::String& title, int width, bool sortable, const juce::String& tooltip);
    /** Registers a cell factory for a column; a second one for the same column is ignored. */
    void setColumnComponentFactory (int columnId, CellComponentFactory factory);
    /** Sets the row count, refreshes the content and deselects every row (reporting -1 when
        something was selected).
    */
    void setNumRows (int count);
    /** Selects that single row and scrolls it into view (reporting it when the selection
        changed); a row outside 0 to numRows - 1, or below 0, deselects every row. While a cell
        is being edited in place the view stays where it is: scrolling would take the cell's
        label for another row and end the edit half-typed.
    */
    void selectRow (int row);

    /** True while one of the table's cells has its in-place editor open. */
    bool isEditingInPlace() const;

    int getNumColumns() const { return columnCount; }
    bool isSelectionEnabled() const { return selectionEnabled; }
    bool isMobileStyle() const { return mobileStyle; }
    bool isReadOnly() const { return readOnly; }
    const juce::Font& getCellFont() const { return cellFont; }
    /** The overlay editor of mobile style, or nullptr. */
    MobileStyleTextEditor* getOverlayEditor() const { return overlayEditor.get(); }

    //==============================================================================
    void mouseUp (const juce::MouseEvent& event) override;
    void resized() override;
    void colourChanged() override;

    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForCell (int rowNumber, int columnId, bool isRowSelected,
                                              juce::Component* existingComponentToUpdate) override;
    void cellDoubleClicked (int rowNumber, int columnId, const juce::MouseEvent& event) override;
    void sortOrderChanged (int newSortColumnId, bool isForwards) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void deleteKeyPressed (int lastRowSelected) override;

private:
    /** The framework table, except that it leaves its navigation keys to the table list so that
        key listeners there hear them first.
    */
    class KeyForwardingTable : public juce::TableListBox
    {
    public:
        KeyForwardingTable() = default;

        bool keyPressed (const juce::KeyPress&) override { return false; }
        bool handleNavigationKey (const juce::KeyPress& key) { return juce::TableListBox::keyPressed (key); }
    };

    struct ColumnTooltip
    {
        int columnId;
        juce::String tooltip;
    };

    struct ColumnFactory
    {
        int columnId;
        CellComponentFactory factory;
    };

    struct SelectionState
    {
        juce::SparseSet<int> rows;
        int lastRow = -1;

        bool operator== (const SelectionState& other) const { return lastRow == other.lastRow && rows == other.rows; }
    };

    bool keyPressed (const juce::KeyPress& key) override;

    /** Edits a cell in the overlay editor (mobile style only; does nothing otherwise). */
    void editCellInOverlay (int columnId, int row, const juce::String& currentText);

    juce::Colour getBackground() const;
    juce::String getColumnTooltip (int columnId) const;
    const CellComponentFactory* findFactory (int columnId) const;
    void reportSelectionIfChanged (int lastRowSelected);

    std::unique_ptr<MobileStyleTextEditor> overlayEditor;
    KeyForwardingTable table;
    juce::Font cellFont { 14.0f };
    int numRows = 0;
    int columnCount = 0;
    bool selectionEnabled = true;
    bool mobileStyle = false;
    bool readOnly = false;
    FallbackLookAndFeel lookAndFeel;
    std::vector<ColumnTooltip> columnTooltips;
    std::vector<ColumnFactory> columnFactories;

    // What the owner was last told of the selection, so that only real changes are reported.
    SelectionState reportedSelection;
    bool holdSelectionReports = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvTableList)
};
