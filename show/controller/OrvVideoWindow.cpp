#include "show/controller/OrvVideoWindow.h"

#include "show/controller/StoredWindowState.h"
#include "show/core/ProjectTexts.h"
#include "show/core/Commands.h"
#include "show/core/MediaRules.h"
#include "show/core/VideoWindowState.h"
#include "show/core/WindowPlace.h"
#include "ui/platform/WindowStacking.h"

namespace
{
    constexpr int defaultWidth = 640;
    constexpr int defaultHeight = 360;

    enum MenuItem
    {
        toggleFullScreenItem = 1,
        closeItem = 2
    };
}

//==============================================================================
/** The window's content: paints nothing (the window's background colour shows) and gives the
    video and the image its whole area.
*/
class MainComponent::OrvVideoWindow::VideoBackgroundComponent : public juce::Component
{
public:
    explicit VideoBackgroundComponent (OrvVideoWindow& ownerWindow) : owner (ownerWindow) {}

    void resized() override
    {
        for (auto* media : { static_cast<juce::Component*> (owner.videoComponent.get()),
                             static_cast<juce::Component*> (owner.imageComponent.get()) })
            if (media != nullptr)
                media->setSize (getWidth(), getHeight());

        owner.refitPicture();
    }

private:
    OrvVideoWindow& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VideoBackgroundComponent)
};

//==============================================================================
MainComponent::OrvVideoWindow::OrvVideoWindow (const juce::String& title,
                                               juce::Colour backgroundColour,
                                               const juce::String& savedState)
    : OrvDocumentWindow (title, backgroundColour, juce::DocumentWindow::allButtons, true)
{
    // Shown without taking the input focus (showWindowIfHidden): on X11 an activation would
    // take it from the program the operator works in.
    setActivatedWhenShown (false);

    setAlwaysOnTop (true);
    addKeyListener (this);

    // Clicks on the video and the image reach mouseUp too.
    backgroundComponent = std::make_unique<VideoBackgroundComponent> (*this);
    backgroundComponent->addMouseListener (this, true);
    backgroundComponent->setSize (defaultWidth, defaultHeight);
    setContentNonOwned (backgroundComponent.get(), true);

    videoComponent = std::make_unique<VideoPlayerComponent>();
    videoComponent->onPlaybackStarted = [this] { videoPlaybackStarted(); };
    videoComponent->onPlaybackStopped = [this] { videoPlaybackStopped(); };
    backgroundComponent->addChildComponent (*videoComponent);

    imageComponent = std::make_unique<juce::ImageComponent>();
    imageComponent->setImagePlacement (juce::RectanglePlacement::centred);
    backgroundComponent->addChildComponent (*imageComponent);
    backgroundComponent->resized();

    pictureLoader = std::make_unique<PictureLoader> ([this] (const juce::String& path, const juce::Image& picture)
                                                     { showPicture (path, picture); });

    menuLookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xFF000000));

    normalTitleBarHeight = getTitleBarHeight();
    setResizable (true, true);
    centreWithSize (defaultWidth, defaultHeight);
    normalBounds = getBounds();

    restoreSavedState (savedState);
}

MainComponent::OrvVideoWindow::~OrvVideoWindow()
{
    // A pop-up menu still open would outlive its look and feel.
    juce::PopupMenu::dismissAllActiveMenus();

    videoComponent->onPlaybackStarted = nullptr;
    videoComponent->onPlaybackStopped = nullptr;
    videoComponent->closeVideo();

    backgroundComponent->removeMouseListener (this);
    clearContentComponent();
    removeKeyListener (this);
}

void MainComponent::OrvVideoWindow::restoreSavedState (const juce::String& savedState)
{
    if (savedState.isEmpty())
        return;

    const auto state = VideoWindowState::fromString (savedState);

    // Within the displays of this run: a damaged file's huge size is cut to the display.
    const auto bounds = WindowPlace::fitWithinDisplays (state.bounds, StoredWindowState::displayAreas());

    if (bounds.isEmpty())
        return;

    normalBounds = bounds;
    setBounds (bounds);

    // Full screen while still hidden: nothing of the window may reach the screen before media is
    // loaded into it.
    if (state.fullScreen)
    {
        setCentrePosition (bounds.getCentre());
        StoredWindowState::enterFullScreenWhileHidden (*this, bounds);
        setTitleBarHeightAndLayOut (0);
    }
}

