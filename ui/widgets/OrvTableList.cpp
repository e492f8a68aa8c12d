#include "ui/widgets/OrvTableList.h"

#include "ui/fonts/FontFallback.h"
#include "ui/widgets/PointerTravel.h"

#include <functional>
#include <utility>

//==============================================================================
OrvTableList::EditableTextCustomComponent::EditableTextCustomComponent (OrvTableList& ownerToUse)
    : owner (ownerToUse)
{
    setEditable (false, ! owner.mobileStyle, false);
    setFont (juce::Font ((float) (owner.table.getRowHeight() - 6)));
}

OrvTableList::EditableTextCustomComponent::~EditableTextCustomComponent() = default;

void OrvTableList::EditableTextCustomComponent::setRowAndColumn (int newRow, int newColumnId)
{
    if (isBeingEdited())
    {
        if (newRow == editRow && newColumnId == columnId)
        {
            // A refresh of the same cell while the operator types: keep the editor and its text.
            row = newRow;
            return;
        }

        // The label now shows another cell. End the edit and commit what was typed to the row it
        // was opened on; the report is posted so that the owner never changes the table from
        // inside the table's own refresh.
        const auto typed = getText (true);
        const auto original = getText (false);
        const auto editedColumn = columnId;
        const auto editedRow = editRow;
        hideEditor (true);

        if (typed != original)
        {
            juce::MessageManager::callAsync ([safeOwner = juce::Component::SafePointer<OrvTableList> (&owner),
                                              editedColumn, editedRow, typed]
            {
                if (safeOwner != nullptr && safeOwner->onCellEdited != nullptr)
                    safeOwner->onCellEdited (editedColumn, editedRow, typed);
            });
        }
    }

    row = newRow;
    columnId = newColumnId;
    setText (owner.onCellText (columnId, row), juce::dontSendNotification);

    const auto columnTooltip = owner.getColumnTooltip (columnId);

    if (columnTooltip.isNotEmpty())
    {
        tooltip = columnTooltip;
        setTooltip (tooltip);
    }
}

void OrvTableList::EditableTextCustomComponent::mouseUp (const juce::MouseEvent& event)
{
    if (PointerTravel::movedSincePress (event))
        return;

    if (owner.mobileStyle && event.getNumberOfClicks() == 2)
    {
        owner.editCellInOverlay (columnId, row, getText());
        return;
    }

    if (owner.selectionEnabled)
        owner.table.selectRowsBasedOnModifierKeys (row, event.mods, false);
}

void OrvTableList::EditableTextCustomComponent::textWasEdited()
{
    owner.onCellEdited (columnId, editRow, getText());
}

void OrvTableList::EditableTextCustomComponent::editorShown (juce::TextEditor* textEditor)
{
    editRow = row;

    const auto background = owner.getBackground();
    const auto text = background.contrasting (1.0f);

    textEditor->applyColourToAllText (text);
    textEditor->setColour (juce::TextEditor::textColourId, text);
    textEditor->setColour (juce::TextEditor::highlightedTextColourId, background);
    textEditor->setColour (juce::TextEditor::highlightColourId, background.contrasting (0.8f));
    textEditor->setColour (juce::TextEditor::backgroundColourId, background);
}

void OrvTableList::EditableTextCustomComponent::textEditorTextChanged (juce::TextEditor& textEditor)
{
    juce::Label::textEditorTextChanged (textEditor);

    // The label may have ended the edit (focus gone), and its editor with it.
    if (getCurrentTextEditor() != &textEditor)
        return;

    // The editor was opened in a face for the text it started with; typed characters that face
    // lacks (a Japanese cue name) would show as boxes.
    textEditor.applyFontToAllText (FontFallback::forText (getFont(), textEditor.getText()));
}

//==============================================================================
OrvTableList::OrvTableList()
{
    addAndMakeVisible (table);

    // Releases over the table, its rows, cells and header reach mouseUp too (right-clicks).
    addMouseListener (this, true);

    lookAndFeel.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xFFA0A0A0));
    table.setLookAndFeel (&lookAndFeel);

    table.setColour (juce::ListBox::backgroundColourId, juce::Colour (0xFF000000));
    table.setColour (juce::ListBox::outlineColourId, juce::Colour (0xFF202020));
    table.setOutlineThickness (2);

    table.getHeader().setPopupMenuActive (false);

    auto& viewport = *table.getViewport();
    viewport.setScrollBarsShown (true, false, true, false);
    viewport.setScrollBarThickness (10);
    viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);

    columnCount = 0;
    onCellText = [] (int columnId, int rowNumber) { return juce::String (rowNumber) + "x" + juce::String (columnId); };
    onCellEdited = [] (int, int, juce::String) {};
}

