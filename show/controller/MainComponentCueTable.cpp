#include "show/controller/MainComponent.h"

#include "show/controller/OrvVideoWindow.h"
#include "show/core/Commands.h"
#include "show/core/CueTableCells.h"
#include "show/core/ProjectTexts.h"
#include "show/core/RunningState.h"
#include "show/core/SettingsKeys.h"
#include "ui/PluginUI.h"
#include "ui/editors/MediaPathText.h"
#include "ui/editors/OrvFileNameComponent.h"
#include "ui/editors/VelmoraTextEditor.h"
#include "ui/widgets/SquareButton.h"

// The cue table's side of the controller: the reload in which every change of the list ends, the
// row selection through which the clock moves to another event, the cells and their editors.

using namespace CueTableCells;

namespace
{
    // A cell component's row, as its factory and every refresh wrote it.
    int rowOf (const juce::Component& cell)
    {
        return cell.getComponentID().getIntValue();
    }
}

void MainComponent::reloadList()
{
    JUCE_ASSERT_MESSAGE_THREAD

    {
        const juce::ScopedLock sl (eventsLock);
        EventRecords::renumber (events);
        EventRecords::assignSessionKeys (events);
    }

    totalSeconds = EventRecords::toClockSeconds (EventRecords::totalDuration (events));
    rebuildTimeLine();
    resetEventTableRows();
    sendToWebRemote ("ReloadList");
    projectModified = true;
    updateProjectTitle();
}

void MainComponent::eventRowSelected (int row)
{
    currentEventIndex = row;

    // The tick's own move into the event where its clock already stands keeps the clock: after a
    // catch-up the seconds past the event's start are real time, and the start would lose them.
    // Every other selection (a click, a jump, Next, Previous) starts the event.
    const auto clockIsInRow = tickIsRefreshing && row >= 0
                              && RunningState::findPosition (events, elapsedSeconds).index == row;

    if (! clockIsInRow)
        elapsedSeconds = row < 0 ? 0 : EventRecords::toClockSeconds (EventRecords::startOfEvent (events, row));

    if (! clockIsInRow)
        restartEndedVideo (row);

    refreshRunningState();
}

void MainComponent::installEventTable()
{
    for (auto* table : pluginUI->getWidgets().tables)
    {
        if (table->getComponentID() == "table_EventList")
        {
            eventTable = table;
            break;
        }
    }

    if (eventTable == nullptr)
        return;

    // The keys of the show also work while the table has the focus.
    eventTable->addKeyListener (this);

    eventTable->setColumnComponentFactory (annotationColumn, [this] (int row) { return createAnnotationCell (row); });
    eventTable->setColumnComponentFactory (prompterColumn, [this] (int row) { return createPrompterCell (row); });
    eventTable->setColumnComponentFactory (cameraColumn, [this] (int row) { return createCameraTextCell (row); });
    eventTable->setColumnComponentFactory (mediaColumn, [this] (int row) { return createMediaCell (row); });

    eventTable->onCellComponentRefresh = [this] (juce::Component* component, int column, int row)
    {
        refreshCellComponent (component, column, row);
    };
    eventTable->onCellText = [this] (int column, int row) { return getCellText (column, row); };
    eventTable->onCellEdited = [this] (int column, int row, juce::String text) { setCellText (column, row, text); };
    eventTable->onSelectionChanged = [this] (int row) { eventRowSelected (row); };
    eventTable->onRightClick = [] (int) {};
    eventTable->onDeleteKey = [this] (int row) { eventTableDeleteKey (row); };

    eventTable->setNumRows ((int) events.size());
}

void MainComponent::eventTableDeleteKey (int)
{
    handleCommand (Commands::deleteSelected);
}

void MainComponent::selectEventRow (int row)
{
    if (eventTable != nullptr)
        eventTable->selectRow (row);
}

juce::SparseSet<int> MainComponent::getSelectedEventRows() const
{
    return eventTable != nullptr ? eventTable->getTable().getSelectedRows() : juce::SparseSet<int>();
}

void MainComponent::resetEventTableRows()
{
    if (eventTable != nullptr)
        eventTable->setNumRows ((int) events.size());
}

//==============================================================================
juce::Component* MainComponent::createAnnotationCell (int row)  { return createLongTextCell (row, &MainComponent::editAnnotationCell); }
juce::Component* MainComponent::createPrompterCell (int row)    { return createLongTextCell (row, &MainComponent::editPrompterCell); }
juce::Component* MainComponent::createCameraTextCell (int row)  { return createLongTextCell (row, &MainComponent::editCameraTextCell); }

