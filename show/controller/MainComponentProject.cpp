/*
 * Loads, saves and clears the show's project, keeps the recent-files list, finds missing media in
 * a folder the user picks, and exports and imports CSV, all over MainComponent's shared state:
 * events (changed under eventsLock), currentProjectFile and projectModified. The slow steps are
 * chained through callbacks. launchFileChooser calls a member handler when its chooser finishes,
 * confirmDiscardThen and confirmReplaceThen call a lambda after a dialog is answered, and
 * askAboutMedia checks paths and calls back once its survey is decided or its timer runs out.
 * Replacing the project goes through clearProject, which first withdraws the missing-files
 * questions of the project being left. currentProjectFile holds either an absolute path or the
 * new-project name, so an isAbsolutePath check is what tells a saved project from an unsaved one.
 */
#include "show/controller/MainComponent.h"

#include "show/core/Commands.h"
#include "show/core/CsvFile.h"
#include "show/core/MediaRelocation.h"
#include "show/core/PathNames.h"
#include "show/core/ProjectFile.h"
#include "show/core/ProjectTexts.h"
#include "show/core/RecentFiles.h"
#include "show/core/SafeFileReplace.h"
#include "show/core/SaveTarget.h"
#include "show/core/SettingsKeys.h"
#include "ui/dialogs/OrvDialogWindow.h"
#include "ui/dialogs/TypedFileNameKeeper.h"
#include "ui/widgets/OrvSlideMenu.h"

#include <algorithm>

// Project files, the recent-files list and CSV export and import: the commands, their questions
// and choosers, each a few steps over the plain file classes.

namespace
{
    juce::File desktopFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
    }

    // Stored paths come from settings and files; a relative one would resolve against whatever
    // folder the choosers last moved to.
    juce::File absoluteFileOr (const juce::String& path, const juce::File& fallback)
    {
        return juce::File::isAbsolutePath (path) ? juce::File (path) : fallback;
    }

    constexpr int saveFlags = juce::FileBrowserComponent::saveMode
                            | juce::FileBrowserComponent::canSelectFiles
                            | juce::FileBrowserComponent::warnAboutOverwriting;

    constexpr int openFlags = juce::FileBrowserComponent::openMode
                            | juce::FileBrowserComponent::canSelectFiles;
}

//==============================================================================
juce::String MainComponent::getProjectXmlText()
{
    // Playback is stopped and text still open in editors is stored into events before the XML is
    // built, so the text written holds edits in progress.
    handleCommand (Commands::stop);
    storeOpenLongTextEdits();
    return ProjectFile::toXmlText (events);
}

bool MainComponent::loadProjectXml (const juce::String& projectText)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto loaded = ProjectFile::parse (projectText);

    // A parse failure returns before anything is touched, so the open project stays as it was.
    if (! loaded.has_value())
        return false;

    loadProjectEvents (std::move (*loaded));
    return true;
}

void MainComponent::loadProjectEvents (EventList newEvents)
{
    JUCE_ASSERT_MESSAGE_THREAD

    replaceProjectWith (std::move (newEvents));

    // Asked on other threads: media on storage that stopped answering hold the question, not the
    // opening of the project. One missing file is enough for the question.
    askAboutMedia (MediaRelocation::mediaPaths (events), true,
                   [this] (const MediaFileSurvey& answers) { askMissingFilesQuestion (answers); });
    // The stop is issued after the new events are in place, so it acts on the loaded project.
    handleCommand (Commands::stop);
}

void MainComponent::saveProject()
{
    // The new-project name that updateProjectTitle stores is not absolute, so an unsaved project
    // is skipped here; saveProjectCommand sends that case to Save As instead.
    if (juce::File::isAbsolutePath (currentProjectFile))
        saveProjectTo (juce::File (currentProjectFile));
}

void MainComponent::saveProjectTo (const juce::File& chosen)
{
    // The target is the chosen file with the project extension as SaveTarget gives it;
    // confirmReplaceThen lets SaveTarget decide whether the difference between the two calls for a
    // replace question.
    const auto target = SaveTarget::withExtension (chosen, ProjectFile::extension);

    confirmReplaceThen (chosen, target, [this, target]
    {
        // The XML is taken only now, after any replace question has been answered. On a failed
        // write the path, the recent list and the modified flag all stay as they were.
        const auto written = SafeFileReplace::replaceWithText (target, getProjectXmlText());

        if (written.failed())
        {
            showWriteError (written);
            return;
        }

        currentProjectFile = target.getFullPathName();
        addToRecentFiles (currentProjectFile);
        projectModified = false;
        updateProjectTitle();
        // The folder is remembered for openProjectDialog, which starts there when the current
        // project has no absolute path.
        setSetting (SettingsKeys::lastProjectPath, target.getParentDirectory().getFullPathName());
    });
}

