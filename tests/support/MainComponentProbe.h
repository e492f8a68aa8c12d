#pragma once

#include "show/MainComponent.h"
#include "show/OrvVideoWindow.h"

/** The tests' view into the controller and its video window (a friend of both): sets the cue
    list and reads state that has no public accessor. Message thread only.
*/
class MainComponentProbe
{
public:
    explicit MainComponentProbe (MainComponent& controllerToProbe) : controller (controllerToProbe) {}

    void setEvents (EventList newEvents)
    {
        const juce::ScopedLock sl (controller.eventsLock);
        controller.events = std::move (newEvents);
    }

    const juce::String& currentAudioPath() const        { return controller.currentAudioPath; }
    int mediaEventIndex() const                         { return controller.mediaEventIndex; }
    const juce::String& prompterText() const            { return controller.prompterText; }
    int prompterDuration() const                        { return controller.prompterDuration; }
    juce::AudioTransportSource& transport()             { return controller.transportSource; }
    MainComponent::OrvVideoWindow& videoWindow()        { return *controller.videoWindow; }

    static VideoPlayerComponent& videoComponentOf (MainComponent::OrvVideoWindow& window)  { return *window.videoComponent; }
    static juce::ImageComponent& imageComponentOf (MainComponent::OrvVideoWindow& window)  { return *window.imageComponent; }
    static juce::Rectangle<int> normalBoundsOf (const MainComponent::OrvVideoWindow& window) { return window.normalBounds; }

private:
    MainComponent& controller;
};
