#pragma once

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include "show/controller/MidiDevices.h"
#include "show/controller/OneShotTimer.h"
#include "show/core/MediaFileProbes.h"
#include "show/core/MediaFileSurvey.h"
#include "show/core/MidiEchoFilter.h"
#include "show/core/RunningState.h"
#include "show/core/ShowClock.h"
#include "show/core/TimelineEvent.h"
#include "ui/dialogs/DialogKind.h"

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

// Held by pointer only: the controller's files and the tests that need one of these include it.
class AsyncCheckUpdate;
class CloudManager;
class ComponentWithXMLContent;
class HttpServerHandle;
class OrvDialogWindow;
class OrvFileNameComponent;
class OrvDocumentWindow;
class OrvInnerWindow;
class OrvSlideMenu;
class OrvTableList;
class PluginUI;
class RecentFiles;
class TypedFileNameKeeper;
class VelmoraTextEditor;

/** The controller: owns the show (the cue list, the clock, media, MIDI, settings and the web
    remote) and is the main window's content. It keeps the operations' names and hands the
    work to plain classes; everything here runs on the message thread unless a function says
    otherwise.
*/
class TimeLineX;
class ContentFocusKeeper;

class MainComponent : public juce::AudioAppComponent,
                      public juce::MidiInputCallback,
                      public juce::Timer,
                      public juce::ChangeListener,
                      public juce::KeyListener,
                      public juce::ActionListener,
                      public juce::ActionBroadcaster,
                      public juce::ChangeBroadcaster,
                      public juce::FileDragAndDropTarget
{
public:
    /** The video output window (defined in show/controller/OrvVideoWindow.h). */
    class OrvVideoWindow;

    /** The Big Display's six-line content (defined in show/controller/BigDisplayContent.h). */
    class BigDisplayContent;

    /** The start-up sequence: crash handler, settings store, stored settings, layout, windows,
        web remote, audio, the project named on the command line, and finally "btn_Stop".
        Without a sound output that opens, everything runs on and an "Error!" message says so
        after the start-up. MIDI devices are the platform's unless others are given (tests).
    */
    explicit MainComponent (std::unique_ptr<MidiDevices> midiDevicesToUse = {});

    /** The shut-down sequence: "btn_Stop", audio off, clock off, web remote stopped, window
        states and settings saved, MIDI devices closed. Nothing of the project is saved.
    */
    ~MainComponent() override;

    //==============================================================================
    // Component
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // AudioSource (called on the audio device thread)
    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& bufferToFill) override;

    // MidiInputCallback (called on the MIDI input thread)
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;

    // Timer: one tick of the show clock
    void timerCallback() override;

    // ChangeListener: the time line's change messages
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // KeyListener: registered on this component and on the cue table
    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    // ActionListener: commands from other threads and windows, and "grabKeyboardFocus"
    void actionListenerCallback (const juce::String& message) override;

    // FileDragAndDropTarget
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    //==============================================================================
    /** True when quitting may proceed at once; false when the "Discard changes?" question was
        shown instead (its OK quits later).
    */
    bool canQuitOrAskDiscard();

    /** The widget change callback of the main layout: every "btn_" ID becomes a command. */
    void onWidgetEvent (const juce::String& productCode, const juce::String& parameterId, double value);

    /** Acts on one command name ("btn_Play", "btn_Add", ...). May be re-entered. */
    void handleCommand (const juce::String& command);

    /** The main slide menu's item function object. */
    void mainMenuItemSelected (int itemId);

    //==============================================================================
    // Event record and time text
    juce::int32 getNextEventId() const;
    TimelineEvent initNewEvent() const;
    int getMediaKind (const juce::String& fileName) const;
    static juce::int32 parseTimeToSeconds (const juce::String& text);

    //==============================================================================
    // Show clock and running state
    void refreshRunningState();
    void jumpToTime (juce::int32 seconds);

    /** A copy of the eight display lines (the Big Display's line provider). */
    juce::StringArray getDisplayLines() const;

    //==============================================================================
    // Cue list and cue table
    /** The step every change of the list ends in: numbers, time line, rows (selection cleared),
        "ReloadList" to the browsers, the project marked modified.
    */
    void reloadList();

    /** The table's selection report: the clock moves to the start of the row's event (0 for -1). */
    void eventRowSelected (int row);

    /** Column factories: the long-text buttons ("+" or "EDIT") of columns 5 to 7 and the media
        cell of column 8. The cell carries its row as its component ID, and its handlers read the
        row from there when they run (the table reuses cells for other rows). The table owns the
        returned component.
    */
    juce::Component* createAnnotationCell (int row);
    juce::Component* createPrompterCell (int row);
    juce::Component* createCameraTextCell (int row);
    juce::Component* createMediaCell (int row);

    /** A factory-made cell shown or reused for a row: its ID, caption or media file. */
    void refreshCellComponent (juce::Component* component, int column, int row);

    /** The text of a painted or editable cell (columns 1 to 4); empty for the others. */
    juce::String getCellText (int column, int row) const;

    /** A committed in-place edit of the row it was opened on: written into that row, and into the
        other selected rows only when that row is among them. The list reloads and the current
        row is selected again.
    */
    void setCellText (int column, int row, const juce::String& text);

    /** Open the pop-up editor of a long text for a row. The editor remembers the event, not the
        row: its commit finds that event wherever it has moved meanwhile, and drops the text when
        the event is gone. Opening it while it is open first commits what it holds.
    */
    void editAnnotationCell (int row);
    void editPrompterCell (int row);
    void editCameraTextCell (int row);

    /** The editors' "CLOSE" and Escape: the text goes into the event, the editor hides and the
        table shows its captions anew. No reload, no web message.
    */
    void commitAnnotationEdit();
    void commitPrompterEdit();
    void commitCameraTextEdit();

    /** The editors' text-change handlers: the project is marked modified. */
    void annotationEditorTextChanged();
    void prompterEditorTextChanged();
    void cameraTextEditorTextChanged();

    /** The media cell's file chosen (or cleared: an empty file) for a row. */
    void mediaFileChosen (int row, const juce::File& file);

    /** The media cell that shows the row now, if any, shows the row's file again. */
    void showMediaFileOfRow (int row);

    /** The media cell's "?": previews the row's media, or stops the preview of that very row. */
    void toggleMediaPreview (int row);

    /** The media cell's "?" with the right button: the video information box. */
    void mediaInfoClicked (int row);

    //==============================================================================
    // Project files and CSV
    juce::String getProjectXmlText();
    bool loadProjectXml (const juce::String& projectText);

    /** What loadProjectXml does once the text has been read: the events replace the list and the
        show stops. The media files are asked about on other threads (mediaProbes), never here:
        once an answer says one is missing, or one has not answered within
        MediaFileSurvey::answerDueMs, the "Missing files!" question comes, as soon as no other
        message or question shows. Nothing comes once the project has been replaced meanwhile.
    */
    void loadProjectEvents (EventList newEvents);
    void saveProject();
    void openProjectFile (const juce::File& file);
    void openProjectDialog();
    void clearProject();
    void updateProjectTitle();
    void addToRecentFiles (const juce::String& path);
    void loadRecentFiles();
    juce::String promoteRecentFile (int index);
    void exportCsv (const juce::File& target);
    bool importCsv (const juce::File& source);
    void importCsvDialog();

    //==============================================================================
    // Media playback
    /** True for an absolute path of an existing regular file. It asks the file system on the
        calling thread, which a file on storage that stopped answering holds: the show's own path
        (loading, the cue table's cells, the information box, the missing-files check and the
        relocation of missing files) asks through mediaProbes instead.
    */
    static bool mediaFileExists (const juce::String& path);

    /** Loads and starts the event's media, or lets the media already loaded for it go on (a tick,
        Play after Pause). The prompter text is taken at once. Whether the file is there, and an
        audio file's opening, are asked on other threads (mediaProbes): the media starts when the
        answer comes, on the message thread, joining the clock where it stands by then; until
        then whatever played before goes on, and asked again with no answer yet (the next tick)
        it stops. A missing file, or an audio file that no reader reads, unloads. The latest
        request wins: a later one, or a stop or pause of the audio, drops one still waiting.
    */
    void loadEventMedia (int index);

    /** 0 stop and unload, 1 start, 2 stop keeping the position. 0 and 2 also drop a load still
        waiting for its file; 1 leaves the audio alone while one waits (it is another event's).
    */
    void setAudioTransportState (int state);
    void unloadAudioFile();

    /** Stops the transport where it stands. Without a running audio device nothing pulls it, and
        the transport's own stop would hold the message thread for a second waiting for a block
        that never comes: the source is let go and taken up again at the same place instead.
    */
    void stopAudioTransport();
    /** The video information box of the event's video: shown once the file has been found to
        be there (asked on another thread); nothing for other kinds and missing files.
    */
    void showVideoInfo (int index);
    void applyVideoWindowBackground();

    //==============================================================================
    // MIDI Machine Control and Time Code
    void loadGlobalSettings();
    void sendMmcCommand (int command);
    void sendMtcFullFrame();

    /** Opens the device of the role that the settings key names ("MidiInputMMC",
        "MidiOutputMMC", "MidiOutputMTC"), closing the role's device first, and stores the name
        under the key. An empty or absent name leaves the role closed; the name stays stored.
    */
    void openMidiDevice (const juce::String& settingsKey, const juce::String& deviceName);

    /** Fills the settings window's three device boxes ("OFF" and the present devices) and
        selects the stored devices; nothing while the window's content does not exist.
    */
    void fillMidiDeviceCombos();
    void midiInputMmcChanged();
    void midiOutputMmcChanged();
    void midiOutputMtcChanged();
    void sendMidiBytes (MidiDevices::Output& output, const std::vector<juce::uint8>& bytes);

    //==============================================================================
    // Settings store
    /** The stored value of the key when present and not empty, otherwise the default. */
    juce::String getSetting (const juce::String& key, const juce::String& defaultValue) const;
    void setSetting (const juce::String& key, const juce::String& value);

    /** The settings window's layout reports (its web server toggle, port restart, prompter
        speed); other IDs do nothing.
    */
    void globalSettingChanged (const juce::String& componentId, double value);
    void mtcTimerViewChosen();
    void videoWindowBackgroundChosen();

    /** Tells the operator, in an "Error!" dialog once start-up is done, that the settings file
        could not be read and was kept under another name (the program runs on defaults).
    */
    void reportDamagedSettingsFile (const juce::File& settingsFile, const juce::File& keptAs);

    /** The per-user folder of settings, crash log and web root (ends with the separator). */
    const juce::String& getSettingsFolder() const { return settingsFolder; }

    //==============================================================================
    // Windows opened by commands
    void showGlobalSettings();
    void showBigDisplay();
    void showAbout();

    /** The About overlay's click callback: fades the overlay out. */
    void aboutOverlayClicked (const juce::MouseEvent& event);

    //==============================================================================
    // Cloud panel and update check
    /** The cloud panel's load callback, called on the download's own thread, where a
        downloaded project (type 1, Base64 of a project text) is decoded and read: it touches
        no member. Returns what takes the file in on the message thread (takeCloudProject for a
        project, nothing for other types), or none when the data is no project.
    */
    std::function<void (std::function<void()>)> onCloudFileLoaded (int fileType, const juce::String& data);

    /** A downloaded project's events replace the list, after "Discard changes?" when the
        project is modified; whenReplaced is called once they have (not when the operator
        declines).
    */
    void takeCloudProject (std::shared_ptr<EventList> project, std::function<void()> whenReplaced);

    /** The update check's result in the dialog window ("Version check"). */
    void showUpdateResult (int status, const juce::String& message);

    //==============================================================================
    // Web remote
    void startWebServer();
    void stopWebServer();

    /** The web server's active page (the event list); called on the server thread. Holds
        eventsLock only to copy the list; a stop of the server ends a build under way.
    */
    juce::String handleWebRequest (const juce::String& pageText, const juce::String& query);

    //==============================================================================
    /** The framework's crash handler: writes "CrashLog.txt" on the failing thread. */
    static void crashHandler (void* platformExceptionInformation);

