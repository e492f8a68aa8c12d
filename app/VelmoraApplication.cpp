#include "app/VelmoraApplication.h"

#include "cloudpanel/CloudManager.h"
#include "show/controller/MainComponent.h"
#include "show/controller/StoredWindowState.h"
#include "show/core/SettingsKeys.h"
#include "show/media/GStreamerSession.h"
#include "ui/platform/DesktopQueries.h"
#include "ui/platform/KeyEventModifiers.h"
#include "ui/platform/QueuedXEvents.h"

namespace
{
    SingleInstance* instanceGuard = nullptr;

    // How long the shut-down waits for the media workers to shut the last videos down; a video
    // that hangs (a file on a stalled network mount) is left behind, so that quitting ends.
    constexpr int mediaWorkerStopMs = 1000;
}

VelmoraApplication::~VelmoraApplication()
{
    mainWindow = nullptr;
}

const juce::String VelmoraApplication::getApplicationName()
{
    return "Velmora";
}

const juce::String VelmoraApplication::getApplicationVersion()
{
    return "1.0.0";
}

bool VelmoraApplication::moreThanOneInstanceAllowed()
{
    return true;
}

void VelmoraApplication::setInstanceGuard (SingleInstance* guard)
{
    instanceGuard = guard;
}

void VelmoraApplication::initialise (const juce::String&)
{
    // The framework starts child processes for these questions and closes their pipes twice:
    // only while no other thread runs can that close nobody else's descriptor.
    DesktopQueries::askBeforeAnyThread();

    // The cloud panel's device identifier is read from system files on a thread of its own, so
    // that it is ready when the controller makes the panel.
    CloudManager::beginDerivingDeviceId();

    // The system's request to end (SIGTERM) takes the same road as any other request to quit; it
    // is caught from here on, so that one arriving while the main window is made (a second or
    // more on a loaded machine) still quits through it rather than ending the process unsaved.
    terminationSignal = std::make_unique<TerminationSignal> ([this] { systemRequestedQuit(); });

    if (instanceGuard != nullptr)
    {
        instanceGuard->startListening ([] (const juce::String& commandLine)
        {
            juce::MessageManager::callAsync ([commandLine]
            {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->anotherInstanceStarted (commandLine);
            });
        });
    }

    mainWindow = std::make_unique<MainWindow> (getApplicationName());
}

bool VelmoraApplication::initialiseApp()
{
    // The framework's start (JUCEApplication's own step adds only the Mac menu bar).
    if (! JUCEApplicationBase::initialiseApp())
        return false;

    // A key that the window manager grabs (Alt+F4, Alt+Tab) would leave Alt held for the keys
    // after it: each key then carries the modifiers that the display says were held.
    KeyEventModifiers::install();
    QueuedXEvents::runDispatchLoop();
    return true;
}

void VelmoraApplication::shutdown()
{
    terminationSignal = nullptr;

    if (instanceGuard != nullptr)
        instanceGuard->stopListening();

    mainWindow = nullptr;
    GStreamerSession::getInstance().stop (mediaWorkerStopMs);
}

void VelmoraApplication::anotherInstanceStarted (const juce::String&)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon,
                                            "Velmora",
                                            anotherInstanceText);
}

void VelmoraApplication::systemRequestedQuit()
{
    quit();
}

//==============================================================================
VelmoraApplication::MainWindow::MainWindow (const juce::String& name)
    : DocumentWindow (name, juce::Colour (0xFF000000), DocumentWindow::allButtons, true)
{
    setUsingNativeTitleBar (false);
    setContentOwned (new MainComponent(), true);
    setResizable (true, true);
    centreWithSize (getWidth(), getHeight());
    setVisible (true);

    if (auto* content = getMainComponent())
    {
        const auto bounds = content->getSetting (SettingsKeys::mainWindowBounds, {});

        StoredWindowState::restore (*this, bounds);
    }
}

VelmoraApplication::MainWindow::~MainWindow()
{
    clearContentComponent();
}

MainComponent* VelmoraApplication::MainWindow::getMainComponent() const
{
    return dynamic_cast<MainComponent*> (getContentComponent());
}

void VelmoraApplication::MainWindow::closeButtonPressed()
{
    auto* content = getMainComponent();

    if (content == nullptr)
        return;

    content->setSetting (SettingsKeys::mainWindowBounds, getWindowStateAsString());

    if (content->canQuitOrAskDiscard())
        juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
