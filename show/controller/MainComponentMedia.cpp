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

void MainComponent::useMediaFileSystem (MediaFileProbes::FileSystem fileSystem)
{
    mediaProbes = std::make_unique<MediaFileProbes> (std::move (fileSystem));
    mediaProbes->onAnswer = [this] (MediaFileProbes::Answer& answer) { mediaFileAnswered (answer); };
    pendingMediaLoad.reset();
    videoInfoPath.clear();
}

void MainComponent::loadEventMedia (int index)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! juce::isPositiveAndBelow (index, (int) events.size()))
        return;

    const auto path = events[(size_t) index].MediaFile;
    takePrompterOf (index);

    // Its media is loaded already: it goes on at once. The file is asked about again meanwhile;
    // gone by the time the answer comes, it unloads, as loading it then would.
    if (index == mediaEventIndex && path.isNotEmpty() && path == loadedMediaPath)
    {
        pendingMediaLoad.reset();
        playLoadedMedia (index, path);
        mediaProbes->check (path);
        return;
    }

    if (pendingMediaLoad.has_value() && pendingMediaLoad->index == index && pendingMediaLoad->path == path)
    {
        // Asked again at a later second (the next tick) with no answer yet: the file does not
        // answer. Whatever another event left playing stops now; this event's media starts if
        // the answer comes. (Within one refresh it is asked twice when the event changes.)
        if (elapsedSeconds != pendingMediaLoad->askedAt && ! std::exchange (pendingMediaLoad->overdue, true))
            closeAllMedia();

        return;
    }

    const PendingMediaLoad request { index, path, getMediaKind (path) == mediaKindAudio && path != currentAudioPath,
                                     elapsedSeconds };

    // Empty or relative: missing, without asking anyone.
    if (! juce::File::isAbsolutePath (path))
    {
        pendingMediaLoad.reset();
        startEventMedia (request, false, nullptr);
        return;
    }

    pendingMediaLoad = request;

    if (request.opensAudio)
        mediaProbes->openAudio (path);
    else
        mediaProbes->check (path);
}

void MainComponent::takePrompterOf (int index)
{
    // Taken whatever the answer about the file: a missing file keeps its event's prompter.
    const auto& event = events[(size_t) index];

    if (event.Prompter.isNotEmpty())
    {
        prompterText = event.Prompter;
        prompterDuration = event.DurationSeconds;
    }
    else
    {
        prompterText.clear();
    }
}

void MainComponent::mediaFileAnswered (MediaFileProbes::Answer& answer)
{
    JUCE_ASSERT_MESSAGE_THREAD

    showMediaFilePresence (answer.path, answer.isRegularFile);

    if (mediaSurvey != nullptr)
    {
        mediaSurvey->take (answer.path, answer.isRegularFile);
        continueMediaSurvey();
    }

    if (answer.path == videoInfoPath)
    {
        videoInfoPath.clear();

        if (answer.isRegularFile && dialogWindow != nullptr && videoWindow != nullptr)
        {
            // The window describes the video it has open; that is this event's only when its media
            // was loaded or previewed. Another event's video is not passed off as this one.
            const auto text = videoWindow->isVideoFileOpen (answer.path) ? videoWindow->getVideoInfo()
                                                                         : juce::String (ProjectTexts::videoFileNotLoaded);

            dialogWindow->showDialog (DialogKind::selfClosingMessage, ProjectTexts::videoInformationTitle, text, {});
        }
    }

    if (pendingMediaLoad.has_value())
    {
        // A load that waits for an opening takes only the opening's answer (it brings the source).
        if (pendingMediaLoad->path == answer.path && (answer.isOpening || ! pendingMediaLoad->opensAudio))
        {
            const auto request = *std::exchange (pendingMediaLoad, std::nullopt);
            startEventMedia (request, answer.isRegularFile, std::move (answer.audio));
        }

        return;
    }

    // The file of the media in play has gone.
    if (! answer.isRegularFile && mediaEventIndex >= 0 && answer.path == loadedMediaPath)
        closeAllMedia();
}