bool MainComponent::readProjectFile (const juce::File& file)
{
    // Only a regular file is read (a pipe or a device would never end); the current path
    // changes only with a load that worked, so a later save never writes into a failed file.
    if (! PathNames::namesRegularFile (file.getFullPathName()))
        return false;

    // A damaged or foreign file leaves the open project as it is, is said so, and does not stay
    // in the recent list.
    if (! loadProjectXml (file.loadFileAsString()))
    {
        if (recentFiles != nullptr)
            recentFiles->remove (file.getFullPathName());

        showNotAProjectError (file);
        return false;
    }

    projectModified = false;
    currentProjectFile = file.getFullPathName();
    addToRecentFiles (currentProjectFile);
    updateProjectTitle();
    return true;
}

void MainComponent::openProjectFile (const juce::File& file)
{
    // Checked here as well because readProjectFile fails silently on such a path; the user is told
    // instead. For a recent entry, the file can also vanish while the discard question is open.
    if (! PathNames::namesRegularFile (file.getFullPathName()))
    {
        dialogWindow->showDialog (DialogKind::selfClosingMessage, ProjectTexts::errorTitle,
                                  ProjectTexts::fileDoesNotExist, {});
        return;
    }

    readProjectFile (file);
    takeFocusBack();
}

void MainComponent::showNotAProjectError (const juce::File& file)
{
    if (dialogWindow != nullptr)
        dialogWindow->showDialog (DialogKind::errorMessage, ProjectTexts::errorTitle,
                                  ProjectTexts::notAProject (file.getFullPathName()), {});
}

void MainComponent::openProjectDialog()
{
    // The start is the current project file when its path is absolute, else the stored
    // lastProjectPath, else the desktop. For example, a new project with no stored path starts on
    // the desktop.
    const auto start = absoluteFileOr (currentProjectFile,
                                       absoluteFileOr (getSetting (SettingsKeys::lastProjectPath, {}), desktopFolder()));

    launchFileChooser (ProjectTexts::openProjectChooserTitle, start, ProjectFile::chooserPattern, openFlags,
                       &MainComponent::openProjectChosen);
}

void MainComponent::openProjectChosen (const juce::FileChooser& chooser)
{
    const auto chosen = chooser.getResult();

    // A cancelled chooser returns the default juce::File, which is ignored.
    if (chosen != juce::File())
        readProjectFile (chosen);
}

void MainComponent::saveAsChosen (const juce::FileChooser& chooser)
{
    const auto chosen = chooser.getResult();

    if (chosen != juce::File())
        saveProjectTo (chosen);
}

void MainComponent::clearProject()
{
    // A pending media survey and its dialogs belong to the project being dropped; they are
    // withdrawn first so their callbacks never act on the next project's events.
    withdrawMissingFilesDialogs();

    {
        const juce::ScopedLock sl (eventsLock);
        events.clear();
    }

    // The list is rebuilt after the lock is released.
    reloadList();
    handleCommand (Commands::stop);
    projectModified = false;
    // Left empty only until updateProjectTitle just below stores the new-project name in it.
    currentProjectFile.clear();
    updateProjectTitle();
}

void MainComponent::replaceProjectWith (EventList newEvents)
{
    // clearProject also resets the path and the modified flag; readProjectFile sets the path again
    // after a load, while an import keeps the new-project name.
    clearProject();

    {
        const juce::ScopedLock sl (eventsLock);
        events = std::move (newEvents);
    }

    reloadList();
}

void MainComponent::updateProjectTitle()
{
    // Once set, this name fails every isAbsolutePath check, so the project counts as unsaved until
    // Save As.
    if (currentProjectFile.isEmpty())
        currentProjectFile = ProjectFile::newProjectName;

    if (projectInfoLabel != nullptr)
        projectInfoLabel->setText (ProjectFile::titleLine (currentProjectFile, projectModified), juce::dontSendNotification);
}

//==============================================================================
void MainComponent::newProjectCommand()
{
    confirmDiscardThen (ProjectTexts::discardForNewProject, [this] { clearProject(); });
}

void MainComponent::openProjectCommand()
{
    confirmDiscardThen (ProjectTexts::discardForOpenProject, [this] { openProjectDialog(); });
}

