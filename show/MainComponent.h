#pragma once

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include "show/TimelineEvent.h"

#include <thread>

/** The controller: owns the show (the cue list, the clock, media, MIDI, settings and the web
    remote) and is the main window's content. It keeps the operations' names and hands the
    work to plain classes; everything here runs on the message thread unless a function says
    otherwise.
*/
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

    //==============================================================================
    /** The framework's crash handler: writes "CrashLog.txt" on the failing thread. */
    static void crashHandler (void* platformExceptionInformation);

private:
    friend class MainComponentProbe;   // tests read the controller's state through it

    void buildUserInterface();
    void quitConfirmed (bool ok);

    //==============================================================================
    const juce::String csvHeader;
    juce::String settingsFolder;
    std::unique_ptr<juce::PropertiesFile> settings;
    bool projectModified = false;
    juce::int32 elapsedSeconds = 0;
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

    juce::Label* projectInfoLabel = nullptr;
    juce::Label* countdownLabel = nullptr;
    juce::Label* runningTimeLabel = nullptr;
    std::unique_ptr<juce::HyperlinkButton> webRemoteLink;
    juce::Component* mainTab = nullptr;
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
    std::thread webServerThread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
