#include "show/MainComponent.h"

// Operations whose behaviour arrives with later work: MIDI Machine Control and Time Code, the
// settings window, the Big Display, the about overlay, the cloud panel and the update check.
// Each does nothing visible until then.

void MainComponent::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) {}
void MainComponent::sendMmcCommand (int) {}
void MainComponent::sendMtcFullFrame() {}

void MainComponent::showGlobalSettings() {}

// The cloud panel does not exist yet, and without it both cloud commands do nothing; the
// upload's name and content are prepared by CloudUploadText.
void MainComponent::downloadFromCloudCommand() {}
void MainComponent::uploadToCloudCommand() {}
void MainComponent::startUpdateCheck() {}