void MainComponent::saveProjectCommand()
{
    // An empty project is never saved; the command does nothing.
    if (events.empty())
        return;

    // A stored path whose file no longer exists goes to Save As rather than straight to a write.
    if (juce::File::isAbsolutePath (currentProjectFile) && juce::File (currentProjectFile).existsAsFile())
        saveProject();
    else
        handleCommand (Commands::saveProjectAs);
}

void MainComponent::saveProjectAsCommand()
{
    if (events.empty())
        return;

    launchFileChooser (ProjectTexts::saveProjectChooserTitle, absoluteFileOr (currentProjectFile, desktopFolder()),
                       ProjectFile::chooserPattern, saveFlags, &MainComponent::saveAsChosen);
}

//==============================================================================
void MainComponent::loadRecentFiles()
{
    // RecentFiles keeps its entries in settings and reports each menu label it changes with an
    // item ID, which setMainMenuItemText matches against the menu entries.
    recentFiles = std::make_unique<RecentFiles> (*settings, [this] (int itemId, const juce::String& label)
    {
        setMainMenuItemText (itemId, label);
    });

    recentFiles->load();
}

void MainComponent::addToRecentFiles (const juce::String& path)
{
    if (recentFiles != nullptr)
        recentFiles->add (path);
}

juce::String MainComponent::promoteRecentFile (int index)
{
    // With no list loaded there is nothing to promote, and an empty path is returned.
    return recentFiles != nullptr ? recentFiles->promote (index) : juce::String();
}

void MainComponent::openRecentFileItem (int index)
{
    if (recentFiles == nullptr)
        return;

    const auto path = recentFiles->getPath (index);

    // An entry that can never open leaves the list; one that can stays where it is until its
    // project has opened, which puts it at the top.
    if (! ProjectFile::hasProjectExtension (path))
    {
        promoteRecentFile (index);
        return;
    }

    if (! PathNames::namesRegularFile (path))
    {
        promoteRecentFile (index);
        dialogWindow->showDialog (DialogKind::selfClosingMessage, ProjectTexts::errorTitle,
                                  ProjectTexts::fileDoesNotExist, {});
        return;
    }

    // The path is captured by value because the list may change before the discard question is
    // answered.
    confirmDiscardThen (ProjectTexts::discardForOpenProject, [this, path] { openProjectFile (juce::File (path)); });
}

void MainComponent::setMainMenuItemText (int itemId, const juce::String& text)
{
    if (mainMenu == nullptr)
        return;

    const auto id = juce::String (itemId);

    for (int i = 0; i < mainMenu->getNumEntries(); ++i)
    {
        // Only MenuLabel entries are checked. The first whose component ID equals the item number
        // as text takes the label: item 3 matches ID "3".
        if (auto* item = dynamic_cast<OrvSlideMenu::MenuLabel*> (mainMenu->getEntry (i)); item != nullptr
                                                                                       && item->getComponentID() == id)
        {
            item->setText (text, juce::dontSendNotification);
            return;
        }
    }
}

//==============================================================================
void MainComponent::askMissingFilesQuestion (const MediaFileSurvey& answers)
{
    // Nothing is asked when all media answered as present. The question waits through
    // showDialogWhenFree until no other dialog is up, and the SafePointer drops the answer if
    // MainComponent is gone by then.
    if (answers.anyMissing())
        showDialogWhenFree (DialogKind::question, ProjectTexts::missingFilesTitle, ProjectTexts::missingFilesQuestion,
                            [safeThis = juce::Component::SafePointer<MainComponent> (this)] (bool ok)
                            {
                                if (safeThis != nullptr)
                                    safeThis->askForMissingFilesFolder (ok);
                            });
}

void MainComponent::askForMissingFilesFolder (bool ok)
{
    // Answering "no" leaves the missing paths as they are.
    if (! ok)
        return;

    // The chooser starts near the last media file, which is often one of the missing ones: on
    // storage that stopped answering, asking whether it or a folder above it is a folder would
    // hold this thread. Whether its storage answers is asked first, on another thread.
    askAboutMedia (juce::StringArray (lastMediaPath), false, [this, last = lastMediaPath] (const MediaFileSurvey& answers)
    {
        // A path that did not answer in time, or is not absolute, makes the chooser start on the
        // desktop.
        chooseFolderForMissingFiles (answers.hasAnswered (last) ? absoluteFileOr (last, desktopFolder()) : desktopFolder());
    });
}

