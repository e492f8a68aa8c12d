#include "show/MainComponent.h"

// Operations whose behaviour arrives with later work. Each does nothing visible until then.

void MainComponent::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) {}




// Shows videoWindow->getVideoInfo() in the dialog window (kind 1, "Video information") for a
// video event, or "Video file not loaded" when another file is open; the dialog is not here yet.
void MainComponent::showVideoInfo (int) {}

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
