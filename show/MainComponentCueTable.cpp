#include "show/MainComponent.h"

#include "ui/PluginUI.h"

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

void MainComponent::installEventTable()
{
    for (auto* table : pluginUI->getWidgets().tables)
    {
        if (table->getComponentID() == "table_EventList")
        {
            eventTable = table;
            break;
        }
    }

    if (eventTable == nullptr)
        return;

    // The keys of the show also work while the table has the focus.
    eventTable->addKeyListener (this);
    eventTable->onSelectionChanged = [this] (int row) { eventRowSelected (row); };
    eventTable->onDeleteKey = [this] (int row) { eventTableDeleteKey (row); };
    eventTable->onRightClick = [] (int) {};
    eventTable->setNumRows ((int) events.size());
}

void MainComponent::eventTableDeleteKey (int)
{
    handleCommand ("btn_Delete");
}

void MainComponent::selectEventRow (int row)
{
    if (eventTable != nullptr)
        eventTable->selectRow (row);
}

juce::SparseSet<int> MainComponent::getSelectedEventRows() const
{
    return eventTable != nullptr ? eventTable->getTable().getSelectedRows() : juce::SparseSet<int>();
}

void MainComponent::resetEventTableRows()
{
    if (eventTable != nullptr)
        eventTable->setNumRows ((int) events.size());
}