void MainComponent::chooseFolderForMissingFiles (const juce::File& near)
{
    // The chooser picks a folder: it starts in that folder, or the nearest folder above it that exists.
    auto start = near.isDirectory() ? near : near.getParentDirectory();

    // Climbs until it reaches an existing folder or the root, whose parent is itself. Example:
    // near /a/b/c.wav with /a/b gone gives /a.
    while (! start.isDirectory() && start.getParentDirectory() != start)
        start = start.getParentDirectory();
    // With no media patterns set, "*" lets the chooser show every file.
    const auto patterns = mediaFilePatterns.containsNonWhitespaceChars() ? mediaFilePatterns : juce::String ("*");

    launchFileChooser (ProjectTexts::locateFolderChooserTitle, start, patterns,
                       juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                       &MainComponent::locateMissingFiles);
}

void MainComponent::locateMissingFiles (const juce::FileChooser& chooser)
{
    const auto folder = chooser.getResult();

    // The survey is started with soonAsOneIsMissing false, so the relocation sees an answer, or an
    // expiry, for each path asked.
    if (folder != juce::File())
        askAboutMedia (MediaRelocation::pathsToAsk (events, folder), false,
                       [this, folder] (const MediaFileSurvey& answers) { relocateMissingFiles (answers, folder); });
}

void MainComponent::relocateMissingFiles (const MediaFileSurvey& answers, const juce::File& folder)
{
    const auto relocation = MediaRelocation::plan (events, folder, [&answers] (const juce::String& path)
    {
        // A path counts as present when the survey found it or when the survey never covered it,
        // so only paths that were asked and not found are moved.
        return answers.exists (path) || ! answers.covers (path);
    });

    {
        const juce::ScopedLock sl (eventsLock);
        MediaRelocation::apply (events, relocation);
    }

    reloadList();

    // Some paths were not found in the chosen folder either; the user is told, and those events
    // keep their old paths.
    if (! relocation.isComplete())
        showDialogWhenFree (DialogKind::selfClosingMessage, ProjectTexts::missingFilesTitle,
                            ProjectTexts::filesStillMissing, {});
}

//==============================================================================
void MainComponent::askAboutMedia (const juce::StringArray& paths, bool soonAsOneIsMissing,
                                   std::function<void (const MediaFileSurvey&)> then)
{
    JUCE_ASSERT_MESSAGE_THREAD

    mediaSurvey = std::make_unique<MediaFileSurvey> (paths, soonAsOneIsMissing);
    whenMediaSurveyed = std::move (then);
    // Cancels the timer of the replaced survey so it cannot expire the new one early.
    mediaSurveyDue.cancel();

    for (auto& path : mediaSurvey->getPathsToAsk())
        mediaProbes->check (path);

    if (! mediaSurvey->getPathsToAsk().isEmpty())
        mediaSurveyDue.start (MediaFileSurvey::answerDueMs, [this]
                              {
                                  // The survey may already have been decided or withdrawn before
                                  // the timer fires.
                                  if (mediaSurvey == nullptr)
                                      return;

                                  mediaSurvey->expire();
                                  continueMediaSurvey();
                              });

    // Called at once: a survey with nothing to ask, or one already decided, calls back without
    // waiting.
    continueMediaSurvey();
}

void MainComponent::continueMediaSurvey()
{
    if (mediaSurvey == nullptr || ! mediaSurvey->isDecided())
        return;

    // Taken out first: what runs next may ask about media again.
    mediaSurveyDue.cancel();
    const auto answers = std::move (mediaSurvey);
    const auto then = std::exchange (whenMediaSurveyed, nullptr);

    if (then != nullptr)
        then (*answers);
}

void MainComponent::withdrawMissingFilesDialogs()
{
    mediaSurvey = nullptr;
    whenMediaSurveyed = nullptr;
    mediaSurveyDue.cancel();

    // Queued dialogs are matched by title; every missing-files entry is removed.
    const auto isMissingFilesDialog = [] (const WaitingDialog& d) { return d.title == ProjectTexts::missingFilesTitle; };
    waitingDialogs.erase (std::remove_if (waitingDialogs.begin(), waitingDialogs.end(), isMissingFilesDialog),
                          waitingDialogs.end());

    // One already shown, waiting for its turn behind a chooser perhaps: it spoke of that project.
    if (dialogWindow != nullptr && dialogWindow->isVisible() && dialogWindow->getTitle() == ProjectTexts::missingFilesTitle)
        dialogWindow->close();
}

