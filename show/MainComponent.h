#pragma once

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include "net/HttpServerHandle.h"
#include "show/ShowClock.h"
#include "show/TimelineEvent.h"
#include "ui/PluginUI.h"
#include "ui/dialogs/OrvDialogWindow.h"
#include "ui/widgets/OrvSlideMenu.h"

#include <functional>
#include <optional>
#include <thread>

/** The controller: owns the show (the cue list, the clock, media, MIDI, settings and the web
    remote) and is the main window's content. It keeps the operations' names and hands the
    work to plain classes; everything here runs on the message thread unless a function says
    otherwise.
*/
class TimeLineX;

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
    /** The video output window (defined in show/OrvVideoWindow.h). */
    class OrvVideoWindow;

    /** The start-up sequence: crash handler, settings store, stored settings, layout, windows,
        web remote, audio, the project named on the command line, and finally "btn_Stop".
    */
    MainComponent();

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
    // Cue list
    void reloadList();
    void eventRowSelected (int row);

    //==============================================================================
    // Project files and CSV
    juce::String getProjectXmlText();
    bool loadProjectXml (const juce::String& projectText);
    void saveProject();
    bool openCurrentProjectFile();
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
    static bool mediaFileExists (const juce::String& path);
    void loadEventMedia (int index);
    void setAudioTransportState (int state);
    void unloadAudioFile();
    void showVideoInfo (int index);
    void applyVideoWindowBackground();

    //==============================================================================
    // MIDI Machine Control and Time Code
    void loadGlobalSettings();
    void sendMmcCommand (int command);
    void sendMtcFullFrame();

    //==============================================================================
    // Settings store
    /** The stored value of the key when present and not empty, otherwise the default. */
    juce::String getSetting (const juce::String& key, const juce::String& defaultValue) const;
    void setSetting (const juce::String& key, const juce::String& value);

    /** The per-user folder of settings, crash log and web root (ends with the separator). */
    const juce::String& getSettingsFolder() const { return settingsFolder; }

    //==============================================================================
    // Windows opened by commands
    void showGlobalSettings();
    void showBigDisplay();
    void showAbout();

    //==============================================================================
    // Web remote
    void startWebServer();
    void stopWebServer();

    /** The web server's active page (the event list); called on the server thread. */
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
    void openRecentFileItem (int index);

    /** Runs the action at once when nothing is modified; otherwise asks "Discard changes?" with
        the question text and runs it on OK.
    */
    void confirmDiscardThen (const juce::String& question, std::function<void()> action);

    /** The "Import error" message of a CSV file that could not be imported. */
    void showImportError();

    // The video output as the clock drives it
    void pauseVideoIfPlaying();
    void closeVideoMedia();
    void setVideoPosition (double seconds);

    //==============================================================================
    const juce::String csvHeader;
    juce::String settingsFolder;
    std::unique_ptr<juce::PropertiesFile> settings;
    bool projectModified = false;
    juce::int32 elapsedSeconds = 0;
    ShowClock showClock;            // schedules the timer's ticks on wall time
    juce::int32 countdownSeconds = 0;
    juce::int32 totalSeconds = 0;
    const juce::StringArray videoExtensions;
    const juce::StringArray imageExtensions;
    const juce::StringArray audioExtensions;
    juce::String mediaFilePatterns;

    EventList events;

    /** Guards events: held by the message thread around every change of the list, and by the
        web server's thread while it reads the list. Reads on the message thread take no lock.
    */
    juce::CriticalSection eventsLock;

    juce::int32 currentEventIndex = -1;
    juce::int32 mediaEventIndex = -1;
    juce::StringArray displayLines;
    juce::String lastMediaPath;
    juce::String prompterText;
    juce::int32 prompterDuration = 1;
    juce::int32 prompterSpeed = 10;

    std::unique_ptr<PluginUI> pluginUI;
    OrvSlideMenu* mainMenu = nullptr;                      // in the layout
    OrvTableList* eventTable = nullptr;                    // in the layout
    std::unique_ptr<OrvDialogWindow> dialogWindow;
    juce::Label* projectInfoLabel = nullptr;
    juce::Label* countdownLabel = nullptr;
    juce::Label* runningTimeLabel = nullptr;
    std::unique_ptr<juce::HyperlinkButton> webRemoteLink;
    juce::Component* mainTab = nullptr;
    std::unique_ptr<TimeLineX> timeLine;
    juce::Typeface::Ptr sevenSegmentTypeface;

    juce::AudioFormatManager audioFormatManager;
    std::unique_ptr<juce::AudioFormatReaderSource> readerSource;
    juce::AudioTransportSource transportSource;
    juce::String currentAudioPath;

    juce::ComboBox* midiInputMmcCombo = nullptr;
    juce::ComboBox* midiOutputMmcCombo = nullptr;
    juce::ComboBox* midiOutputMtcCombo = nullptr;
    juce::ComboBox* mtcTimerViewCombo = nullptr;
    juce::ComboBox* videoBackgroundCombo = nullptr;
    std::unique_ptr<OrvVideoWindow> videoWindow;

    std::unique_ptr<juce::FileChooser> fileChooser;
    bool useNativeFileChooser = true;
    juce::String currentProjectFile;
    juce::StringArray recentFiles;
    std::unique_ptr<juce::MidiInput> mmcInput;
    std::unique_ptr<juce::MidiOutput> mmcOutput;
    std::unique_ptr<juce::MidiOutput> mtcOutput;
    std::unique_ptr<HttpServerHandle> webServer;
    std::thread webServerThread;   // runs the server's loop from a start until a stop joins it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
