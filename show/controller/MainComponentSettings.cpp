#include "show/controller/MainComponent.h"

#include "show/core/Commands.h"
#include "show/core/ProjectTexts.h"
#include "show/core/SettingsKeys.h"
#include "show/core/SettingsStore.h"
#include "show/core/WebRemote.h"
#include "show/core/WebserverPortText.h"
#include "ui/dialogs/OrvDialogWindow.h"
#include "ui/windows/ComponentWithXMLContent.h"
#include "ui/windows/OrvDocumentWindow.h"

// The "Global Settings" window: built once from its layout, refreshed from the store at every
// opening, and the handlers of its widgets.

void MainComponent::showGlobalSettings()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (settingsWindow == nullptr)
    {
        settingsContent = std::make_unique<ComponentWithXMLContent> ("SettingsDialog.xml");

        settingsWindow = std::make_unique<OrvDocumentWindow> (ProjectTexts::settingsWindowTitle,
                                                              juce::Colour (0xFF000000),
                                                              juce::DocumentWindow::closeButton, true);
        settingsWindow->setUsingNativeTitleBar (false);
        settingsWindow->setResizable (false, false);
        settingsWindow->onClosed = [this] { keepInSight (nullptr); };
        settingsWindow->setContentNonOwned (settingsContent.get(), true);

        // Centred at the size that fits the content, so the layout is shown at its own size.
        settingsWindow->centreWithSize (settingsWindow->getWidth(), settingsWindow->getHeight());

        if (auto* ui = settingsContent->getPluginUI())
            ui->parameterCallback = [this] (const juce::String&, const juce::String& componentId, double value)
            {
                globalSettingChanged (componentId, value);
            };

        settingsDialog = std::make_unique<OrvDialogWindow>();
        settingsContent->addChildComponent (*settingsDialog);
    }

    fillMidiDeviceCombos();

    showSettingsChoice (mtcTimerViewCombo, SettingsWidgetIds::mtcTimerView, SettingsKeys::mtcTimerView,
                        &MainComponent::mtcTimerViewChosen);
    showSettingsChoice (videoBackgroundCombo, SettingsWidgetIds::videoWindowBackground,
                        SettingsKeys::videoWindowBackground, &MainComponent::videoWindowBackgroundChosen);

    if (auto* ui = settingsContent->getPluginUI())
    {
        ui->setParameterValue (SettingsWidgetIds::enableWebserver,
                               getSetting (SettingsKeys::enableWebserver, "1") == "1" ? 1.0 : 0.0);

        const auto port = getSetting (SettingsKeys::webserverPort, "8080");

        for (auto* field : ui->getWidgets().textFields)
            if (field->getComponentID() == SettingsWidgetIds::webserverPort)
                field->editor->setText (port, false);

        ui->setParameterValue (SettingsWidgetIds::prompterTextSpeed,
                               SettingsStore::toWholeNumber (getSetting (SettingsKeys::prompterSpeed, "6")));
    }

    // The window takes the keyboard focus only from a window of ours: on X11 it could otherwise
    // take it from another program.
    settingsWindow->setVisible (true);
    settingsWindow->toFront (juce::Process::isForegroundProcess());
    keepInSight (settingsWindow.get());
}

void MainComponent::showSettingsChoice (juce::ComboBox*& box, const juce::String& componentId,
                                        const juce::String& settingsKey, void (MainComponent::*handler)())
{
    box = findSettingsComboBox (componentId);

    if (box == nullptr)
        return;

    // The notification of the first selection arrives after the stored one is shown; the handler
    // then stores only a choice that differs from the stored one.
    box->setSelectedItemIndex (0, juce::sendNotificationAsync);
    box->onChange = [this, handler] { (this->*handler)(); };
    box->setSelectedItemIndex (SettingsStore::toWholeNumber (getSetting (settingsKey, "1")) - 1,
                               juce::dontSendNotification);
}

bool MainComponent::storeComboChoice (juce::ComboBox* box, const juce::String& settingsKey,
                                      const juce::String& defaultValue)
{
    if (box == nullptr)
        return false;

    // The item the stored value selects (0: none), compared with the one selected now.
    const auto chosen = box->getSelectedId();
    const auto stored = box->getItemId (SettingsStore::toWholeNumber (getSetting (settingsKey, defaultValue)) - 1);

    if (chosen == stored)
        return false;

    setSetting (settingsKey, juce::String (chosen));
    return true;
}

void MainComponent::mtcTimerViewChosen()
{
    JUCE_ASSERT_MESSAGE_THREAD
    storeComboChoice (mtcTimerViewCombo, SettingsKeys::mtcTimerView, "1");
}

void MainComponent::videoWindowBackgroundChosen()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (storeComboChoice (videoBackgroundCombo, SettingsKeys::videoWindowBackground, "1"))
        applyVideoWindowBackground();
}

//==============================================================================
void MainComponent::globalSettingChanged (const juce::String& componentId, double value)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (componentId == SettingsWidgetIds::enableWebserver)
    {
        if (value > 0.0)
            startWebServer();
        else
            stopWebServer();

        setSetting (SettingsKeys::enableWebserver, value > 0.0 ? "1" : "0");
    }
    else if (componentId == SettingsWidgetIds::webserverRestart)
    {
        restartWebServerOnFieldPort();
    }
    else if (componentId == SettingsWidgetIds::prompterTextSpeed)
    {
        prompterSpeed = (juce::int32) value;
        setSetting (SettingsKeys::prompterSpeed, juce::String (prompterSpeed));
    }
}

void MainComponent::restartWebServerOnFieldPort()
{
    juce::String text;

    if (auto* ui = settingsContent != nullptr ? settingsContent->getPluginUI() : nullptr)
        for (auto* field : ui->getWidgets().textFields)
            if (field->getComponentID() == SettingsWidgetIds::webserverPort)
            {
                text = field->editor->getText();
                break;
            }

    const auto port = WebserverPortText::parse (text);

    if (! port.has_value())
    {
        const auto keptPort = WebRemote::portFromSetting (getSetting (SettingsKeys::webserverPort, "8080"));

        if (settingsDialog != nullptr)
            settingsDialog->showDialog (DialogKind::errorMessage, ProjectTexts::errorTitle,
                                        ProjectTexts::notAPortNumber (text, keptPort), nullptr);
        return;
    }

    setSetting (SettingsKeys::webserverPort, juce::String (*port));

    // A server switched off stays off: the port is used when it is switched on again.
    if (getSetting (SettingsKeys::enableWebserver, "1") == "1")
    {
        stopWebServer();
        startWebServer();
    }
}

void MainComponent::reportDamagedSettingsFile (const juce::File& settingsFile, const juce::File& keptAs)
{
    // Shown once the main window is up, after any message that shows by then.
    showErrorWhenDialogFree (ProjectTexts::damagedSettingsFile (settingsFile.getFullPathName(), keptAs.getFullPathName()));
}
