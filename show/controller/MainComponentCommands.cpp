/*
 * Turns every command string into one member call; the main layout, the keyboard, the main menu
 * and action messages all feed handleCommand. Every list edit goes through applyTableEdit, which
 * runs the edit under eventsLock. It reloads and selects only when the edit returns a row to
 * select. A dropped project or CSV goes through confirmDiscardThen, which asks first only when the
 * project has unsaved changes.
 */
#include "show/controller/MainComponent.h"

#include "show/core/Commands.h"
#include "show/core/CueListEdits.h"
#include "show/core/ProjectTexts.h"
#include "show/core/RecentFiles.h"
#include "ui/ExternalLinks.h"
#include "ui/dialogs/OrvDialogWindow.h"
#include "ui/widgets/OrvSlideMenu.h"

// The command dispatcher: the one place that acts on the commands of the main layout, the
// keyboard, the main menu and MIDI; and the dropping of project and CSV files.

void MainComponent::handleCommand (const juce::String& command)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (command == Commands::newProject)             newProjectCommand();
    else if (command == Commands::openProject)       openProjectCommand();
    else if (command == Commands::saveProject)       saveProjectCommand();
    else if (command == Commands::saveProjectAs)     saveProjectAsCommand();
    else if (command == Commands::exportCsv)         exportCsvCommand();
    else if (command == Commands::importCsv)         importCsvCommand();
    else if (command == Commands::downloadFromCloud) downloadFromCloudCommand();
    else if (command == Commands::uploadToCloud)     uploadToCloudCommand();
    else if (command == Commands::about)             showAbout();
    else if (command == Commands::mainMenu)          openMainMenu();
    else if (command == Commands::add)               applyTableEdit ([] (EventList& e) { return std::optional<int> (CueListEdits::add (e)); });
    else if (command == Commands::deleteSelected)
    {
        // The selection and the current row are read before the edit runs. Capturing rows by
        // reference holds because applyTableEdit calls the edit before it returns.
        const auto rows = getSelectedEventRows();
        const auto current = currentEventIndex;
        applyTableEdit ([&rows, current] (EventList& e) { return std::optional<int> (CueListEdits::removeRows (e, rows, current)); });
    }
    else if (command == Commands::insert)
    {
        // Captured by value: the current row as it stood when the command arrived.
        const auto current = currentEventIndex;
        applyTableEdit ([current] (EventList& e) { return CueListEdits::insert (e, current); });
    }
    else if (command == Commands::duplicate)
    {
        const auto current = currentEventIndex;
        // The only edit that passes true, so currentEventIndex is already the returned row when
        // the table is asked to select it.
        applyTableEdit ([current] (EventList& e) { return CueListEdits::duplicate (e, current); }, true);
    }
    else if (command == Commands::moveUp)
    {
        const auto current = currentEventIndex;
        applyTableEdit ([current] (EventList& e) { return CueListEdits::moveUp (e, current); });
    }
    else if (command == Commands::moveDown)
    {
        const auto current = currentEventIndex;
        applyTableEdit ([current] (EventList& e) { return CueListEdits::moveDown (e, current); });
    }
    else if (command == Commands::play)              playCommand();
    else if (command == Commands::pause)             pauseCommand();
    else if (command == Commands::stop)              stopCommand();
    else if (command == Commands::next)              moveToNeighbour (1);
    else if (command == Commands::prev)              moveToNeighbour (-1);
    else if (command == Commands::openBigDisplay)    showBigDisplay();
    else if (command == Commands::openSettings)      showGlobalSettings();
    else if (command == Commands::openOrvWebsite)    openMakerWebsite();
}

// An edit returns the row to select, or nullopt to leave the table, the clock and the modified
// flag untouched. Add and delete are wrapped so they always return a row.
void MainComponent::applyTableEdit (const std::function<std::optional<int> (EventList&)>& edit,
                                    bool makeCurrentBeforeSelecting)
{
    std::optional<int> rowToSelect;

    {
        // The lock covers only the edit; reloadList takes it again itself to renumber.
        const juce::ScopedLock sl (eventsLock);
        rowToSelect = edit (events);
    }

    if (! rowToSelect.has_value())
        return;

    // Renumbers, resizes the table and marks the project modified before any selection, so the row
    // to select already exists in the table.
    reloadList();

    if (makeCurrentBeforeSelecting)
        currentEventIndex = *rowToSelect;

    // The table's selection handler, eventRowSelected, moves the clock to that event and refreshes
    // the running state.
    selectEventRow (*rowToSelect);
}