private:
    friend class MainComponentProbe;   // tests read the controller's state through it

    void buildUserInterface();
    void quitConfirmed (bool ok);

    // Show clock and transport
    void startShowClock();
    void playCommand();
    void pauseCommand();
    void stopCommand();
    void moveToNeighbour (int step);
    void setTransportButtonStates (bool stopOn, bool playOn, bool pauseOn);

    juce::int32 secondsIntoCurrentEvent() const;
    void positionMediaAtClock();

    /** Pushes one message to every browser of the web remote, when the server exists. */
    void sendToWebRemote (const juce::String& message);

    /** Pushes messages in order, handed to each browser's connection in one piece. */
    void sendToWebRemote (const juce::StringArray& messages);

    // The cue table as the clock and the edits use it
    /** Start-up: finds the cue table in the layout, listens to its keys and selection. */
    void installEventTable();
    void eventTableDeleteKey (int row);
    void selectEventRow (int row);
    juce::SparseSet<int> getSelectedEventRows() const;
    void resetEventTableRows();
    void rebuildTimeLine();

    // The long-text columns share one way of making, opening and committing their editors; a
    // cell's button calls its column's edit handler, an editor's close its column's commit.
    using RowHandler = void (MainComponent::*) (int);
    using CommitHandler = void (MainComponent::*)();
    juce::Component* createLongTextCell (int row, RowHandler edit);
    VelmoraTextEditor* longTextEditorFor (int column) const;
    juce::uint64* longTextEditKeyFor (int column);
    void editLongTextCell (int column, int row, CommitHandler commit);
    /** The event's key for the session (0 when the row is out of range): edits opened on a row
        find their event by it when they end, wherever the rows have moved meanwhile.
    */
    juce::uint64 sessionKeyOfRow (int row);
    void commitLongTextEdit (int column);

    /** Writes the texts of the pop-up editors still open into their events (they stay open), so
        that a save or export made meanwhile holds what was typed.
    */
    void storeOpenLongTextEdits();
    bool storeLongTextEdit (int column);
    void createLongTextEditors();
    void longTextChanged (int column);

    /** Start-up: the time line on the main tab, showing time code, 120 s at 120 beats a minute. */
    void createTimeLine();

    /** Puts the time line's cursor at the clock (not as a user placement). */
    void moveTimeLineCursor();

    // Table edits: the edit runs under the list's lock, then the list reloads and the row it
    // returns is selected; an edit that returns nothing changed nothing.
    void applyTableEdit (const std::function<std::optional<int> (EventList&)>& edit,
                         bool makeCurrentBeforeSelecting = false);

    // Commands carried out by the project, CSV, cloud, update and window operations
    void newProjectCommand();
    void openProjectCommand();
    void saveProjectCommand();
    void saveProjectAsCommand();
    void exportCsvCommand();
    void importCsvCommand();
    void downloadFromCloudCommand();
    void uploadToCloudCommand();
    void openMainMenu();
    void openMakerWebsite();
    void startUpdateCheck();
    void createCloudManager();
    void openRecentFileItem (int index);

    /** Runs the action at once when nothing is modified; otherwise asks "Discard changes?" with
        the question text and runs it on OK.
    */
    void confirmDiscardThen (const juce::String& question, std::function<void()> action);

    /** The "Import error" message of a CSV file that could not be imported. */
    void showImportError();

    // Project files and CSV: the choosers, their callbacks and the steps they share
    /** Creates the one file chooser (replacing the one held before) and launches it; the
        callback gets the finished chooser, then "grabKeyboardFocus" follows, chosen or not.
    */
    void launchFileChooser (const juce::String& title, const juce::File& start, const juce::String& patterns,
                            int chooserFlags, void (MainComponent::*onResult) (const juce::FileChooser&));
    void openProjectChosen (const juce::FileChooser& chooser);
    void saveAsChosen (const juce::FileChooser& chooser);
    void exportCsvChosen (const juce::FileChooser& chooser);
    void importCsvChosen (const juce::FileChooser& chooser);

    /** The "Missing files!" question when the answers say that a file is missing. */
    void askMissingFilesQuestion (const MediaFileSurvey& answers);

    /** The question's answer: OK opens the folder chooser once the storage of the last media
        file has answered or its time is up; the chooser starts near that file only when it did.
    */
    void askForMissingFilesFolder (bool ok);

    /** The folder chooser of the relocation, starting in that folder or the nearest one above. */
    void chooseFolderForMissingFiles (const juce::File& near);

    /** The folder chooser's answer: the media files and their namesakes in the folder are asked
        about on other threads; the paths change once the answers are in (relocateMissingFiles).
    */
    void locateMissingFiles (const juce::FileChooser& chooser);

    // The project's media files asked about on other threads: the missing-files check after an
    // open, and the relocation's start folder and its look into the folder picked.
    /** Asks about the paths through mediaProbes, dropping a survey still under way; then runs once
        every path has answered or MediaFileSurvey::answerDueMs has passed (or as soon as one is
        known to be missing, when soonAsOneIsMissing). Nothing runs once the project has been
        replaced meanwhile.
    */
    void askAboutMedia (const juce::StringArray& paths, bool soonAsOneIsMissing,
                        std::function<void (const MediaFileSurvey&)> then);

    /** Runs the survey's continuation once the answers allow (an answer came, or the time is up). */
    void continueMediaSurvey();

    /** Moves the media found in the folder, as the answers say; a path that was not asked about
        (named since the folder was picked) is left as it is.
    */
    void relocateMissingFiles (const MediaFileSurvey& answers, const juce::File& folder);

    /** The project is being replaced: its survey, and its "Missing files!" question or notice
        that waits or shows unanswered, go with it.
    */
    void withdrawMissingFilesDialogs();

    /** Loads a project file; only a successful load makes it the current project (path, title,
        top of the recent list). False, with nothing changed, when the file is no project.
    */
    bool readProjectFile (const juce::File& file);

    /** Makes the list a new, unsaved project ("New Project", modified) with these events. */
    void replaceProjectWith (EventList newEvents);

    /** Writes the project under the chosen name (with the project extension); only a write
        that worked changes the path, the title, the recent list and the modified mark.
    */
    void saveProjectTo (const juce::File& chosen);

    /** Runs the write at once, or after asking when the target is an existing file that the
        chooser's own overwrite warning did not name (its extension was added or changed).
    */
    void confirmReplaceThen (const juce::File& chosen, const juce::File& target, std::function<void()> write);

    /** The "Error!" message of a project or CSV file that could not be written. */
    void showWriteError (const juce::Result& failedWrite);

    /** Sets the label of the main menu's item with that ID, without notification. */
    void setMainMenuItemText (int itemId, const juce::String& text);

    // Media loading, answered by mediaProbes
    /** A load waiting for the answer about its file. */
    struct PendingMediaLoad
    {
        int index = -1;
        juce::String path;
        bool opensAudio = false;   // waits for the audio file's opening, not only its check
        juce::int32 askedAt = 0;   // the show's second when it was asked
        bool overdue = false;      // asked again at a later second, the answer still out
    };

    /** Makes the probes that answer the media questions, on this file system (tests give one
        that stalls), and wires their answers here. Anything still asked is forgotten.
    */
    void useMediaFileSystem (MediaFileProbes::FileSystem fileSystem);
    void mediaFileAnswered (MediaFileProbes::Answer& answer);
    void takePrompterOf (int index);
    void startEventMedia (const PendingMediaLoad& request, bool fileExists, std::unique_ptr<ReadAheadAudioSource> audio);

    /** Starts (or keeps going) the event's media, its audio file already with the transport. */
    void playLoadedMedia (int index, const juce::String& path);
    void takeAudioSource (const juce::String& path, std::unique_ptr<ReadAheadAudioSource> source);

    /** What a missing file does: the video window's media closes, the audio stops and unloads,
        and no event counts as loaded.
    */
    void closeAllMedia();

    /** The audio transport command itself (setAudioTransportState without its rules about a
        waiting load).
    */
    void changeAudioTransport (int state);

    /** The cells that show this path take the answer about it. */
    void showMediaFilePresence (const juce::String& path, bool isRegularFile);

    /** Shows the path in a media cell, as last known, and asks about it anew. */
    bool showMediaPath (OrvFileNameComponent& cell, const juce::String& path);

    // The video output as the clock drives it
    void pauseVideoIfPlaying();
    void closeVideoMedia();
    void setVideoPosition (double seconds);

    /** The event of that row starts (a jump, Next, Previous, a click): its video, if it stands
        ended on its last frame, goes back to its start.
    */
    void restartEndedVideo (int row);

    /** What the operator opens to read or answer (a dialog, a pop-up editor, the About overlay,
        the settings window) is never under the video window, which otherwise stays above every
        window: while any of them is open the video window stands under the normal windows, and
        the window that shows the one just opened is raised over it. Told with that window when
        one opens (a dialog that replaces an open one too), with nullptr when one closes.
    */
    void keepInSight (juce::Component* windowJustOpened);

    // The settings window's steps
    void midiDeviceChosen (juce::ComboBox* box, const juce::String& settingsKey);
    bool midiRoleIsOpenOn (const juce::String& settingsKey, const juce::String& deviceName) const;
    juce::ComboBox* findSettingsComboBox (const juce::String& componentId) const;
    void showSettingsChoice (juce::ComboBox*& box, const juce::String& componentId, const juce::String& settingsKey,
                             void (MainComponent::*handler)());
    bool storeComboChoice (juce::ComboBox* box, const juce::String& settingsKey, const juce::String& defaultValue);
    void restartWebServerOnFieldPort();

    /** Media loading's focus rule: the controller takes the keyboard focus only when the main or
        the video window is already active and nothing of ours where the operator types or answers
        is open; never from another program.
    */
    void takeFocusForMedia();

    /** The focus handed back after a file chooser or the video window's close, unless another
        program holds the input focus by then.
    */
    void takeFocusBack();

    /** The media cell's chooser, owned here rather than by the cell that the table recycles. It
        starts in the folder of the last media file chosen; its answer goes to the event it was
        opened for, or nowhere when that event is gone.
    */
    void chooseMediaFile (int row);
    void mediaFileChosenInChooser (const juce::FileChooser& chooser);

    /** The "Error!" message of a file that is no project (damaged or foreign). */
    void showNotAProjectError (const juce::File& file);

    /** Start-up: opens the audio device with no input and two outputs and connects the audio
        callbacks. Returns why no sound output is open (none exists, or it cannot be opened), or
        an empty text when one is; the show then runs on with its audio silent.
    */
    juce::String openAudioOutput();

    /** Tells the operator once that no sound output is open and why: the line goes to standard
        error at once and into an "Error!" message after the start-up.
    */
    void reportMissingSoundOutput (const juce::String& reason);

    /** Shows an "Error!" message from the message loop, after the message that shows by then has
        been closed; nothing when the controller is gone first.
    */
    void showErrorWhenDialogFree (const juce::String& message);

    /** Shows the dialog from the message loop once no other message or question shows (one that
        shows is never replaced and so lost), after those that wait already; nothing when the
        controller is gone first.
    */
    void showDialogWhenFree (DialogKind kind, const juce::String& title, const juce::String& message,
                             std::function<void (bool)> callback);

    /** Shows the first dialog still waiting, unless the dialog is on the screen (its close calls
        this again).
    */
    void showNextWaitingDialog();

    /** Calls showNextWaitingDialog from the message loop; nothing when the controller is gone by
        then.
    */
    void showNextWaitingDialogSoon();

    //==============================================================================
    const juce::String csvHeader;
    juce::String settingsFolder;
    std::unique_ptr<juce::PropertiesFile> settings;
    bool projectModified = false;
    juce::int32 elapsedSeconds = 0;
    ShowClock showClock;            // schedules the timer's ticks on wall time
    bool tickIsRefreshing = false;  // the row selection made by a tick's refresh keeps the clock
    juce::int32 countdownSeconds = 0;
    juce::int32 totalSeconds = 0;
    const juce::StringArray videoExtensions;
    const juce::StringArray imageExtensions;
    const juce::StringArray audioExtensions;
    juce::String mediaFilePatterns;

    EventList events;

    /** Guards events: held by the message thread around every change of the list, and by the
        web server's thread while it copies the list (the list page is built from the copy,
        outside the lock). Reads on the message thread take no lock.
    */
    juce::CriticalSection eventsLock;

    juce::int32 currentEventIndex = -1;
    juce::int32 mediaEventIndex = -1;
    juce::StringArray displayLines { RunningState::emptyShowLines() };   // an empty show's until the first refresh
    juce::String lastMediaPath;
    juce::String prompterText;
    juce::int32 prompterDuration = 1;
    juce::int32 prompterSpeed = 10;

    std::unique_ptr<PluginUI> pluginUI;
    OrvSlideMenu* mainMenu = nullptr;                      // in the layout
    OrvTableList* eventTable = nullptr;                    // in the layout
    std::unique_ptr<OrvDialogWindow> dialogWindow;

    /** A message or question waiting for the dialog window to be free. */
    struct WaitingDialog
    {
        DialogKind kind;
        juce::String title, message;
        std::function<void (bool)> callback;
    };

    std::vector<WaitingDialog> waitingDialogs;             // in the order they came
    juce::Label* projectInfoLabel = nullptr;
    juce::Label* countdownLabel = nullptr;
    juce::Label* runningTimeLabel = nullptr;
    std::unique_ptr<juce::HyperlinkButton> webRemoteLink;
    std::unique_ptr<VelmoraTextEditor> annotationEditor;
    std::unique_ptr<VelmoraTextEditor> prompterEditor;
    std::unique_ptr<VelmoraTextEditor> cameraTextEditor;

    // The event each pop-up editor is open for, by session key (0: not open for any).
    juce::uint64 annotationEditKey = 0;
    juce::uint64 prompterEditKey = 0;
    juce::uint64 cameraTextEditKey = 0;
    juce::Component* mainTab = nullptr;
    std::unique_ptr<TimeLineX> timeLine;
    juce::Typeface::Ptr sevenSegmentTypeface;

    // Made at their first opening. The window shows the content without owning it and goes
    // first; the about panel, which lives inside its overlay, goes before the overlay.
    std::unique_ptr<BigDisplayContent> bigDisplayContent;
    std::unique_ptr<OrvDocumentWindow> bigDisplayWindow;
    std::unique_ptr<OrvInnerWindow> aboutWindow;
    std::unique_ptr<ComponentWithXMLContent> aboutContent;

    std::unique_ptr<ReadAheadAudioSource> readerSource;   // the loaded audio file, read ahead on its own thread
    juce::AudioTransportSource transportSource;
    juce::String currentAudioPath;
    juce::String loadedMediaPath;                  // the file of mediaEventIndex's media while it is loaded
    std::optional<PendingMediaLoad> pendingMediaLoad;
    juce::String videoInfoPath;                    // the information box waits for this file's answer
    std::unique_ptr<MediaFileSurvey> mediaSurvey;  // the project's media asked about, until decided
    std::function<void (const MediaFileSurvey&)> whenMediaSurveyed;   // what runs then
    OneShotTimer mediaSurveyDue;                   // ends the survey when its answers are due

    juce::ComboBox* midiInputMmcCombo = nullptr;
    juce::ComboBox* midiOutputMmcCombo = nullptr;
    juce::ComboBox* midiOutputMtcCombo = nullptr;
    juce::ComboBox* mtcTimerViewCombo = nullptr;
    juce::ComboBox* videoBackgroundCombo = nullptr;
    std::unique_ptr<ComponentWithXMLContent> settingsContent;   // made at the first opening
    std::unique_ptr<OrvDocumentWindow> settingsWindow;          // shows settingsContent, not owning it
    std::unique_ptr<OrvDialogWindow> settingsDialog;            // the settings window's own messages
    std::unique_ptr<OrvVideoWindow> videoWindow;

    std::unique_ptr<juce::FileChooser> fileChooser;
    std::unique_ptr<TypedFileNameKeeper> fileChooserNameKeeper;   // watches fileChooser's window; ends before it
    bool useNativeFileChooser = true;
    juce::String currentProjectFile;
    std::unique_ptr<RecentFiles> recentFiles;   // made while the layout is built (the menu shows it)
    std::unique_ptr<MidiDevices> midiDevices;   // outlives the devices opened through it
    MidiEchoFilter mmcEchoFilter;               // what mmcOutput sent lately; read by the input thread
    std::unique_ptr<MidiDevices::Input> mmcInput;
    std::unique_ptr<MidiDevices::Output> mmcOutput;
    std::unique_ptr<MidiDevices::Output> mtcOutput;
    std::unique_ptr<HttpServerHandle> webServer;
    std::thread webServerThread;   // runs the server's loop from a start until a stop joins it
    std::atomic<bool> webServerStopping { false };   // set by a stop: a list page being built ends

    juce::uint64 mediaChooserEventKey = 0;             // the event the media chooser answers for
    juce::String lastImportProblem;                    // where and why the last CSV import failed
    std::unique_ptr<ContentFocusKeeper> focusKeeper;   // keys reach the controller without a click
    // Last, so that their request threads end before anything they report to goes.
    std::unique_ptr<MediaFileProbes> mediaProbes;      // file checks and audio openings off the message thread
    std::unique_ptr<CloudManager> cloudManager;        // a hidden child covering the main layout
    std::unique_ptr<AsyncCheckUpdate> updateChecker;   // the latest update check

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
