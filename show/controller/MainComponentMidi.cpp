#include "show/controller/MainComponent.h"

#include "show/core/Commands.h"
#include "show/core/MidiControlBytes.h"
#include "show/core/SettingsKeys.h"
#include "ui/windows/ComponentWithXMLContent.h"

// MIDI Machine Control and Time Code: the three device roles, the settings window's device
// boxes, the commands and frames sent, and the commands received.

void MainComponent::openMidiDevice (const juce::String& settingsKey, const juce::String& deviceName)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (settingsKey == SettingsKeys::midiInputMmc)
    {
        if (mmcInput != nullptr)
            mmcInput->stop();

        mmcInput = nullptr;
        mmcInput = midiDevices->openInputNamed (deviceName, *this);

        if (mmcInput != nullptr)
            mmcInput->start();
    }
    else if (settingsKey == SettingsKeys::midiOutputMmc)
    {
        mmcOutput = nullptr;
        mmcOutput = midiDevices->openOutputNamed (deviceName);
    }
    else if (settingsKey == SettingsKeys::midiOutputMtc)
    {
        mtcOutput = nullptr;
        mtcOutput = midiDevices->openOutputNamed (deviceName);
    }
    else
    {
        return;
    }

    // Kept also when no device matched: a device absent now opens at a later start. An empty
    // name over a missing key is no change (empty counts as missing).
    if (deviceName != getSetting (settingsKey, {}))
        setSetting (settingsKey, deviceName);
}

juce::ComboBox* MainComponent::findSettingsComboBox (const juce::String& componentId) const
{
    if (settingsContent == nullptr || settingsContent->getPluginUI() == nullptr)
        return nullptr;

    for (auto* box : settingsContent->getPluginUI()->getWidgets().comboBoxes)
        if (box->getComponentID() == componentId)
            return box;

    return nullptr;
}

void MainComponent::fillMidiDeviceCombos()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (settingsContent == nullptr)
        return;

    struct Role
    {
        const char* componentId;
        const char* settingsKey;
        juce::ComboBox*& box;
        bool inputs;
        void (MainComponent::*handler)();
    };

    const Role roles[] = {
        { SettingsWidgetIds::midiInputMmc,  SettingsKeys::midiInputMmc,  midiInputMmcCombo,  true,  &MainComponent::midiInputMmcChanged },
        { SettingsWidgetIds::midiOutputMmc, SettingsKeys::midiOutputMmc, midiOutputMmcCombo, false, &MainComponent::midiOutputMmcChanged },
        { SettingsWidgetIds::midiOutputMtc, SettingsKeys::midiOutputMtc, midiOutputMtcCombo, false, &MainComponent::midiOutputMtcChanged },
    };

    for (auto& role : roles)
    {
        role.box = findSettingsComboBox (role.componentId);

        if (role.box == nullptr)
            continue;

        auto& box = *role.box;
        box.clear (juce::dontSendNotification);
        box.addItem ("OFF", 1);
        box.setSelectedId (1, juce::dontSendNotification);

        // Item IDs follow the platform's list positions; a nameless device keeps its ID unused.
        const auto devices = role.inputs ? midiDevices->getInputs() : midiDevices->getOutputs();

        for (int p = 0; p < devices.size(); ++p)
            if (devices[p].name.isNotEmpty())
                box.addItem (devices[p].name, p + 2);

        const auto saved = getSetting (role.settingsKey, {});

        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == saved)
                box.setSelectedItemIndex (i, juce::sendNotificationAsync);

        box.onChange = [this, handler = role.handler] { (this->*handler)(); };
    }
}

void MainComponent::midiInputMmcChanged()  { midiDeviceChosen (midiInputMmcCombo, SettingsKeys::midiInputMmc); }
void MainComponent::midiOutputMmcChanged() { midiDeviceChosen (midiOutputMmcCombo, SettingsKeys::midiOutputMmc); }
void MainComponent::midiOutputMtcChanged() { midiDeviceChosen (midiOutputMtcCombo, SettingsKeys::midiOutputMtc); }

void MainComponent::midiDeviceChosen (juce::ComboBox* box, const juce::String& settingsKey)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (box == nullptr)
        return;

    const auto name = box->getSelectedId() < 2 ? juce::String() : box->getItemText (box->getSelectedItemIndex());

    // Opening the settings window selects the stored device with a notification: that one
    // must neither drop nor reopen a device in use (a reopen loses messages on a live show).
    if (name == getSetting (settingsKey, {}) && midiRoleIsOpenOn (settingsKey, name))
        return;

    openMidiDevice (settingsKey, name);
}

bool MainComponent::midiRoleIsOpenOn (const juce::String& settingsKey, const juce::String& deviceName) const
{
    auto openOn = [&deviceName] (const auto& device)
    {
        return device != nullptr ? device->getName() == deviceName : deviceName.isEmpty();
    };

    if (settingsKey == SettingsKeys::midiInputMmc)   return openOn (mmcInput);
    if (settingsKey == SettingsKeys::midiOutputMmc)  return openOn (mmcOutput);
    if (settingsKey == SettingsKeys::midiOutputMtc)  return openOn (mtcOutput);
    return false;
}

//==============================================================================
void MainComponent::sendMidiBytes (MidiDevices::Output& output, const std::vector<juce::uint8>& bytes)
{
    output.sendMessageNow (juce::MidiMessage (bytes.data(), (int) bytes.size(), 0.0));
}

void MainComponent::sendMmcCommand (int command)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (mmcOutput == nullptr)
        return;

    // Noted before it leaves: a route that echoes at once hands it back inside the send.
    const auto bytes = MidiControlBytes::commandMessage ((juce::uint8) command);
    mmcEchoFilter.noteSent (bytes.data(), (int) bytes.size(), juce::Time::getMillisecondCounterHiRes());
    sendMidiBytes (*mmcOutput, bytes);
}

void MainComponent::sendMtcFullFrame()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (mtcOutput == nullptr)
        return;

    const auto seconds = MidiControlBytes::timeCodeSeconds (getSetting (SettingsKeys::mtcTimerView, {}),
                                                            elapsedSeconds, countdownSeconds);
    sendMidiBytes (*mtcOutput, MidiControlBytes::fullFrameMessage (seconds));
}

// MIDI input thread: only the message is read; the command reaches the dispatcher as an action
// message on the message thread. The echo of a command just sent is no command: acting on it
// would send it again, and a route that echoes would bounce it for ever.
void MainComponent::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    const auto size = message.getRawDataSize();
    const auto command = MidiControlBytes::commandNameForMessage (data, size);

    if (command.isNotEmpty() && ! mmcEchoFilter.isEcho (data, size, juce::Time::getMillisecondCounterHiRes()))
        sendActionMessage (command);
}
