#include "show/MainComponent.h"

// Operations whose behaviour arrives with later work: MIDI Machine Control and Time Code, the
// settings window, the Big Display, the about overlay, the cloud panel and the update check.
// Each does nothing visible until then.

void MainComponent::showBigDisplay() {}
void MainComponent::showAbout() {}
