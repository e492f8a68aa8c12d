#include "show/MainComponent.h"

// The cue table's side of the controller: the reload in which every change of the list ends, and
// the row selection through which the clock moves to another event.

void MainComponent::reloadList()
{
    JUCE_ASSERT_MESSAGE_THREAD

    {
        const juce::ScopedLock sl (eventsLock);
        EventRecords::renumber (events);
    }

    totalSeconds = EventRecords::toClockSeconds (EventRecords::totalDuration (events));
    rebuildTimeLine();
    resetEventTableRows();
    sendToWebRemote ("ReloadList");
    projectModified = true;
    updateProjectTitle();
}

void MainComponent::eventRowSelected (int row)
{
    currentEventIndex = row;
    elapsedSeconds = row < 0 ? 0 : EventRecords::toClockSeconds (EventRecords::startOfEvent (events, row));
    refreshRunningState();
}
