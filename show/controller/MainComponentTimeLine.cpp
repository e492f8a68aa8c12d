#include "show/controller/MainComponent.h"

#include "show/widgets/TimeLineX.h"

// The time line: the show at a glance, rebuilt with every reload of the list, its cursor moved
// by every refresh, and a click on its ruler turned into a jump.

void MainComponent::createTimeLine()
{
    timeLine = std::make_unique<TimeLineX>();
    timeLine->addChangeListener (this);
    timeLine->setBounds (0, 100, 1440, 100);
    timeLine->setTotalLengthAndTempo (120.0f, 120.0f);
    timeLine->measuresMode = false;
    timeLine->rebuildImage();
    timeLine->setVisible (true);

    if (mainTab != nullptr)
        mainTab->addAndMakeVisible (*timeLine);
}

void MainComponent::rebuildTimeLine()
{
    if (timeLine == nullptr)
        return;

    // A choice of measures made on the time line does not survive a reload.
    timeLine->measuresMode = false;
    timeLine->rebuildImage();
    timeLine->removeMarker (0, true);

    juce::int64 start = 0;

    for (auto& e : events)
    {
        timeLine->addMarker ((float) start);
        start += std::max (0, e.DurationSeconds);
    }

    timeLine->setTotalLengthAndTempo (totalSeconds < 1 ? 120.0f : (float) totalSeconds, 120.0f);
}

void MainComponent::moveTimeLineCursor()
{
    if (timeLine != nullptr)
        timeLine->setCursorPosition ((float) elapsedSeconds);
}

void MainComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (timeLine == nullptr || source != timeLine.get())
        return;

    if (const auto clicked = timeLine->takeCursorClick(); clicked.has_value() && ! events.empty())
        jumpToTime ((juce::int32) std::lround (*clicked));
}
