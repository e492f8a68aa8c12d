/*
 * Sets up the main window's content: it installs the crash handler, opens the settings store,
 * reads the media extension lists and the embedded typeface, starts the web server and audio, may
 * open a project named on the command line, and then puts the show into its stopped state. Widget
 * events whose ids are commands go through handleCommand, and settings are read and written
 * through getSetting and setSetting, which fall back to defaults when no store is open. The
 * destructor stops playback first, then shuts down audio, the timer and the web server before
 * webServer, mtcOutput, mmcOutput and mmcInput are released.
 */
#include "show/MainComponent.h"

#include "resources/EmbeddedResources.h"
#include "show/CrashLog.h"
#include "show/SettingsKeys.h"
#include "show/SettingsStore.h"
#include "show/TimeText.h"

namespace
{
    constexpr int designWidth = 1440;
    constexpr int designHeight = 800;

    juce::Typeface::Ptr makeSevenSegmentTypeface()
    {
        int size = 0;

        if (auto* data = EmbeddedResources::getNamedResource ("_7segment_ttf", size))
            return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);

        // An empty pointer when the resource is missing, so construction goes on without the
        // typeface.
        return {};
    }
}

MainComponent::MainComponent()
    : csvHeader ("\"Event Number\",\"Event Duration\",\"Cue Name\",\"Description\",\"Annotation\","
                 "\"Prompter\",\"CameraText\",\"Media file\""),
      videoExtensions (EventRecords::defaultVideoExtensions()),
      imageExtensions (EventRecords::defaultImageExtensions()),
      audioExtensions (EventRecords::defaultAudioExtensions()),
      sevenSegmentTypeface (makeSevenSegmentTypeface())
{
    // Installed first so that a crash anywhere later in construction is still logged.
    juce::SystemStats::setApplicationCrashHandler (&MainComponent::crashHandler);

    settingsFolder = SettingsStore::getSettingsFolder();
    settings = SettingsStore::open (settingsFolder);
    settings->save();   // creates the folder and the file on a first run

    // Must follow the open above: loadGlobalSettings dereferences settings without checking it.
    loadGlobalSettings();

    // The desktop is the default when no media path was stored.
    lastMediaPath = getSetting (SettingsKeys::lastMediaFilePath,
                                juce::File::getSpecialLocation (juce::File::userDesktopDirectory).getFullPathName());

    mediaFilePatterns = EventRecords::buildMediaFilePatterns (videoExtensions, imageExtensions, audioExtensions);

    addKeyListener (this);
    setWantsKeyboardFocus (true);
    addActionListener (this);

    setSize (designWidth, designHeight);

    buildUserInterface();

    // The web server starts unless the setting is stored as something other than "1".
    if (getSetting (SettingsKeys::enableWebserver, "1") == "1")
        startWebServer();

    audioFormatManager.registerBasicFormats();
    setAudioChannels (0, 2);

    // Only the first argument is looked at, with surrounding quotes removed; when there is none
    // the text is empty and nothing is opened.
    const auto firstArgument = juce::JUCEApplicationBase::getCommandLineParameterArray()[0].unquoted();

    if (firstArgument.endsWithIgnoreCase (".VLMprj"))
        openProjectFile (juce::File::isAbsolutePath (firstArgument)
                             ? juce::File (firstArgument)
                             : juce::File::getCurrentWorkingDirectory().getChildFile (firstArgument));

    // Construction ends in the same stopped state the destructor starts from.
    handleCommand ("btn_Stop");
}

MainComponent::~MainComponent()
{
    // Playback stops before the audio device is shut down and the timer and web server stopped.
    handleCommand ("btn_Stop");
    shutdownAudio();

    if (isTimerRunning())
        stopTimer();

    stopWebServer();

    if (settings != nullptr)
        settings->saveIfNeeded();

    webServer = nullptr;   // its thread was joined by the stop above

    mtcOutput = nullptr;
    mmcOutput = nullptr;

    // The input is stopped before it is released.
    if (mmcInput != nullptr)
        mmcInput->stop();

    mmcInput = nullptr;

    removeKeyListener (this);
    removeActionListener (this);
}

//==============================================================================
void MainComponent::paint (juce::Graphics&)
{
    // The margins beside the scaled layout show the window's black background.
}

void MainComponent::resized()
{
}

void MainComponent::mouseUp (const juce::MouseEvent&)
{
}

//==============================================================================
bool MainComponent::canQuitOrAskDiscard()
{
    // Quitting is allowed at once only while the project has no unsaved change.
    return ! projectModified;
}

void MainComponent::quitConfirmed (bool ok)
{
    if (ok)
        juce::JUCEApplicationBase::quit();
}

void MainComponent::onWidgetEvent (const juce::String&, const juce::String& parameterId, double)
{
    // Only ids starting with "btn_" are commands; the value argument is ignored.
    if (parameterId.startsWith ("btn_"))
        handleCommand (parameterId);
}

void MainComponent::buildUserInterface()
{
}

//==============================================================================
juce::int32 MainComponent::getNextEventId() const
{
    return EventRecords::getNextEventId (events);
}

TimelineEvent MainComponent::initNewEvent() const
{
    return EventRecords::initNewEvent (events);
}

int MainComponent::getMediaKind (const juce::String& fileName) const
{
    return EventRecords::getMediaKind (fileName, videoExtensions, imageExtensions, audioExtensions);
}

juce::int32 MainComponent::parseTimeToSeconds (const juce::String& text)
{
    // The :: prefix calls the free function from TimeText, not this member, which would otherwise
    // call itself.
    return ::parseTimeToSeconds (text);
}

//==============================================================================
juce::String MainComponent::getSetting (const juce::String& key, const juce::String& defaultValue) const
{
    // With no store open, every key reads as its default.
    return settings != nullptr ? SettingsStore::get (*settings, key, defaultValue) : defaultValue;
}

void MainComponent::setSetting (const juce::String& key, const juce::String& value)
{
    if (settings != nullptr)
        settings->setValue (key, value);
}

void MainComponent::loadGlobalSettings()
{
    // Reloads from disk before reading, so the values below are those stored in the file.
    settings->reload();
    prompterSpeed = SettingsStore::toWholeNumber (getSetting (SettingsKeys::prompterSpeed, "6"));
}

juce::StringArray MainComponent::getDisplayLines() const
{
    return displayLines;
}

void MainComponent::crashHandler (void* platformExceptionInformation)
{
    // A static function fits the plain function pointer the framework's crash handler takes; it
    // only forwards the signal argument.
    CrashLog::handleCrash (platformExceptionInformation);
}