OrvTableList::~OrvTableList()
{
    // The owner is going away too: a cell editor committing on its loss of focus below must
    // not reach it.
    onCellEdited = [] (int, int, juce::String) {};
    onSelectionChanged = nullptr;

    // A focused row would be asked for its state while the list destroys it, by then through
    // the table's half-destroyed model (a pure virtual call). The focus leaves first, and the
    // list forgets the model before it goes.
    if (table.hasKeyboardFocus (true))
        table.giveAwayKeyboardFocus();

    if (auto* handler = table.getAccessibilityHandler())
        handler->giveAwayFocus();

    static_cast<juce::ListBox&> (table).setModel (nullptr);
    table.setLookAndFeel (nullptr);
}

//==============================================================================
void OrvTableList::setHeaderHeight (int height)
{
    table.setHeaderHeight (height);
}

void OrvTableList::setRowHeight (int height)
{
    table.setRowHeight (juce::jmax (height, 1));
    table.updateContent();
    cellFont = juce::Font (height < 8 ? 8.0f : (float) (height - 6));
}

void OrvTableList::setSelectionMode (int mode)
{
    selectionEnabled = mode > 0;
    table.setRowSelectedOnMouseDown (mode > 0);
    table.setMultipleSelectionEnabled (mode == 2);
}

void OrvTableList::setMobileStyle (bool on)
{
    mobileStyle = on;

    if (on)
    {
        overlayEditor = std::make_unique<MobileStyleTextEditor> (0, juce::String());
        addChildComponent (*overlayEditor);
        resized();
    }
    else
    {
        overlayEditor.reset();
    }
}

void OrvTableList::setReadOnly (bool on)
{
    readOnly = on;
    table.updateContent();
    table.deselectAllRows();
}

void OrvTableList::addColumn (const juce::String& title, int width, bool sortable, const juce::String& tooltip)
{
    ++columnCount;

    const int columnFlags = juce::TableHeaderComponent::visible
                          | (sortable ? juce::TableHeaderComponent::sortable : 0);

    table.getHeader().addColumn (title, columnCount, width, width, width, columnFlags);
    columnTooltips.push_back ({ columnCount, tooltip });
}

void OrvTableList::setColumnComponentFactory (int columnId, CellComponentFactory factory)
{
    if (findFactory (columnId) == nullptr)
        columnFactories.push_back ({ columnId, std::move (factory) });
}

void OrvTableList::setNumRows (int count)
{
    JUCE_ASSERT_MESSAGE_THREAD

    numRows = count;

    {
        // One report for the whole step: the framework would first report the rows that no
        // longer exist, then the deselection.
        const juce::ScopedValueSetter<bool> hold (holdSelectionReports, true);

        if (table.getModel() != this)
            table.setModel (this);

        table.updateContent();
        table.deselectAllRows();
    }

    reportSelectionIfChanged (-1);
}

void OrvTableList::selectRow (int row)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (row >= 0 && row < numRows && table.getModel() == this)
    {
        const bool keepView = isEditingInPlace();
        table.selectRow (row, keepView, true);

        if (! keepView)
            table.scrollToEnsureRowIsOnscreen (row);
    }
    else
    {
        table.deselectAllRows();
    }
}

bool OrvTableList::isEditingInPlace() const
{
    // Cell labels exist only for the rows on screen, somewhere below the table.
    const std::function<bool (const juce::Component&)> holdsAnEdit = [&holdsAnEdit] (const juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* cell = dynamic_cast<const EditableTextCustomComponent*> (child); cell != nullptr && cell->isBeingEdited())
                return true;

            if (holdsAnEdit (*child))
                return true;
        }

        return false;
    };

    return holdsAnEdit (table);
}

void OrvTableList::editCellInOverlay (int columnId, int row, const juce::String& currentText)
{
    if (overlayEditor == nullptr)
        return;

    const auto& header = table.getHeader();
    const auto prompt = onCellText (1, row) + " - " + header.getColumnName (columnId) + ": ";

    // An unknown column has the name "" and the width 0.
    overlayEditor->showEditor (true, prompt, currentText, header.getColumnWidth (columnId) + 20, table.getRowHeight());
    overlayEditor->onTextEntered = [this, columnId, row] (const juce::String& text)
    {
        onCellEdited (columnId, row, text);
    };
}

//==============================================================================
void OrvTableList::mouseUp (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() && ! PointerTravel::movedSincePress (event) && onRightClick != nullptr)
        onRightClick (table.getLastRowSelected());
}