//==============================================================================
void MainComponent::OrvVideoWindow::playVideoFile (const juce::String& path)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (isVideoFileOpen (path))
    {
        // Played to its end, it stays there on its last frame until its event starts again
        // (the controller then moves it back): the next tick must not start it over.
        if (videoComponent->hasEnded())
            return;

        if (! videoComponent->isPlaying() && videoComponent->getPlayPosition() > 0.0)
        {
            videoComponent->play();
            return;
        }
    }
    else
    {
        // Opens on the media worker: the picture shown so far stays until the new file's first
        // frame arrives.
        if (juce::File::isAbsolutePath (path))
            videoComponent->load (juce::File (path));
        else
            videoComponent->closeVideo();

        backgroundComponent->resized();
    }

    // A picture still being read would cover the video when it arrives.
    pictureLoader->cancel();
    imageComponent->setVisible (false);

    if (videoComponent->isVideoOpen())
        videoComponent->play();
}

void MainComponent::OrvVideoWindow::pauseVideo()
{
    if (videoComponent->isVideoOpen())
        videoComponent->stop();
}

void MainComponent::OrvVideoWindow::closeMedia()
{
    JUCE_ASSERT_MESSAGE_THREAD

    videoComponent->closeVideo();
    videoComponent->setVisible (false);
    pictureLoader->cancel();
    pictureArea = {};
    imageComponent->setVisible (false);
    imageComponent->setComponentID ({});
    imageComponent->setImage ({});
}

bool MainComponent::OrvVideoWindow::isVideoPlaying() const
{
    return videoComponent->isVideoOpen() && videoComponent->isPlaying();
}

bool MainComponent::OrvVideoWindow::isVideoOpen() const
{
    return videoComponent->isVideoOpen();
}

bool MainComponent::OrvVideoWindow::isVideoFileOpen (const juce::String& path) const
{
    // Compared as files: the open file's name is tidied ("//", "/./" and "/../" taken out), the
    // path from a project or CSV file may not be.
    return videoComponent->isVideoOpen() && juce::File::isAbsolutePath (path)
           && videoComponent->getCurrentVideoFile() == juce::File (path);
}

bool MainComponent::OrvVideoWindow::hasVideoEnded() const
{
    return videoComponent->hasEnded();
}

void MainComponent::OrvVideoWindow::setVideoPlayPosition (double seconds)
{
    if (videoComponent->isVideoOpen())
        videoComponent->setPlayPosition (seconds);
}

void MainComponent::OrvVideoWindow::resumeVideo()
{
    if (videoComponent->isVideoOpen() && ! videoComponent->hasEnded())
        videoComponent->play();
}

juce::String MainComponent::OrvVideoWindow::getVideoInfo() const
{
    // While the file still opens on the media worker its length and size are not known yet.
    if (! videoComponent->isVideoReady())
        return ProjectTexts::videoFileNotLoaded;

    return MediaRules::describeVideo (videoComponent->getVideoDuration(), videoComponent->getVideoNativeSize());
}

void MainComponent::OrvVideoWindow::showWindowIfHidden()
{
    // A minimised window is not showing either: it comes back the same way, without the focus.
    if (isShowing())
        return;

    // Stepped down, it comes up under the window the operator reads or answers in.
    WindowStacking::showWithoutFocus (*this, staysAbove ? WindowStacking::Place::aboveAll : WindowStacking::Place::back);
    WindowStacking::recordStacking (*this, staysAbove);
}

void MainComponent::OrvVideoWindow::setStaysAbove (bool shouldStayAbove)
{
    JUCE_ASSERT_MESSAGE_THREAD

    staysAbove = shouldStayAbove;

    // Stepped down, it lies under our other windows for the framework's hit test too: the
    // always-on-top window would otherwise take the clicks given to the window over it.
    WindowStacking::recordStacking (*this, staysAbove);

    if (! isVisible() || ! isOnDesktop())
        return;

    // Under the normal windows, not among them: a click on it, or an activation, must not bring
    // it over a dialog.
    WindowStacking::setLayer (*this, staysAbove ? WindowStacking::Layer::above : WindowStacking::Layer::below);

    if (staysAbove)
        WindowStacking::raise (*this);
}

void MainComponent::OrvVideoWindow::broughtToFront()
{
    // The framework puts a window it maps or activates on top of its list again.
    if (! staysAbove)
        WindowStacking::recordStacking (*this, false);
}

