#include "show/controller/MainComponent.h"

#include "show/core/Commands.h"
#include "show/core/RunningState.h"
#include "show/core/TimeText.h"
#include "ui/PluginUI.h"

// The show clock: one tick a second while the show plays, the refresh of the running state after
// every change of the clock, jumps, and the five transport commands.

void MainComponent::timerCallback()
{
    const auto now = showClock.now();
    const auto due = showClock.takeDueSeconds (now);

    // Re-armed against the schedule, so a late message never shifts the following ticks.
    startTimer (showClock.msUntilNextTick (now));

    if (due <= 0)
        return;

    elapsedSeconds = EventRecords::toClockSeconds ((juce::int64) elapsedSeconds + due);
    const auto eventBefore = currentEventIndex;

    {
        const juce::ScopedValueSetter<bool> tick (tickIsRefreshing, true);
        refreshRunningState();
    }

    // A catch-up after a stall may enter the next event past its start; its media, just loaded
    // from its beginning, joins the clock there.
    if (currentEventIndex != eventBefore && secondsIntoCurrentEvent() > 0)
        positionMediaAtClock();
}

void MainComponent::startShowClock()
{
    showClock.start (showClock.now());
    startTimer (1000);
}

void MainComponent::refreshRunningState()
{
    JUCE_ASSERT_MESSAGE_THREAD

    // A list emptied by deleting its last event must not leave that event on any display: it
    // counts nothing down and has no row, media or time code to follow.
    const auto isEmpty = events.empty();

    moveTimeLineCursor();

    if (runningTimeLabel != nullptr)
        runningTimeLabel->setText (formatTime ((float) elapsedSeconds), juce::dontSendNotification);

    const auto position = isEmpty ? RunningState::Position {} : RunningState::findPosition (events, elapsedSeconds);
    countdownSeconds = position.countdown;

    if (countdownLabel != nullptr)
        countdownLabel->setText (formatTime ((float) countdownSeconds), juce::dontSendNotification);

    if (isEmpty)
    {
        displayLines = RunningState::emptyShowLines();
        sendChangeMessage();
    }
    else if (currentEventIndex >= 0 && currentEventIndex < (int) events.size())
    {
        displayLines = RunningState::buildDisplayLines (events, currentEventIndex, countdownSeconds, elapsedSeconds);
        sendChangeMessage();
    }

    if (! isEmpty)
    {
        // Moving to another event goes through the table's selection, whose handler sets the clock
        // to that event's start and runs this refresh again, nested, before we go on.
        if (currentEventIndex != position.index)
            selectEventRow (position.index);

        if (isTimerRunning())
            loadEventMedia (position.index);
    }

    // A refresh's messages go out together: one send to each browser instead of one a message.
    sendToWebRemote (RunningState::buildRefreshMessages (currentEventIndex, displayLines, isTimerRunning(),
                                                         prompterDuration, prompterText,
                                                         secondsIntoCurrentEvent()));

    if (! isEmpty && mtcOutput != nullptr)
        sendMtcFullFrame();
}

juce::int32 MainComponent::secondsIntoCurrentEvent() const
{
    return RunningState::secondsIntoEvent (events, currentEventIndex, elapsedSeconds);
}

void MainComponent::jumpToTime (juce::int32 seconds)
{
    elapsedSeconds = std::max (0, seconds);
    refreshRunningState();

    if (events.empty() || currentEventIndex < 0 || currentEventIndex >= (int) events.size())
        return;

    positionMediaAtClock();
    sendToWebRemote ("JumpTime=" + juce::String (secondsIntoCurrentEvent()));
}

void MainComponent::positionMediaAtClock()
{
    // Only the current event's own media: another event's may still play while the current one's
    // file is asked about (its answer positions it when it comes).
    if (mediaEventIndex != currentEventIndex)
        return;

    const auto offset = (double) secondsIntoCurrentEvent();

    setVideoPosition (offset);

    if (currentAudioPath.isNotEmpty() && readerSource != nullptr && readerSource->getFileSampleRate() > 0.0)
        transportSource.setPosition (offset);
}

//==============================================================================
void MainComponent::playCommand()
{
    setTransportButtonStates (false, true, false);

    if (totalSeconds == 0)
        return;

    if (! isTimerRunning())
        startShowClock();

    refreshRunningState();
    setAudioTransportState (1);
    sendMmcCommand (2);
    sendToWebRemote ("Transport=start");
}

void MainComponent::pauseCommand()
{
    setTransportButtonStates (false, false, true);

    if (! isTimerRunning())
        return;

    stopTimer();
    pauseVideoIfPlaying();
    setAudioTransportState (2);
    sendMmcCommand (9);
    sendToWebRemote ("Transport=stop");
}

void MainComponent::stopCommand()
{
    setTransportButtonStates (true, false, false);

    if (isTimerRunning())
        stopTimer();

    closeVideoMedia();
    setAudioTransportState (0);
    elapsedSeconds = 0;
    refreshRunningState();
    sendMmcCommand (1);
    sendToWebRemote ("Prompt=0|");
}

void MainComponent::moveToNeighbour (int step)
{
    const int target = currentEventIndex + step;

    if (target >= (int) events.size() || target < 0)
        return;

    const bool wasRunning = isTimerRunning();

    if (wasRunning)
        stopTimer();

    selectEventRow (target);

    // The first tick after the move comes a full second later. The refresh inside the selection
    // ran with the clock stopped, so the new event's media and prompter follow now, from its
    // start, instead of a second late.
    if (wasRunning)
    {
        startShowClock();
        refreshRunningState();
    }
}

void MainComponent::setTransportButtonStates (bool stopOn, bool playOn, bool pauseOn)
{
    // Set without notification, so that a state never dispatches a command again.
    if (pluginUI == nullptr)
        return;

    pluginUI->setParameterValue (Commands::stop, stopOn ? 1.0 : 0.0);
    pluginUI->setParameterValue (Commands::play, playOn ? 1.0 : 0.0);
    pluginUI->setParameterValue (Commands::pause, pauseOn ? 1.0 : 0.0);
}