juce::Component* MainComponent::createLongTextCell (int row, RowHandler edit)
{
    auto button = std::make_unique<SquareButton> ("+", 1);
    button->setComponentID (juce::String (row));

    button->onMouseClick = [this, edit, &cell = *button] (const juce::MouseEvent&)
    {
        (this->*edit) (rowOf (cell));
    };

    return button.release();   // the table owns its cell components
}

juce::Component* MainComponent::createMediaCell (int row)
{
    auto field = std::make_unique<OrvFileNameComponent> (mediaFilePatterns, "Choose a media file");
    field->setComponentID (juce::String (row));

    auto& cell = *field;
    field->onFileChanged = [this, &cell] (const juce::File& file) { mediaFileChosen (rowOf (cell), file); };
    field->onChooseFile = [this, &cell] { chooseMediaFile (rowOf (cell)); };
    field->onPreview = [this, &cell] (const juce::File&) { toggleMediaPreview (rowOf (cell)); };
    field->onInfo = [this, &cell] (const juce::File&) { mediaInfoClicked (rowOf (cell)); };

    return field.release();   // the table owns its cell components
}

void MainComponent::refreshCellComponent (juce::Component* component, int column, int row)
{
    if (component == nullptr)
        return;

    component->setComponentID (juce::String (row));

    if (! juce::isPositiveAndBelow (row, (int) events.size()))
        return;

    const auto& event = events[(size_t) row];

    if (auto field = longTextField (column))
    {
        if (auto* button = dynamic_cast<SquareButton*> (component))
            button->setCellButtonText (longTextCaption (event.*field), {});
    }
    else if (column == mediaColumn)
    {
        if (auto* media = dynamic_cast<OrvFileNameComponent*> (component))
        {
            if (showMediaPath (*media, event.MediaFile))
                lastMediaPath = event.MediaFile;
        }
    }
}

bool MainComponent::showMediaPath (OrvFileNameComponent& cell, const juce::String& path)
{
    // A path that is not absolute shows as no file. The file system is asked on another thread
    // (a file on storage that stopped answering would hold the table, and the show with it):
    // the cell shows what was known of the path until the answer comes.
    const auto shown = path.isNotEmpty() && MediaPathText::isAbsolute (path);
    cell.setFile (shown ? path : juce::String(), shown ? mediaProbes->lastKnown (path) : std::nullopt);

    if (shown)
        mediaProbes->check (path);

    return shown;
}

void MainComponent::showMediaFilePresence (const juce::String& path, bool isRegularFile)
{
    if (eventTable == nullptr || ! MediaPathText::isAbsolute (path))
        return;

    auto& table = eventTable->getTable();

    for (int row = 0; row < (int) events.size(); ++row)
        if (events[(size_t) row].MediaFile == path)
            if (auto* media = dynamic_cast<OrvFileNameComponent*> (table.getCellComponent (mediaColumn, row)))
                media->setFile (path, isRegularFile);
}

void MainComponent::showMediaFileOfRow (int row)
{
    if (eventTable == nullptr || ! juce::isPositiveAndBelow (row, (int) events.size()))
        return;

    if (auto* media = dynamic_cast<OrvFileNameComponent*> (eventTable->getTable().getCellComponent (mediaColumn, row)))
        showMediaPath (*media, events[(size_t) row].MediaFile);
}

juce::String MainComponent::getCellText (int column, int row) const
{
    return CueTableCells::getCellText (events, column, row);
}

void MainComponent::setCellText (int column, int row, const juce::String& text)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto current = currentEventIndex;

    // The row the edit was opened on decides: when the running show has moved the selection on
    // while the operator typed, the text still lands where it was typed.
    const auto rows = rowsForCellEdit (getSelectedEventRows(), row, (int) events.size());

    {
        const juce::ScopedLock sl (eventsLock);
        writeCellText (events, column, rows, text);
    }

    // A new cue name or description changes no timing: the show goes on where it stands (a full
    // reload would send the clock back to the event's start and restart its media mid-show).
    if (column == cueNameColumn || column == descriptionColumn)
    {
        if (eventTable != nullptr)
            eventTable->getTable().updateContent();

        sendToWebRemote ("ReloadList");
        projectModified = true;
        updateProjectTitle();
        refreshRunningState();
        return;
    }

    reloadList();
    selectEventRow (current);   // -1 deselects every row
}

