#include "show/MainComponent.h"

// Operations whose behaviour arrives with later work. Each does nothing visible until then.

void MainComponent::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) {}



juce::String MainComponent::getProjectXmlText() { return {}; }
bool MainComponent::loadProjectXml (const juce::String&) { return false; }
void MainComponent::saveProject() {}
bool MainComponent::openCurrentProjectFile() { return false; }
void MainComponent::openProjectFile (const juce::File&) {}
void MainComponent::openProjectDialog() {}
void MainComponent::clearProject() {}
void MainComponent::updateProjectTitle() {}
void MainComponent::addToRecentFiles (const juce::String&) {}
void MainComponent::loadRecentFiles() {}
juce::String MainComponent::promoteRecentFile (int) { return {}; }
void MainComponent::exportCsv (const juce::File&) {}
bool MainComponent::importCsv (const juce::File&) { return false; }
void MainComponent::importCsvDialog() {}

void MainComponent::sendMmcCommand (int) {}
void MainComponent::sendMtcFullFrame() {}

void MainComponent::showGlobalSettings() {}
void MainComponent::showBigDisplay() {}
void MainComponent::showAbout() {}


// The cue table, the time line and the layout's buttons.

// Project, CSV, cloud, update check and the maker's web site.
void MainComponent::newProjectCommand() {}
void MainComponent::openProjectCommand() {}
void MainComponent::saveProjectCommand() {}
void MainComponent::saveProjectAsCommand() {}
void MainComponent::exportCsvCommand() {}
void MainComponent::importCsvCommand() {}
void MainComponent::downloadFromCloudCommand() {}
void MainComponent::uploadToCloudCommand() {}
void MainComponent::startUpdateCheck() {}
void MainComponent::openRecentFileItem (int) {}
