#include "show/MainComponent.h"

// Operations whose behaviour arrives with later work. Each does nothing visible until then.

void MainComponent::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) {}
void MainComponent::timerCallback() {}
void MainComponent::changeListenerCallback (juce::ChangeBroadcaster*) {}
bool MainComponent::keyPressed (const juce::KeyPress&, juce::Component*) { return false; }
void MainComponent::actionListenerCallback (const juce::String&) {}
bool MainComponent::isInterestedInFileDrag (const juce::StringArray&) { return false; }
void MainComponent::filesDropped (const juce::StringArray&, int, int) {}

void MainComponent::handleCommand (const juce::String&) {}
void MainComponent::mainMenuItemSelected (int) {}

void MainComponent::refreshRunningState() {}
void MainComponent::jumpToTime (juce::int32) {}
void MainComponent::reloadList() {}
void MainComponent::eventRowSelected (int) {}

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

// Shows the video window's information text in the dialog window, which is not here yet.
void MainComponent::showVideoInfo (int) {}

void MainComponent::sendMmcCommand (int) {}
void MainComponent::sendMtcFullFrame() {}

void MainComponent::showGlobalSettings() {}
void MainComponent::showBigDisplay() {}
void MainComponent::showAbout() {}

void MainComponent::startWebServer() {}
void MainComponent::stopWebServer() {}
