#include "show/controller/MainComponent.h"

#include "show/core/CueListEdits.h"
#include "ui/ExternalLinks.h"

// The command dispatcher: the one place that acts on the commands of the main layout, the
// keyboard, the main menu and MIDI; and the dropping of project and CSV files.

void MainComponent::handleCommand (const juce::String& command)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (command == "btn_NewProject")                 newProjectCommand();
    else if (command == "btn_OpenProject")           openProjectCommand();
    else if (command == "btn_SaveProject")           saveProjectCommand();
    else if (command == "btn_SaveProjectAs")         saveProjectAsCommand();
    else if (command == "btn_ExportCSV")             exportCsvCommand();
    else if (command == "btn_ImportCSV")             importCsvCommand();
    else if (command == "btn_DownloadFromCloud")     downloadFromCloudCommand();
    else if (command == "btn_UploadToCloud")         uploadToCloudCommand();
    else if (command == "btn_About")                 showAbout();
    else if (command == "btn_MainMenu")              openMainMenu();
    else if (command == "btn_Add")                   applyTableEdit ([] (EventList& e) { return std::optional<int> (CueListEdits::add (e)); });
    else if (command == "btn_Delete")
    {
        const auto rows = getSelectedEventRows();
        const auto current = currentEventIndex;
        applyTableEdit ([&rows, current] (EventList& e) { return std::optional<int> (CueListEdits::removeRows (e, rows, current)); });
    }
    else if (command == "btn_Insert")
    {
        const auto current = currentEventIndex;
        applyTableEdit ([current] (EventList& e) { return CueListEdits::insert (e, current); });
    }
    else if (command == "btn_Duplicate")
    {
        const auto current = currentEventIndex;
        applyTableEdit ([current] (EventList& e) { return CueListEdits::duplicate (e, current); }, true);
    }
    else if (command == "btn_MoveUp")
    {
        const auto current = currentEventIndex;
        applyTableEdit ([current] (EventList& e) { return CueListEdits::moveUp (e, current); });
    }
    else if (command == "btn_MoveDown")
    {
        const auto current = currentEventIndex;
        applyTableEdit ([current] (EventList& e) { return CueListEdits::moveDown (e, current); });
    }
    else if (command == "btn_Play")                  playCommand();
    else if (command == "btn_Pause")                 pauseCommand();
    else if (command == "btn_Stop")                  stopCommand();
    else if (command == "btn_Next")                  moveToNeighbour (1);
    else if (command == "btn_Prev")                  moveToNeighbour (-1);
    else if (command == "btn_openBigDisplayDialog")  showBigDisplay();
    else if (command == "btn_openSettingsDialog")    showGlobalSettings();
    else if (command == "btn_OpenOrvWebsite")        openMakerWebsite();
}

void MainComponent::applyTableEdit (const std::function<std::optional<int> (EventList&)>& edit,
                                    bool makeCurrentBeforeSelecting)
{
    std::optional<int> rowToSelect;

    {
        const juce::ScopedLock sl (eventsLock);
        rowToSelect = edit (events);
    }

    if (! rowToSelect.has_value())
        return;

    reloadList();

    if (makeCurrentBeforeSelecting)
        currentEventIndex = *rowToSelect;

    selectEventRow (*rowToSelect);
}

//==============================================================================
bool MainComponent::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto mods = key.getModifiers();
    const bool ctrlOnly = mods.isCtrlDown() && ! mods.isShiftDown() && ! mods.isAltDown();
    const auto code = key.getKeyCode();
    auto isLetter = [code] (char letter)
    {
        return code == letter || code == juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) letter);
    };

    if (code == juce::KeyPress::homeKey)
        handleCommand ("btn_Stop");
    else if (code == juce::KeyPress::spaceKey)
        handleCommand (isTimerRunning() ? "btn_Pause" : "btn_Play");
    else if (ctrlOnly && isLetter ('N'))
        handleCommand ("btn_NewProject");
    else if (ctrlOnly && isLetter ('O'))
        handleCommand ("btn_OpenProject");
    else if (ctrlOnly && isLetter ('S'))
        handleCommand ("btn_SaveProject");
    else if (code == juce::KeyPress::deleteKey)
        handleCommand ("btn_Delete");
    else if (code == juce::KeyPress::downKey)
        handleCommand ("btn_Next");
    else if (code == juce::KeyPress::upKey)
        handleCommand ("btn_Prev");
    else if (code == juce::KeyPress::leftKey)
    {
        if (elapsedSeconds - 1 >= 0)
            jumpToTime (elapsedSeconds - 1);
    }
    else if (code == juce::KeyPress::rightKey)
    {
        if ((juce::int64) elapsedSeconds + 1 <= totalSeconds)
            jumpToTime (elapsedSeconds + 1);
    }
    else
    {
        return false;
    }

    return true;
}

void MainComponent::mainMenuItemSelected (int itemId)
{
    switch (itemId)
    {
        case 1:  handleCommand ("btn_NewProject"); break;
        case 2:  handleCommand ("btn_OpenProject"); break;
        case 3:  handleCommand ("btn_SaveProject"); break;
        case 4:  handleCommand ("btn_SaveProjectAs"); break;
        case 5:  handleCommand ("btn_ExportCSV"); break;
        case 6:  handleCommand ("btn_ImportCSV"); break;
        case 7:  handleCommand ("btn_DownloadFromCloud"); break;
        case 8:  handleCommand ("btn_UploadToCloud"); break;
        case 10: handleCommand ("btn_openSettingsDialog"); break;
        case 12: startUpdateCheck(); break;
        case 20: handleCommand ("btn_About"); break;

        case 65535:
            if (canQuitOrAskDiscard())
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            break;

        default:
            if (itemId >= 101 && itemId <= 115)
                openRecentFileItem (itemId - 101);
            break;
    }
}

void MainComponent::actionListenerCallback (const juce::String& message)
{
    if (message.startsWithIgnoreCase ("btn_"))
        handleCommand (message);
    else if (message == "grabKeyboardFocus")
        takeFocusBack();
}

//==============================================================================
bool MainComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    return files.size() == 1
           && (files[0].endsWithIgnoreCase (".VLMprj") || files[0].endsWithIgnoreCase (".CSV"));
}

void MainComponent::filesDropped (const juce::StringArray& files, int, int)
{
    if (! isInterestedInFileDrag (files))
        return;

    const auto path = files[0];

    // A drop replaces the project like any other route, so unsaved changes are asked about first.
    confirmDiscardThen ("All changes will be lost if you open another project. Proceed anyway?", [this, path]
    {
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

void MainComponent::confirmDiscardThen (const juce::String& question, std::function<void()> action)
{
    if (! projectModified)
    {
        action();
        return;
    }

    if (dialogWindow == nullptr)
        return;

    dialogWindow->showDialog (3, "Discard changes?", question,
                              [safeThis = juce::Component::SafePointer<MainComponent> (this), action] (bool ok)
                              {
                                  if (ok && safeThis != nullptr)
                                      action();
                              });
}

void MainComponent::showImportError()
{
    if (dialogWindow != nullptr)
        dialogWindow->showDialog (2, "Import error",
                                  "There was an error while importing the CSV file. The data is not formatted correctly."
                                      + (lastImportProblem.isNotEmpty() ? "\n" + lastImportProblem : juce::String()),
                                  {});
}
