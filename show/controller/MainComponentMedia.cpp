#include "show/controller/MainComponent.h"

#include "show/controller/OrvVideoWindow.h"
#include "show/core/MediaRules.h"
#include "show/core/ProjectTexts.h"
#include "show/core/SettingsKeys.h"
#include "show/core/SettingsStore.h"
#include "ui/dialogs/OrvDialogWindow.h"

// Media playback: each event's audio through the transport, its video or picture in the video
// output window.

bool MainComponent::mediaFileExists (const juce::String& path)
{
    return MediaRules::isRegularFile (path);
}

void MainComponent::loadEventMedia (int index)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! juce::isPositiveAndBelow (index, (int) events.size()))
        return;

    const auto path = events[(size_t) index].MediaFile;
    const auto prompter = events[(size_t) index].Prompter;
    const auto duration = events[(size_t) index].DurationSeconds;

    // A file that is missing or that no reader can read counts as missing: whatever played
    // before stops, so the previous event's media never runs on for this one.
    bool loaded = mediaFileExists (path);
    int loadedIndex = index;

    if (loaded)
    {
        switch (getMediaKind (path))
        {
            case mediaKindVideo:
                setAudioTransportState (0);
                unloadAudioFile();
                videoWindow->playVideoFile (path);
                videoWindow->showWindowIfHidden();
                break;

            case mediaKindImage:
                setAudioTransportState (0);
                unloadAudioFile();
                videoWindow->showImage (path);
                videoWindow->showWindowIfHidden();
                break;

            case mediaKindAudio:
                videoWindow->closeMedia();

                if (path != currentAudioPath)
                {
                    if (auto* reader = audioFormatManager.createReaderFor (juce::File (path)))
                    {
                        const auto fileRate = reader->sampleRate;
                        auto source = std::make_unique<juce::AudioFormatReaderSource> (reader, true);

                        // The transport lets go of the old source (under its own lock) before
                        // the old source is deleted.
                        transportSource.setSource (source.get(), 0, nullptr, fileRate);
                        transportSource.setPosition (0.0);
                        readerSource = std::move (source);
                        currentAudioPath = path;
                    }
                    else
                    {
                        loaded = false;
                        break;
                    }
                }

                setAudioTransportState (1);
                break;

            default:
                videoWindow->closeMedia();
                setAudioTransportState (0);
                loadedIndex = -1;
                break;
        }
    }

    if (loaded)
    {
        mediaEventIndex = loadedIndex;
        takeFocusForMedia();
    }
    else
    {
        videoWindow->closeMedia();
        setAudioTransportState (0);
        mediaEventIndex = -1;
    }

    if (prompter.isNotEmpty())
    {
        prompterText = prompter;
        prompterDuration = duration;
    }
    else
    {
        prompterText.clear();
    }
}

void MainComponent::showVideoInfo (int index)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! juce::isPositiveAndBelow (index, (int) events.size()) || dialogWindow == nullptr || videoWindow == nullptr)
        return;

    const auto path = events[(size_t) index].MediaFile;

    if (! mediaFileExists (path) || getMediaKind (path) != mediaKindVideo)
        return;

    // The window describes the video it has open; that is this event's only when its media was
    // loaded or previewed. Another event's video is not passed off as this one.
    const auto text = videoWindow->isVideoFileOpen (path) ? videoWindow->getVideoInfo()
                                                          : juce::String (ProjectTexts::videoFileNotLoaded);

    dialogWindow->showDialog (DialogKind::selfClosingMessage, ProjectTexts::videoInformationTitle, text, {});
}

void MainComponent::setAudioTransportState (int state)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto action = MediaRules::decideTransportAction (state, currentAudioPath.isNotEmpty(),
                                                           transportSource.isPlaying());
    if (action.stop)
        stopAudioTransport();

    if (action.unload)
        unloadAudioFile();

    if (action.start)
        transportSource.start();
}

void MainComponent::stopAudioTransport()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (auto* device = deviceManager.getCurrentAudioDevice(); device != nullptr && device->isPlaying())
    {
        transportSource.stop();
        return;
    }

    if (! transportSource.isPlaying() || readerSource == nullptr)
        return;

    const auto position = transportSource.getCurrentPosition();
    const auto* reader = readerSource->getAudioFormatReader();

    transportSource.setSource (nullptr);
    transportSource.setSource (readerSource.get(), 0, nullptr, reader != nullptr ? reader->sampleRate : 0.0);
    transportSource.setPosition (position);
}

void MainComponent::unloadAudioFile()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (currentAudioPath.isEmpty())
        return;

    currentAudioPath.clear();

    // The source stays with the transport (stopped) until the next audio file replaces it.
    if (readerSource != nullptr)
        readerSource->releaseResources();
}

void MainComponent::pauseVideoIfPlaying()
{
    if (videoWindow != nullptr && videoWindow->isVideoPlaying())
        videoWindow->pauseVideo();
}

void MainComponent::closeVideoMedia()
{
    if (videoWindow != nullptr)
        videoWindow->closeMedia();
}

void MainComponent::setVideoPosition (double seconds)
{
    if (videoWindow == nullptr)
        return;

    const bool hadEnded = videoWindow->hasVideoEnded();
    videoWindow->setVideoPlayPosition (seconds);

    // A jump back before the end of a video that had played to its end: it plays on from there
    // with the show.
    if (hadEnded && ! videoWindow->hasVideoEnded() && isTimerRunning())
        videoWindow->resumeVideo();
}

void MainComponent::restartEndedVideo (int row)
{
    if (videoWindow == nullptr || ! juce::isPositiveAndBelow (row, (int) events.size()))
        return;

    // An ended video waits on its last frame for its event to start again: this is that start.
    // Moved back to its beginning, the refresh that follows plays it when the show plays.
    if (videoWindow->hasVideoEnded() && videoWindow->isVideoFileOpen (events[(size_t) row].MediaFile))
        videoWindow->setVideoPlayPosition (0.0);
}

void MainComponent::applyVideoWindowBackground()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (videoWindow == nullptr)
        return;

    const auto setting = SettingsStore::toWholeNumber (getSetting (SettingsKeys::videoWindowBackground, "1"));

    if (auto colour = MediaRules::backgroundForSetting (setting))
        videoWindow->setBackgroundColour (*colour);
}

//==============================================================================
// Audio device thread. The transport guards its source with its own lock and is silent while
// it has none or is stopped, so the block goes to it whether or not a file was ever loaded:
// the message thread may be swapping readerSource at this very moment.

void MainComponent::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    transportSource.prepareToPlay (samplesPerBlockExpected, sampleRate);
}

void MainComponent::releaseResources()
{
}

void MainComponent::getNextAudioBlock (const juce::AudioSourceChannelInfo& bufferToFill)
{
    transportSource.getNextAudioBlock (bufferToFill);
}