void OrvTableList::resized()
{
    table.setBounds (getLocalBounds());

    if (overlayEditor != nullptr)
        overlayEditor->setBounds (table.getBounds());
}

void OrvTableList::colourChanged()
{
    if (overlayEditor != nullptr)
        overlayEditor->setColour (juce::Label::backgroundColourId,
                                  getBackground().darker (0.75f).withAlpha ((juce::uint8) 242));
}

bool OrvTableList::keyPressed (const juce::KeyPress& key)
{
    // Key listeners of this component have heard the key by now (the framework calls them
    // first); what they left is the table's navigation.
    return table.handleNavigationKey (key);
}

//==============================================================================
int OrvTableList::getNumRows()
{
    return numRows;
}

void OrvTableList::paintRowBackground (juce::Graphics& g, int rowNumber, int, int, bool rowIsSelected)
{
    const auto background = getBackground();

    if (rowIsSelected && selectionEnabled)
        g.fillAll (background.contrasting (0.85f));
    else if (rowNumber % 2 == 0)
        g.fillAll (background.brighter (0.15f));
    else
        g.fillAll (background);
}

void OrvTableList::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool rowIsSelected)
{
    if (onCellText == nullptr || rowNumber >= numRows)
        return;

    const auto background = getBackground();
    g.setColour (rowIsSelected && selectionEnabled ? background : background.contrasting (1.0f));
    const auto text = onCellText (columnId, rowNumber);
    g.setFont (FontFallback::forText (cellFont, text));

    if (text.isNotEmpty())
        g.drawText (text, 2, 0, width - 4, height, juce::Justification::centredLeft, true);
}

juce::Component* OrvTableList::refreshComponentForCell (int rowNumber, int columnId, bool isRowSelected,
                                                        juce::Component* existingComponentToUpdate)
{
    if (columnId == 1)
        return nullptr;

    if (const auto* factory = findFactory (columnId))
    {
        auto* component = existingComponentToUpdate != nullptr ? existingComponentToUpdate
                                                                : (*factory) (rowNumber);

        if (component != nullptr && onCellComponentRefresh != nullptr)
            onCellComponentRefresh (component, columnId, rowNumber);

        return component;
    }

    auto* label = dynamic_cast<EditableTextCustomComponent*> (existingComponentToUpdate);

    if (label == nullptr)
        label = std::make_unique<EditableTextCustomComponent> (*this).release(); // the table owns it

    const auto background = getBackground();
    label->setColour (juce::Label::textColourId,
                      isRowSelected && selectionEnabled ? background : background.contrasting (1.0f));
    label->setRowAndColumn (rowNumber, columnId);

    // Labels are reused across a change of the read-only flag, so both states are set here.
    label->setInterceptsMouseClicks (! readOnly, ! readOnly);

    return label;
}

void OrvTableList::cellDoubleClicked (int rowNumber, int columnId, const juce::MouseEvent&)
{
    if (columnId == 1 && onRowDoubleClicked != nullptr)
        onRowDoubleClicked (rowNumber);
}

void OrvTableList::sortOrderChanged (int newSortColumnId, bool isForwards)
{
    if (onSortOrderChanged != nullptr)
        onSortOrderChanged (newSortColumnId, isForwards);
}

void OrvTableList::selectedRowsChanged (int lastRowSelected)
{
    if (! holdSelectionReports)
        reportSelectionIfChanged (lastRowSelected);
}

void OrvTableList::deleteKeyPressed (int lastRowSelected)
{
    if (onDeleteKey != nullptr)
        onDeleteKey (lastRowSelected);
}

//==============================================================================
juce::Colour OrvTableList::getBackground() const
{
    return table.findColour (juce::ListBox::backgroundColourId);
}

juce::String OrvTableList::getColumnTooltip (int columnId) const
{
    for (const auto& entry : columnTooltips)
        if (entry.columnId == columnId)
            return entry.tooltip;

    return {};
}

const OrvTableList::CellComponentFactory* OrvTableList::findFactory (int columnId) const
{
    for (const auto& entry : columnFactories)
        if (entry.columnId == columnId)
            return &entry.factory;

    return nullptr;
}

void OrvTableList::reportSelectionIfChanged (int lastRowSelected)
{
    SelectionState now { table.getSelectedRows(), lastRowSelected };

    if (now.rows.isEmpty())
        now.lastRow = -1;

    if (now == reportedSelection)
        return;

    // Recorded before the call: the owner may select another row from inside its handler.
    reportedSelection = now;

    if (onSelectionChanged != nullptr)
        onSelectionChanged (now.lastRow);
}
