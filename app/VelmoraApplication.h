#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/SingleInstance.h"
#include "app/TerminationSignal.h"

class MainComponent;

/** The application object: one main window holding the controller. */
class VelmoraApplication : public juce::JUCEApplication
{
public:
    VelmoraApplication() = default;
    ~VelmoraApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;

    /** One instance per user is enforced before the framework starts (see SingleInstance);
        the framework's own guard would be machine-wide here, so it is left out.
    */
    bool moreThanOneInstanceAllowed() override;

    void initialise (const juce::String& commandLine) override;

    /** Starts the program as the framework does, then runs the program's message loop
        (QueuedXEvents) until a quit is asked for: the framework's own loop leaves X events that
        its round trips read in passing waiting for the next one. The framework's loop, which
        follows, only handles what was posted before the quit. Key events carry their own
        modifiers into the framework from the start of that loop on (KeyEventModifiers). Main
        thread.
    */
    bool initialiseApp() override;

    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    /** The per-user guard that main() acquired; the application listens on it while it runs.
        Set before the framework starts, on the main thread.
    */
    static void setInstanceGuard (SingleInstance* guard);

    /** The text shown in the running instance when the program is started again. */
    static constexpr const char* anotherInstanceText = "Another instance of this application is already running.";

    /** The main window: framework-drawn title bar, black background, owns the controller. */
    class MainWindow : public juce::DocumentWindow
    {
    public:
        explicit MainWindow (const juce::String& name);
        ~MainWindow() override;

        /** Stores the window state, then quits unless unsaved changes make the controller ask. */
        void closeButtonPressed() override;

        /** The controller held as content (null only during destruction). */
        MainComponent* getMainComponent() const;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
    };

private:
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<TerminationSignal> terminationSignal;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmoraApplication)
};