void MainComponent::OrvVideoWindow::showImage (const juce::String& path)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (videoComponent->isVideoOpen())
    {
        videoComponent->stop();
        videoComponent->closeVideo();
        videoComponent->setVisible (false);
    }

    if (path == imageComponent->getComponentID())
    {
        // A copy of this picture made to fit the window may still be on its way.
        if (pictureLoader->getLoadingPath() != path)
            pictureLoader->cancel();

        // Hidden, it was not fitted again when the window changed size (full screen for a video).
        imageComponent->setVisible (true);
        refitPicture();
        return;
    }

    // Decoding a large photograph takes longer than a tick may wait: one not decoded before is
    // read in the background, and what the window shows meanwhile stays. One decoded a moment ago
    // shows at once, until its copy fitted to the window replaces it.
    if (auto picture = PictureLoader::findDecoded (path))
        showPicture (path, *picture);

    pictureArea = backgroundComponent->getLocalBounds();
    pictureLoader->load (path, pictureArea);
}

void MainComponent::OrvVideoWindow::refitPicture()
{
    if (pictureLoader == nullptr || ! imageComponent->isVisible() || imageComponent->getComponentID().isEmpty()
        || backgroundComponent->getLocalBounds() == pictureArea)
        return;

    // The picture shown was fitted to the size before: a copy for the new size replaces it.
    pictureArea = backgroundComponent->getLocalBounds();
    pictureLoader->load (imageComponent->getComponentID(), pictureArea);
}

void MainComponent::OrvVideoWindow::showPicture (const juce::String& path, const juce::Image& picture)
{
    imageComponent->setComponentID (path);
    imageComponent->setImage (picture);
    imageComponent->setVisible (true);
}

//==============================================================================
void MainComponent::OrvVideoWindow::setTitleBarHeightAndLayOut (int height)
{
    setTitleBarHeight (height);
    resized();
    repaint();
}

void MainComponent::OrvVideoWindow::toggleFullScreen()
{
    if (isFullScreen())
    {
        setFullScreen (false);
        setBounds (normalBounds);
        setTitleBarHeightAndLayOut (normalTitleBarHeight);
    }
    else
    {
        setTitleBarHeightAndLayOut (0);
        normalBounds = getBounds();
        setFullScreen (true);
    }
}

void MainComponent::OrvVideoWindow::maximiseButtonPressed()
{
    normalBounds = getBounds();
    setFullScreen (! isFullScreen());
    setTitleBarHeightAndLayOut (isFullScreen() ? 0 : normalTitleBarHeight);
}

void MainComponent::OrvVideoWindow::popupMenuItemChosen (int result)
{
    if (result == toggleFullScreenItem)
        toggleFullScreen();
    else if (result == closeItem)
        setVisible (false);   // only hides: the video runs on unseen
}

void MainComponent::OrvVideoWindow::videoPlaybackStarted()
{
    videoComponent->setVisible (true);
}

void MainComponent::OrvVideoWindow::videoPlaybackStopped()
{
    if (! videoComponent->isVideoOpen() || videoComponent->getPlayPosition() == 0.0)
        videoComponent->setVisible (false);
}

juce::String MainComponent::OrvVideoWindow::getWindowStateText() const
{
    const bool fullScreen = isFullScreen();
    return VideoWindowState { fullScreen, fullScreen ? normalBounds : getBounds() }.toString();
}

//==============================================================================
void MainComponent::OrvVideoWindow::mouseUp (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
    {
        juce::PopupMenu menu;
        menu.setLookAndFeel (&menuLookAndFeel);
        menu.addItem (toggleFullScreenItem, "Toggle Full Screen");
        menu.addItem (closeItem, "Close");

        menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition(),
                            [safeThis = juce::Component::SafePointer<OrvVideoWindow> (this)] (int result)
                            {
                                if (safeThis != nullptr)
                                    safeThis->popupMenuItemChosen (result);
                            });
        return;
    }

    if (event.getNumberOfClicks() == 2)
        toggleFullScreen();
}

void MainComponent::OrvVideoWindow::closeButtonPressed()
{
    if (videoComponent->isVideoOpen())
        videoComponent->stop();

    OrvDocumentWindow::closeButtonPressed();   // hides it
    sendActionMessage (Commands::grabKeyboardFocus);
}

bool MainComponent::OrvVideoWindow::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto mods = key.getModifiers();

    if (key.getKeyCode() == juce::KeyPress::escapeKey
        && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
        closeButtonPressed();

    // Every key is taken here, so keys pressed in the video window never reach the show.
    return true;
}
