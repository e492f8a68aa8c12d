#include "show/MainComponent.h"

// Operations whose behaviour arrives with later work. Each does nothing visible until then.

void MainComponent::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) {}




void MainComponent::sendMmcCommand (int) {}
void MainComponent::sendMtcFullFrame() {}

void MainComponent::showGlobalSettings() {}
void MainComponent::showBigDisplay() {}
void MainComponent::showAbout() {}


// The cue table, the time line and the layout's buttons.

// Cloud, update check and the maker's web site.
void MainComponent::downloadFromCloudCommand() {}
void MainComponent::uploadToCloudCommand() {}
void MainComponent::startUpdateCheck() {}