//==============================================================================
void MainComponent::exportCsvCommand()
{
    if (events.empty())
        return;

    // The project's own name offered as CSV: the chooser's overwrite warning then names the
    // file that is really written, not the project file.
    const auto start = juce::File::isAbsolutePath (currentProjectFile)
                           ? juce::File (currentProjectFile).withFileExtension (CsvFile::extension)
                           : juce::File::getCurrentWorkingDirectory().getChildFile (ProjectFile::newProjectName);

    launchFileChooser (ProjectTexts::exportCsvChooserTitle, start, CsvFile::exportPattern, saveFlags,
                       &MainComponent::exportCsvChosen);
}

void MainComponent::exportCsvChosen (const juce::FileChooser& chooser)
{
    const auto chosen = chooser.getResult();

    if (chosen == juce::File())
        return;

    const auto target = SaveTarget::withExtension (chosen, CsvFile::extension);
    // Same extension handling as a project save, with the CSV extension.
    confirmReplaceThen (chosen, target, [this, target] { exportCsv (target); });
}

void MainComponent::exportCsv (const juce::File& target)
{
    // Text still open in editors is stored first so the CSV holds it; unlike a project save,
    // playback is not stopped.
    storeOpenLongTextEdits();
    const auto written = CsvFile::writeFile (target, events);

    if (written.failed())
        showWriteError (written);
}

void MainComponent::importCsvCommand()
{
    confirmDiscardThen (ProjectTexts::discardForOpenProject, [this] { importCsvDialog(); });
}

void MainComponent::importCsvDialog()
{
    // An empty start file leaves the starting folder to the chooser.
    launchFileChooser (ProjectTexts::importCsvChooserTitle, {}, CsvFile::importPattern, openFlags,
                       &MainComponent::importCsvChosen);
}

void MainComponent::importCsvChosen (const juce::FileChooser& chooser)
{
    const auto chosen = chooser.getResult();

    // A cancel does nothing; a failed import shows an error, and lastImportProblem holds the
    // reason from the read.
    if (chosen != juce::File() && ! importCsv (chosen))
        showImportError();
}

bool MainComponent::importCsv (const juce::File& source)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // The whole file is read first: a bad row leaves the project as it was.
    auto read = CsvFile::readFileWithReason (source);
    // Stored on success too, so the reason from an earlier failed import does not linger.
    lastImportProblem = read.problem;

    if (! read.events.has_value())
        return false;

    replaceProjectWith (std::move (*read.events));
    handleCommand (Commands::stop);
    return true;
}

//==============================================================================
void MainComponent::launchFileChooser (const juce::String& title, const juce::File& start, const juce::String& patterns,
                                       int chooserFlags, void (MainComponent::*onResult) (const juce::FileChooser&))
{
    JUCE_ASSERT_MESSAGE_THREAD

    fileChooserNameKeeper = nullptr;   // it watches the window of the chooser replaced here
    // The chooser is kept in a member: an async chooser must outlive this call, and launching a
    // new one drops the previous one.
    fileChooser = std::make_unique<juce::FileChooser> (title, start, patterns, useNativeFileChooser);
    // The SafePointer covers a chooser that finishes after MainComponent is gone. Otherwise the
    // result handler runs first, then focus is requested through an action message.
    fileChooser->launchAsync (chooserFlags, [safeThis = juce::Component::SafePointer<MainComponent> (this), onResult]
                                     (const juce::FileChooser& finished)
    {
        if (safeThis == nullptr)
            return;

        (safeThis.getComponent()->*onResult) (finished);
        safeThis->sendActionMessage (Commands::grabKeyboardFocus);
    });

    // A name typed into the chooser's file box is what it opens, not the file highlighted in its list.
    fileChooserNameKeeper = TypedFileNameKeeper::forShownChooser();
}

void MainComponent::confirmReplaceThen (const juce::File& chosen, const juce::File& target, std::function<void()> write)
{
    // With no question needed, the write runs at once, inside this call.
    if (! SaveTarget::needsReplaceQuestion (chosen, target))
    {
        write();
        return;
    }

    dialogWindow->showDialog (DialogKind::question, ProjectTexts::replaceFileTitle,
                              ProjectTexts::replaceFileQuestion (target.getFileName()),
                              [safeThis = juce::Component::SafePointer<MainComponent> (this), write] (bool ok)
                              {
                                  // The write runs only on "yes" and only while MainComponent
                                  // still exists.
                                  if (ok && safeThis != nullptr)
                                      write();
                              });
}

void MainComponent::showWriteError (const juce::Result& failedWrite)
{
    // The dialog shows the Result's own error text, such as the reason the safe replace failed.
    dialogWindow->showDialog (DialogKind::errorMessage, ProjectTexts::errorTitle, failedWrite.getErrorMessage(), {});
}
