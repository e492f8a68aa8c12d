#include "show/controller/MainComponent.h"

#include "net/HttpServerHandle.h"
#include "net/cloud/AsyncCheckUpdate.h"
#include "cloudpanel/CloudManager.h"
#include "resources/EmbeddedResources.h"
#include "show/controller/BigDisplayContent.h"
#include "show/controller/OrvVideoWindow.h"
#include "show/core/Commands.h"
#include "show/core/CrashLog.h"
#include "show/core/ProjectTexts.h"
#include "show/core/RecentFiles.h"
#include "show/core/RunningState.h"
#include "show/core/SettingsKeys.h"
#include "show/core/SettingsStore.h"
#include "show/core/TimeText.h"
#include "show/widgets/ContentFocusKeeper.h"
#include "show/widgets/TimeLineX.h"
#include "ui/PluginUI.h"
#include "ui/dialogs/OrvDialogWindow.h"
#include "ui/dialogs/TypedFileNameKeeper.h"
#include "ui/editors/VelmoraTextEditor.h"
#include "ui/fonts/CheckedTypeface.h"
#include "ui/layout/LayoutResources.h"
#include "ui/windows/OrvDocumentWindow.h"
#include "ui/windows/OrvInnerWindow.h"

#include <iostream>

namespace
{
    constexpr int designWidth = 1440;
    constexpr int designHeight = 800;

    // The seven-segment digits are wide: condensed, "00:00:00" fits its label whole.
    constexpr float clockFontScale = 0.6f;

    // The face's digits fill its whole height, so in a label lower than the height asked for
    // they would lose their top and bottom segments: the height stays within the label.
    juce::Font makeClockFont (const juce::Typeface::Ptr& face, float height, const juce::Label& label)
    {
        return juce::Font (face).withHeight (juce::jmin (height, (float) label.getHeight()))
                                .withHorizontalScale (clockFontScale);
    }

    juce::Typeface::Ptr makeSevenSegmentTypeface()
    {
        int size = 0;

        if (auto* data = EmbeddedResources::getNamedResource ("_7segment_ttf", size))
            return CheckedTypeface::fromMemory (data, (size_t) size);

        return {};
    }
}

MainComponent::MainComponent (std::unique_ptr<MidiDevices> midiDevicesToUse)
    : csvHeader ("\"Event Number\",\"Event Duration\",\"Cue Name\",\"Description\",\"Annotation\","
                 "\"Prompter\",\"CameraText\",\"Media file\""),
      videoExtensions (EventRecords::defaultVideoExtensions()),
      imageExtensions (EventRecords::defaultImageExtensions()),
      audioExtensions (EventRecords::defaultAudioExtensions()),
      sevenSegmentTypeface (makeSevenSegmentTypeface())
{
    // What the crash log needs is made ready now: at crash time nothing may allocate.
    CrashLog::prepare();
    juce::SystemStats::setApplicationCrashHandler (&MainComponent::crashHandler);
    CrashLog::handleCrashesOnAlternateStacks();   // a stack overflow is logged too

    settingsFolder = SettingsStore::getSettingsFolder();
    juce::File damagedSettingsKeptAs;
    settings = SettingsStore::open (settingsFolder, &damagedSettingsKeptAs);
    settings->save();   // creates the folder and the file on a first run, or after a damaged one

    midiDevices = midiDevicesToUse != nullptr ? std::move (midiDevicesToUse) : MidiDevices::createSystemDevices();
    loadGlobalSettings();

    lastMediaPath = getSetting (SettingsKeys::lastMediaFilePath,
                                juce::File::getSpecialLocation (juce::File::userDesktopDirectory).getFullPathName());

    mediaFilePatterns = EventRecords::buildMediaFilePatterns (videoExtensions, imageExtensions, audioExtensions);

    addKeyListener (this);
    setWantsKeyboardFocus (true);
    addActionListener (this);

    setSize (designWidth, designHeight);

    // Before the cue table, whose media cells ask about their files.
    useMediaFileSystem (MediaFileProbes::realFileSystem());

    buildUserInterface();

    dialogWindow = std::make_unique<OrvDialogWindow>();
    dialogWindow->setTransform (juce::AffineTransform::scale (1.5f));
    pluginUI->addChildComponent (*dialogWindow);
    dialogWindow->onOpened = [this] { keepInSight (getTopLevelComponent()); };
    dialogWindow->onClosed = [this]
    {
        keepInSight (nullptr);

        // From the message loop: a question's answer, which may open the next dialog, runs first.
        showNextWaitingDialogSoon();
    };

    videoWindow = std::make_unique<OrvVideoWindow> (ProjectTexts::videoWindowTitle, juce::Colour (0xFF000000),
                                                    getSetting (SettingsKeys::videoWindow, {}));
    videoWindow->addActionListener (this);
    applyVideoWindowBackground();

    createLongTextEditors();

    if (getSetting (SettingsKeys::enableWebserver, "1") == "1")
        startWebServer();

    if (const auto reason = openAudioOutput(); reason.isNotEmpty())
        reportMissingSoundOutput (reason);

    const auto firstArgument = juce::JUCEApplicationBase::getCommandLineParameterArray()[0].unquoted();

    if (firstArgument.endsWithIgnoreCase (".VLMprj"))
        openProjectFile (juce::File::isAbsolutePath (firstArgument)
                             ? juce::File (firstArgument)
                             : juce::File::getCurrentWorkingDirectory().getChildFile (firstArgument));

    createCloudManager();

    handleCommand (Commands::stop);

    focusKeeper = std::make_unique<ContentFocusKeeper> (*this, *this);

    if (damagedSettingsKeptAs != juce::File())
        reportDamagedSettingsFile (SettingsStore::getSettingsFile (settingsFolder), damagedSettingsKeptAs);
}