//==============================================================================
void MainComponent::createLongTextEditors()
{
    struct Made { std::unique_ptr<VelmoraTextEditor>& editor; juce::uint32 background; void (MainComponent::*changed)(); };

    const Made editors[] = {
        { annotationEditor, 0xFF000000, &MainComponent::annotationEditorTextChanged },
        { prompterEditor,   0xFF1A1A20, &MainComponent::prompterEditorTextChanged },
        { cameraTextEditor, 0xFF201A1A, &MainComponent::cameraTextEditorTextChanged },
    };

    for (auto& made : editors)
    {
        made.editor = std::make_unique<VelmoraTextEditor>();
        made.editor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (made.background));
        made.editor->onTextChange = [this, changed = made.changed] { (this->*changed)(); };

        // Ctrl+S saves while typing, what was typed with it (a save takes the open editors'
        // texts); every other key of the main view stays in the editor.
        made.editor->setKeysPassedOn ({ juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 0) });
        pluginUI->addChildComponent (*made.editor);
    }
}

VelmoraTextEditor* MainComponent::longTextEditorFor (int column) const
{
    switch (column)
    {
        case annotationColumn:  return annotationEditor.get();
        case prompterColumn:    return prompterEditor.get();
        case cameraColumn:      return cameraTextEditor.get();
        default:                return nullptr;
    }
}

juce::uint64* MainComponent::longTextEditKeyFor (int column)
{
    switch (column)
    {
        case annotationColumn:  return &annotationEditKey;
        case prompterColumn:    return &prompterEditKey;
        case cameraColumn:      return &cameraTextEditKey;
        default:                return nullptr;
    }
}

void MainComponent::editAnnotationCell (int row)  { editLongTextCell (annotationColumn, row, &MainComponent::commitAnnotationEdit); }
void MainComponent::editPrompterCell (int row)    { editLongTextCell (prompterColumn, row, &MainComponent::commitPrompterEdit); }
void MainComponent::editCameraTextCell (int row)  { editLongTextCell (cameraColumn, row, &MainComponent::commitCameraTextEdit); }

void MainComponent::commitAnnotationEdit()  { commitLongTextEdit (annotationColumn); }
void MainComponent::commitPrompterEdit()    { commitLongTextEdit (prompterColumn); }
void MainComponent::commitCameraTextEdit()  { commitLongTextEdit (cameraColumn); }

void MainComponent::editLongTextCell (int column, int row, CommitHandler commit)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* editor = longTextEditorFor (column);
    auto* openKey = longTextEditKeyFor (column);
    const auto field = longTextField (column);

    if (editor == nullptr || openKey == nullptr || field == nullptr || pluginUI == nullptr
        || ! juce::isPositiveAndBelow (row, (int) events.size()))
        return;

    const auto key = sessionKeyOfRow (row);

    // Opened again while still open: what was typed goes into its event first, instead of being
    // replaced by the stored text.
    if (editor->isVisible() && *openKey != 0)
        (this->*commit)();

    *openKey = key;
    editor->setEditedRow (row);

    // With notification, so the status line follows; the text read in marks nothing (the
    // change handler compares with the event).
    editor->setText (events[(size_t) row].*field, true);

    editor->setBounds (pluginUI->getLocalBounds().withSizeKeepingCentre (pluginUI->getWidth() / 2,
                                                                         pluginUI->getHeight() / 2));
    editor->setVisible (true);
    editor->toFront (true);
    editor->grabKeyboardFocus();
    keepInSight (getTopLevelComponent());

    editor->onClose = [this, commit] { (this->*commit)(); };
    editor->onEscapeKey = [this, commit] { (this->*commit)(); };
}

juce::uint64 MainComponent::sessionKeyOfRow (int row)
{
    if (! juce::isPositiveAndBelow (row, (int) events.size()))
        return 0;

    if (events[(size_t) row].sessionKey == 0)
    {
        const juce::ScopedLock sl (eventsLock);
        EventRecords::assignSessionKeys (events);
    }

    return events[(size_t) row].sessionKey;
}

bool MainComponent::storeLongTextEdit (int column)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* editor = longTextEditorFor (column);
    auto* openKey = longTextEditKeyFor (column);
    const auto field = longTextField (column);

    if (editor == nullptr || openKey == nullptr || field == nullptr)
        return false;

    // The event it was opened for, wherever rows were inserted, moved or deleted meanwhile; when
    // that event is gone (deleted, or the whole list replaced), the text is dropped.
    const auto row = EventRecords::findBySessionKey (events, *openKey);

    if (row >= 0)
    {
        const juce::ScopedLock sl (eventsLock);
        events[(size_t) row].*field = editor->getText();
    }

    return true;
}