void MainComponent::startEventMedia (const PendingMediaLoad& request, bool fileExists,
                                     std::unique_ptr<ReadAheadAudioSource> audio)
{
    // The list changed while the answer was on its way: it is no longer that event's file.
    if (! juce::isPositiveAndBelow (request.index, (int) events.size())
        || events[(size_t) request.index].MediaFile != request.path)
        return;

    // A file that is missing, or that no reader can read, counts as missing: whatever played
    // before stops, so the previous event's media never runs on for this one.
    const bool needsAudio = getMediaKind (request.path) == mediaKindAudio && request.path != currentAudioPath;

    // Its audio was loaded when asked, and has been let go of meanwhile: it is opened anew.
    if (fileExists && needsAudio && ! request.opensAudio)
    {
        pendingMediaLoad = request;
        pendingMediaLoad->opensAudio = true;
        mediaProbes->openAudio (request.path);
        return;
    }

    if (! fileExists || (needsAudio && audio == nullptr))
    {
        closeAllMedia();
        return;
    }

    if (needsAudio)
        takeAudioSource (request.path, std::move (audio));

    playLoadedMedia (request.index, request.path);

    // Late (a slow disk, a catch-up past the event's start): it joins the clock where it stands.
    if (isTimerRunning() && request.index == currentEventIndex && secondsIntoCurrentEvent() > 0)
        positionMediaAtClock();
}

void MainComponent::playLoadedMedia (int index, const juce::String& path)
{
    auto loadedIndex = index;

    switch (getMediaKind (path))
    {
        case mediaKindVideo:
            changeAudioTransport (0);
            unloadAudioFile();
            videoWindow->playVideoFile (path);
            videoWindow->showWindowIfHidden();
            break;

        case mediaKindImage:
            changeAudioTransport (0);
            unloadAudioFile();
            videoWindow->showImage (path);
            videoWindow->showWindowIfHidden();
            break;

        case mediaKindAudio:
            videoWindow->closeMedia();
            changeAudioTransport (1);
            break;

        default:
            videoWindow->closeMedia();
            changeAudioTransport (0);
            loadedIndex = -1;
            break;
    }

    mediaEventIndex = loadedIndex;
    loadedMediaPath = loadedIndex >= 0 ? path : juce::String();
    takeFocusForMedia();
}

void MainComponent::takeAudioSource (const juce::String& path, std::unique_ptr<ReadAheadAudioSource> source)
{
    // The transport lets go of the old source (under its own lock) before the old source is
    // deleted; deleting it never waits for its reading thread. The source's rate is one that
    // recordings have (MediaFileProbes): the transport's resampling buffer, sized by the rate
    // against the device's, stays a few blocks long.
    transportSource.setSource (source.get(), 0, nullptr, source->getFileSampleRate());
    transportSource.setPosition (0.0);
    readerSource = std::move (source);
    currentAudioPath = path;
}

void MainComponent::closeAllMedia()
{
    videoWindow->closeMedia();
    changeAudioTransport (0);
    mediaEventIndex = -1;
    loadedMediaPath.clear();
}

void MainComponent::showVideoInfo (int index)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! juce::isPositiveAndBelow (index, (int) events.size()) || dialogWindow == nullptr || videoWindow == nullptr)
        return;

    const auto path = events[(size_t) index].MediaFile;

    if (getMediaKind (path) != mediaKindVideo || ! juce::File::isAbsolutePath (path))
        return;

    // Shown when the file is found to be there (mediaFileAnswered).
    videoInfoPath = path;
    mediaProbes->check (path);
}

void MainComponent::setAudioTransportState (int state)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // A stop or pause outranks a load still waiting for its file, which would start after it. A
    // start leaves the audio alone while one waits: the audio loaded is another event's.
    if (state != 1)
        pendingMediaLoad.reset();
    else if (pendingMediaLoad.has_value())
        return;

    changeAudioTransport (state);
}

void MainComponent::changeAudioTransport (int state)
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

    transportSource.setSource (nullptr);
    transportSource.setSource (readerSource.get(), 0, nullptr, readerSource->getFileSampleRate());
    transportSource.setPosition (position);
}

void MainComponent::unloadAudioFile()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (currentAudioPath.isEmpty())
        return;

    if (loadedMediaPath == currentAudioPath)
        loadedMediaPath.clear();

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
    if (videoWindow == nullptr)
        return;

    videoWindow->closeMedia();

    if (getMediaKind (loadedMediaPath) != mediaKindAudio)
        loadedMediaPath.clear();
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
// the message thread may be swapping readerSource at this very moment. The source reads no
// file here: it copies what its own thread has read ahead, or plays silence.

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