MainComponent::~MainComponent()
{
    // Whatever holds the keyboard focus lets it go while everything it may report to exists.
    focusKeeper = nullptr;

    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        focused->giveAwayKeyboardFocus();

    handleCommand (Commands::stop);
    shutdownAudio();

    if (isTimerRunning())
        stopTimer();

    stopWebServer();

    setSetting (SettingsKeys::videoWindow, videoWindow->getWindowStateText());

    if (bigDisplayWindow != nullptr)
        setSetting (SettingsKeys::bigDisplayWindow, bigDisplayWindow->getWindowStateAsString());

    if (bigDisplayContent != nullptr)
        removeChangeListener (bigDisplayContent.get());

    if (settings != nullptr)
        settings->saveIfNeeded();

    webServer = nullptr;   // its thread was joined by the stop above

    mtcOutput = nullptr;
    mmcOutput = nullptr;

    if (mmcInput != nullptr)
        mmcInput->stop();

    mmcInput = nullptr;

    removeKeyListener (this);
    removeActionListener (this);
}

//==============================================================================
juce::String MainComponent::openAudioOutput()
{
    // The framework asserts when its own opening fails: the device is opened here first, and
    // only an open one is handed on (the same setup again, which connects the callbacks).
    auto reason = deviceManager.initialise (0, 2, nullptr, true);

    if (reason.isEmpty() && deviceManager.getCurrentAudioDevice() == nullptr)
        return "no sound device was found";

    if (reason.isEmpty())
    {
        setAudioChannels (0, 2);

        // Opened once more there: should that fail, the framework keeps its reason to itself.
        if (deviceManager.getCurrentAudioDevice() != nullptr)
            return {};
    }

    // The framework's reason alone ("no channels") does not say which device failed.
    if (auto* type = deviceManager.getCurrentDeviceTypeObject())
    {
        const auto names = type->getDeviceNames (false);
        const auto name = names[type->getDefaultDeviceIndex (false)];

        if (name.isNotEmpty())
            return "the device \"" + name + "\" cannot be opened"
                   + (reason.isEmpty() ? juce::String() : " (" + reason.trim() + ")");
    }

    return reason.isNotEmpty() ? reason : "the sound device cannot be opened";
}

void MainComponent::reportMissingSoundOutput (const juce::String& reason)
{
    const auto line = ProjectTexts::noSoundOutput (reason);
    std::cerr << line << std::endl;

    // Shown once the start-up is over, after a message that shows by then.
    showErrorWhenDialogFree (line);
}

void MainComponent::showErrorWhenDialogFree (const juce::String& message)
{
    showDialogWhenFree (DialogKind::errorMessage, ProjectTexts::errorTitle, message, {});
}

void MainComponent::showDialogWhenFree (DialogKind kind, const juce::String& title, const juce::String& message,
                                        std::function<void (bool)> callback)
{
    waitingDialogs.push_back ({ kind, title, message, std::move (callback) });
    showNextWaitingDialogSoon();
}

void MainComponent::showNextWaitingDialogSoon()
{
    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<MainComponent> (this)]
                                     {
                                         if (safeThis != nullptr)
                                             safeThis->showNextWaitingDialog();
                                     });
}

void MainComponent::showNextWaitingDialog()
{
    // A dialog on the screen shows the next one when it closes.
    if (waitingDialogs.empty() || dialogWindow == nullptr || dialogWindow->isVisible())
        return;

    auto next = std::move (waitingDialogs.front());
    waitingDialogs.erase (waitingDialogs.begin());
    dialogWindow->showDialog (next.kind, next.title, next.message, std::move (next.callback));
}