void MainComponent::storeOpenLongTextEdits()
{
    for (auto column : { annotationColumn, prompterColumn, cameraColumn })
        if (auto* openKey = longTextEditKeyFor (column); openKey != nullptr && *openKey != 0)
            storeLongTextEdit (column);
}

void MainComponent::commitLongTextEdit (int column)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! storeLongTextEdit (column))
        return;

    *longTextEditKeyFor (column) = 0;
    longTextEditorFor (column)->setVisible (false);
    keepInSight (nullptr);

    if (eventTable != nullptr)
        eventTable->getTable().updateContent();
}

void MainComponent::annotationEditorTextChanged()  { longTextChanged (annotationColumn); }
void MainComponent::prompterEditorTextChanged()    { longTextChanged (prompterColumn); }
void MainComponent::cameraTextEditorTextChanged()  { longTextChanged (cameraColumn); }

void MainComponent::longTextChanged (int column)
{
    auto* editor = longTextEditorFor (column);
    auto* openKey = longTextEditKeyFor (column);
    const auto field = longTextField (column);

    if (editor == nullptr || openKey == nullptr || field == nullptr)
        return;

    // Only a text that differs from its event's marks the project: reading a note, or typing it
    // back to what it was, changes nothing. (The notification comes later than the change, so
    // the comparison is made here, not around the loading.)
    const auto row = EventRecords::findBySessionKey (events, *openKey);

    if (row >= 0 && editor->getText() == events[(size_t) row].*field)
        return;

    projectModified = true;
    updateProjectTitle();
}

//==============================================================================
void MainComponent::mediaFileChosen (int row, const juce::File& file)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! juce::isPositiveAndBelow (row, (int) events.size()))
        return;

    const auto path = file == juce::File() ? juce::String() : file.getFullPathName();
    lastMediaPath = path;

    {
        const juce::ScopedLock sl (eventsLock);
        events[(size_t) row].MediaFile = path;
    }

    setSetting (SettingsKeys::lastMediaFilePath, path);
    projectModified = true;
    updateProjectTitle();
}

void MainComponent::chooseMediaFile (int row)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! juce::isPositiveAndBelow (row, (int) events.size()))
        return;

    // The answer goes to the event, found again by its key: rows can be inserted, moved or
    // deleted, and the cell reused for another row or destroyed, while the operator browses.
    mediaChooserEventKey = sessionKeyOfRow (row);

    // The folder of the last media file chosen, or the nearest folder above it that exists.
    const auto desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
    const auto last = getSetting (SettingsKeys::lastMediaFilePath, {});
    auto start = juce::File::isAbsolutePath (last) ? juce::File (last) : desktop;

    if (! start.isDirectory())
        start = start.getParentDirectory();

    while (! start.isDirectory() && start.getParentDirectory() != start)
        start = start.getParentDirectory();

    launchFileChooser (ProjectTexts::mediaFileChooserTitle, start.isDirectory() ? start : desktop, mediaFilePatterns,
                       juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                       &MainComponent::mediaFileChosenInChooser);
}

void MainComponent::mediaFileChosenInChooser (const juce::FileChooser& chooser)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto key = std::exchange (mediaChooserEventKey, (juce::uint64) 0);
    const auto chosen = chooser.getResult();

    if (chosen == juce::File())
        return;

    // The folder is remembered even when the event is gone meanwhile: the operator went there.
    setSetting (SettingsKeys::lastMediaFilePath, chosen.getFullPathName());

    const auto row = EventRecords::findBySessionKey (events, key);

    if (row < 0)
        return;

    mediaFileChosen (row, chosen);
    showMediaFileOfRow (row);
}

void MainComponent::toggleMediaPreview (int row)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // The row's media loaded, or asked for and still waiting for its file: the preview stops.
    const auto waitsForRow = pendingMediaLoad.has_value() && pendingMediaLoad->index == row;

    if (row != mediaEventIndex && ! waitsForRow)
    {
        loadEventMedia (row);
        return;
    }

    closeVideoMedia();
    setAudioTransportState (0);
    mediaEventIndex = -1;
}

void MainComponent::mediaInfoClicked (int row)
{
    showVideoInfo (row);
}
