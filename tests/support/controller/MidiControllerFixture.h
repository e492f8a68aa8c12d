#pragma once

#include "tests/support/controller/ControllerFixture.h"
#include "tests/support/controller/RecordingMidiDevices.h"

/** A real controller whose MIDI devices are the test's recording devices. */
class MidiControllerTest : public ControllerTest
{
protected:
    /** Builds the controller on the recording devices (EnableWebserver "0" unless given). */
    void createMidiController (std::map<juce::String, juce::String> settings = {})
    {
        if (settings.find ("EnableWebserver") == settings.end())
            settings["EnableWebserver"] = "0";

        velmora::test::writeSettings (settings);
        controller = std::make_unique<MainComponent> (std::make_unique<velmora::test::RecordingMidiDevices> (midi));
        probe = std::make_unique<MainComponentProbe> (*controller);
    }

    std::shared_ptr<velmora::test::RecordingMidiDevices::Record> midi
        = std::make_shared<velmora::test::RecordingMidiDevices::Record>();
};

/** Keeps the commands ("btn_...") that the controller broadcasts as action messages. */
class CommandRecorder : public juce::ActionListener
{
public:
    void actionListenerCallback (const juce::String& message) override
    {
        if (message.startsWith ("btn_"))
            commands.add (message);
    }

    juce::StringArray commands;
};