//==============================================================================
void MainComponent::paint (juce::Graphics&)
{
    // The margins beside the scaled layout show the window's black background.
}

void MainComponent::resized()
{
    if (pluginUI == nullptr)
        return;

    // The layout keeps its design size and is scaled as a whole: as large as fits, centred.
    const auto scale = juce::jmin ((float) getHeight() / (float) designHeight, (float) getWidth() / (float) designWidth);
    pluginUI->setTransform (juce::AffineTransform::scale (scale));
    pluginUI->centreWithSize (pluginUI->getWidth(), pluginUI->getHeight());
}

void MainComponent::mouseUp (const juce::MouseEvent& event)
{
    // A triple click in the margin beside the layout brings the window back to its design size.
    if (pluginUI == nullptr || event.getNumberOfClicks() != 3
        || pluginUI->getBoundsInParent().contains (event.getPosition()))
        return;

    setSize (designWidth, designHeight);
}

//==============================================================================
bool MainComponent::canQuitOrAskDiscard()
{
    if (! projectModified)
        return true;

    if (dialogWindow != nullptr)
        dialogWindow->showDialog (DialogKind::question, ProjectTexts::discardChangesTitle, ProjectTexts::discardForQuit,
                                  [safeThis = juce::Component::SafePointer<MainComponent> (this)] (bool ok)
                                  {
                                      if (safeThis != nullptr)
                                          safeThis->quitConfirmed (ok);
                                  });
    return false;
}

void MainComponent::quitConfirmed (bool ok)
{
    if (! ok)
        return;

    if (auto* application = juce::JUCEApplicationBase::getInstance())
        application->systemRequestedQuit();
    else
        juce::JUCEApplicationBase::quit();
}

void MainComponent::onWidgetEvent (const juce::String&, const juce::String& parameterId, double)
{
    if (parameterId.startsWith (Commands::prefix))
        handleCommand (parameterId);
}

void MainComponent::buildUserInterface()
{
    JUCE_ASSERT_MESSAGE_THREAD

    // Visible before the build, so that the layout lays out its tabs.
    pluginUI = std::make_unique<PluginUI>();
    addAndMakeVisible (*pluginUI);

    int size = 0;
    const auto* layout = EmbeddedResources::getNamedResource ("Velmora_xml", size);
    pluginUI->buildFromXml (LayoutResources::latin1Text (layout, size));

    countdownLabel = pluginUI->findLabelById ("lbl_EventCountdown");
    runningTimeLabel = pluginUI->findLabelById ("lbl_TotalRunningTime");
    projectInfoLabel = pluginUI->findLabelById ("lbl_ProjectInfo");

    if (sevenSegmentTypeface != nullptr)
    {
        if (countdownLabel != nullptr)
            countdownLabel->setFont (makeClockFont (sevenSegmentTypeface, 90.0f, *countdownLabel));

        if (runningTimeLabel != nullptr)
            runningTimeLabel->setFont (makeClockFont (sevenSegmentTypeface, 50.0f, *runningTimeLabel));
    }

    pluginUI->parameterCallback = [this] (const juce::String& productCode, const juce::String& parameterId, double value)
    {
        onWidgetEvent (productCode, parameterId, value);
    };

    installEventTable();

    mainTab = findTabContentByName (pluginUI->getTabs(), "Main");

    if (mainTab != nullptr)
        mainMenu = dynamic_cast<OrvSlideMenu*> (findChildComponentById (pluginUI.get(), "menu_MainMenu", mainTab, 0));

    if (mainMenu != nullptr)
        mainMenu->onItemChosen = [this] (int itemId) { mainMenuItemSelected (itemId); };

    loadRecentFiles();

    createTimeLine();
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
    return ::parseTimeToSeconds (text);
}

//==============================================================================
juce::String MainComponent::getSetting (const juce::String& key, const juce::String& defaultValue) const
{
    return settings != nullptr ? SettingsStore::get (*settings, key, defaultValue) : defaultValue;
}

void MainComponent::setSetting (const juce::String& key, const juce::String& value)
{
    if (settings != nullptr)
        settings->setValue (key, value);
}

void MainComponent::loadGlobalSettings()
{
    SettingsStore::reload (*settings);

    for (auto* key : { SettingsKeys::midiInputMmc, SettingsKeys::midiOutputMmc, SettingsKeys::midiOutputMtc })
        openMidiDevice (key, getSetting (key, {}));

    prompterSpeed = SettingsStore::toWholeNumber (getSetting (SettingsKeys::prompterSpeed, "6"));
}

juce::StringArray MainComponent::getDisplayLines() const
{
    return displayLines;
}

void MainComponent::crashHandler (void* platformExceptionInformation)
{
    CrashLog::handleCrash (platformExceptionInformation);
}
