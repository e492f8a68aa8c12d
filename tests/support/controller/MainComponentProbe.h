#pragma once

#include "show/controller/MainComponent.h"
#include "show/controller/OrvVideoWindow.h"
#include "show/widgets/TimeLineX.h"

// What the probe hands out, complete (the controller's header only names them).
#include "net/HttpServerHandle.h"
#include "net/cloud/AsyncCheckUpdate.h"
#include "cloudpanel/CloudManager.h"
#include "show/core/RecentFiles.h"
#include "ui/PluginUI.h"
#include "ui/dialogs/OrvDialogWindow.h"
#include "ui/editors/VelmoraTextEditor.h"
#include "ui/widgets/OrvSlideMenu.h"
#include "ui/widgets/OrvTableList.h"
#include "ui/windows/ComponentWithXMLContent.h"
#include "ui/windows/OrvDocumentWindow.h"

/** Reads and drives the controller's private state for tests and benchmarks. */
class MainComponentProbe
{
public:
    explicit MainComponentProbe (MainComponent& c) : mc (c) {}

    juce::int32 elapsedSeconds() const { return mc.elapsedSeconds; }
    juce::int32 countdownSeconds() const { return mc.countdownSeconds; }
    juce::int32 totalSeconds() const { return mc.totalSeconds; }
    int currentEventIndex() const { return mc.currentEventIndex; }
    const EventList& events() const { return mc.events; }
    const juce::StringArray& displayLines() const { return mc.displayLines; }
    bool projectModified() const { return mc.projectModified; }
    bool clockRunning() const { return mc.isTimerRunning(); }
    const juce::String& currentProjectFile() const { return mc.currentProjectFile; }
    const juce::String& prompterText() const { return mc.prompterText; }
    juce::int32 prompterDuration() const { return mc.prompterDuration; }
    juce::int32 prompterSpeed() const { return mc.prompterSpeed; }
    const juce::String& mediaFilePatterns() const { return mc.mediaFilePatterns; }
    const juce::String& lastMediaPath() const { return mc.lastMediaPath; }
    const juce::String& currentAudioPath() const { return mc.currentAudioPath; }
    int mediaEventIndex() const { return mc.mediaEventIndex; }
    juce::AudioTransportSource& transport() { return mc.transportSource; }

    /** Frames of the loaded audio file read ahead of its play position (0 with none loaded). */
    int audioFramesReady() const { return mc.readerSource != nullptr ? mc.readerSource->getFramesReady() : 0; }

    /** True while a load of an event's media waits for the answer about its file. */
    bool mediaLoadWaiting() const { return mc.pendingMediaLoad.has_value(); }

    /** The file system that the controller's media questions go to from now on (a test's own,
        that stalls where it wants); what was asked before is forgotten.
    */
    void useMediaFileSystem (MediaFileProbes::FileSystem fileSystem) { mc.useMediaFileSystem (std::move (fileSystem)); }

    /** True while the media questions' threads have a question about the path out. */
    bool mediaFileAsked (const juce::String& path) const { return mc.mediaProbes->isAsking (path); }
    MainComponent::OrvVideoWindow& videoWindow() { return *mc.videoWindow; }

    // The video window's parts (the probe is a friend of the window too).
    static VideoPlayerComponent& videoComponentOf (MainComponent::OrvVideoWindow& window) { return *window.videoComponent; }
    static juce::ImageComponent& imageComponentOf (MainComponent::OrvVideoWindow& window) { return *window.imageComponent; }

    PluginUI* pluginUI() const { return mc.pluginUI.get(); }
    OrvSlideMenu* mainMenu() const { return mc.mainMenu; }
    OrvTableList* eventTable() const { return mc.eventTable; }
    OrvDialogWindow* dialogWindow() const { return mc.dialogWindow.get(); }
    void showErrorWhenDialogFree (const juce::String& message) { mc.showErrorWhenDialogFree (message); }
    CloudManager* cloudManager() const { return mc.cloudManager.get(); }
    AsyncCheckUpdate* updateChecker() const { return mc.updateChecker.get(); }
    juce::Component* mainTab() const { return mc.mainTab; }
    juce::Label* countdownLabel() const { return mc.countdownLabel; }
    juce::Label* runningTimeLabel() const { return mc.runningTimeLabel; }
    juce::Label* projectInfoLabel() const { return mc.projectInfoLabel; }
    TimeLineX* timeLine() const { return mc.timeLine.get(); }
    VelmoraTextEditor* annotationEditor() const { return mc.annotationEditor.get(); }
    VelmoraTextEditor* prompterEditor() const { return mc.prompterEditor.get(); }
    VelmoraTextEditor* cameraTextEditor() const { return mc.cameraTextEditor.get(); }

    // The settings window (null before its first opening) and its dialog.
    OrvDocumentWindow* settingsWindow() const { return mc.settingsWindow.get(); }
    ComponentWithXMLContent* settingsContent() const { return mc.settingsContent.get(); }
    OrvDialogWindow* settingsDialog() const { return mc.settingsDialog.get(); }
    bool webServerExists() const { return mc.webServer != nullptr; }

    /** The WebSocket clients the web remote lists now (0 while it is off). */
    int webSocketClients() const { return mc.webServer != nullptr ? mc.webServer->getServer().getNumWebSocketClients() : 0; }
    bool settingsNeedSaving() const { return mc.settings->needsToBeSaved(); }

    /** The stored setting as it is in the store (an empty value stays empty). */
    juce::String storedSetting (const juce::String& key) const { return mc.settings->getValue (key); }

    /** Replaces the list as a loader would (under the lock), then reloads it. */
    void setEvents (const EventList& newEvents)
    {
        {
            const juce::ScopedLock sl (mc.eventsLock);
            mc.events = newEvents;
        }

        mc.reloadList();
    }

    /** The recent project paths, newest first (empty before the layout was built). */
    juce::StringArray recentFiles() const { return mc.recentFiles != nullptr ? mc.recentFiles->getPaths() : juce::StringArray(); }
    juce::FileChooser* fileChooser() const { return mc.fileChooser.get(); }

    /** The framework's own chooser dialog instead of the desktop's, so that tests can drive it
        whatever desktop tools are installed.
    */
    void useFrameworkFileChooser() { mc.useNativeFileChooser = false; }

    void setElapsedSeconds (juce::int32 seconds) { mc.elapsedSeconds = seconds; }
    void setProjectModified (bool modified) { mc.projectModified = modified; }

    /** Puts the show clock on a time of the test's own, starting at 0 ms. */
    void useTestClock()
    {
        mc.showClock.setTimeSource ([this] { return testTimeMs; });
    }

    /** Moves the test's time on and delivers one timer message, as a late or early tick would. */
    void advanceAndTick (double milliseconds)
    {
        testTimeMs += milliseconds;
        mc.timerCallback();
    }

    double testTimeMs = 0.0;

    MainComponent& mc;
};