//==============================================================================
bool MainComponent::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto mods = key.getModifiers();
    // Ctrl with neither Shift nor Alt: Ctrl+Shift+S, for example, reaches no branch and returns
    // false.
    const bool ctrlOnly = mods.isCtrlDown() && ! mods.isShiftDown() && ! mods.isAltDown();
    const auto code = key.getKeyCode();
    // A letter's key code may come in either case, so 'N' and 'n' both match.
    auto isLetter = [code] (char letter)
    {
        return code == letter || code == juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) letter);
    };

    // These keys act whatever modifiers are held; Space plays or pauses depending on whether the
    // clock is running.
    if (code == juce::KeyPress::homeKey)
        handleCommand (Commands::stop);
    else if (code == juce::KeyPress::spaceKey)
        handleCommand (isTimerRunning() ? Commands::pause : Commands::play);
    else if (ctrlOnly && isLetter ('N'))
        handleCommand (Commands::newProject);
    else if (ctrlOnly && isLetter ('O'))
        handleCommand (Commands::openProject);
    else if (ctrlOnly && isLetter ('S'))
        handleCommand (Commands::saveProject);
    else if (code == juce::KeyPress::deleteKey)
        handleCommand (Commands::deleteSelected);
    else if (code == juce::KeyPress::downKey)
        handleCommand (Commands::next);
    else if (code == juce::KeyPress::upKey)
        handleCommand (Commands::prev);
    else if (code == juce::KeyPress::leftKey)
    {
        // One second back, never below zero. At 0 the key is still consumed, but nothing moves.
        if (elapsedSeconds - 1 >= 0)
            jumpToTime (elapsedSeconds - 1);
    }
    else if (code == juce::KeyPress::rightKey)
    {
        // One second forward, up to totalSeconds; the sum is taken as int64. With elapsed 59 and
        // total 60 the clock moves to 60; with elapsed 60 it stays.
        if ((juce::int64) elapsedSeconds + 1 <= totalSeconds)
            jumpToTime (elapsedSeconds + 1);
    }
    else
    {
        // Any other key is left unconsumed.
        return false;
    }

    return true;
}

void MainComponent::mainMenuItemSelected (int itemId)
{
    switch (itemId)
    {
        case MainMenuItems::newProject:        handleCommand (Commands::newProject); break;
        case MainMenuItems::openProject:       handleCommand (Commands::openProject); break;
        case MainMenuItems::saveProject:       handleCommand (Commands::saveProject); break;
        case MainMenuItems::saveProjectAs:     handleCommand (Commands::saveProjectAs); break;
        case MainMenuItems::exportCsv:         handleCommand (Commands::exportCsv); break;
        case MainMenuItems::importCsv:         handleCommand (Commands::importCsv); break;
        case MainMenuItems::downloadFromCloud: handleCommand (Commands::downloadFromCloud); break;
        case MainMenuItems::uploadToCloud:     handleCommand (Commands::uploadToCloud); break;
        case MainMenuItems::globalSettings:    handleCommand (Commands::openSettings); break;
        case MainMenuItems::checkForUpdates:   startUpdateCheck(); break;
        case MainMenuItems::about:             handleCommand (Commands::about); break;

        case MainMenuItems::quit:
            // Quits only when canQuitOrAskDiscard returns true; with no application instance
            // nothing happens.
            if (canQuitOrAskDiscard())
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            break;

        default:
            // Recent files use a block of maxEntries ids starting at firstItemId; firstItemId + 2,
            // for example, opens entry 2.
            if (itemId >= RecentFiles::firstItemId && itemId < RecentFiles::firstItemId + RecentFiles::maxEntries)
                openRecentFileItem (itemId - RecentFiles::firstItemId);
            break;
    }
}

void MainComponent::actionListenerCallback (const juce::String& message)
{
    // Anything with the command prefix goes to handleCommand, where an unknown command matches no
    // branch and does nothing.
    if (message.startsWithIgnoreCase (Commands::prefix))
        handleCommand (message);
    else if (message == Commands::grabKeyboardFocus)
        takeFocusBack();
}

//==============================================================================
bool MainComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Exactly one file, ending in .VLMprj or .CSV in any letter case; a drop of several files is
    // refused as a whole.
    return files.size() == 1
           && (files[0].endsWithIgnoreCase (".VLMprj") || files[0].endsWithIgnoreCase (".CSV"));
}

void MainComponent::filesDropped (const juce::StringArray& files, int, int)
{
    // The drop is tested again rather than assumed to have passed isInterestedInFileDrag.
    if (! isInterestedInFileDrag (files))
        return;

    // Copied into the action by value, because the action may run only after the dialog is
    // answered.
    const auto path = files[0];

    // A drop replaces the project like any other route, so unsaved changes are asked about first.
    confirmDiscardThen (ProjectTexts::discardForOpenProject, [this, path]
    {
        // By the test above, anything that is not a project here is a CSV file.
        if (path.endsWithIgnoreCase (".VLMprj"))
            openProjectFile (juce::File (path));
        else if (! importCsv (juce::File (path)))
            showImportError();
    });
}

void MainComponent::openMakerWebsite()
{
    ExternalLinks::openInBrowser (juce::URL (VELMORA_MAKER_WEBSITE));
}

void MainComponent::openMainMenu()
{
    if (mainMenu != nullptr)
        mainMenu->open();
}

// With no unsaved changes the action runs at once. Otherwise it runs only after a yes; with no
// dialog window it is dropped without asking.
void MainComponent::confirmDiscardThen (const juce::String& question, std::function<void()> action)
{
    if (! projectModified)
    {
        action();
        return;
    }

    if (dialogWindow == nullptr)
        return;

    dialogWindow->showDialog (DialogKind::question, ProjectTexts::discardChangesTitle, question,
                              [safeThis = juce::Component::SafePointer<MainComponent> (this), action] (bool ok)
                              {
                                  // The answer can come after the component is destroyed; the
                                  // SafePointer is then null and the action is skipped.
                                  if (ok && safeThis != nullptr)
                                      action();
                              });
}

void MainComponent::showImportError()
{
    // The last import problem, when one is known, goes on its own line below the fixed message.
    if (dialogWindow != nullptr)
        dialogWindow->showDialog (DialogKind::errorMessage, ProjectTexts::importErrorTitle,
                                  ProjectTexts::importErrorMessage
                                      + (lastImportProblem.isNotEmpty() ? "\n" + lastImportProblem : juce::String()),
                                  {});
}
