#pragma once

#include "show/controller/MainComponent.h"
#include "show/controller/PictureLoader.h"
#include "show/media/VideoPlayerComponent.h"
#include "ui/windows/OrvDocumentWindow.h"

class MainComponentProbe;

/** The video output window: an always-on-top window that shows the current event's video or
    still image for a projector or stage screen, and can fill a display.

    Hidden until media is loaded into it. Full screen by double-click, by its pop-up menu (right
    click: "Toggle Full Screen", "Close") and by the maximise button; Escape and the close button
    hide it and send the action message "grabKeyboardFocus" to its listeners.

    Message thread only.
*/
class MainComponent::OrvVideoWindow : public OrvDocumentWindow,
                                      public juce::KeyListener,
                                      public juce::ActionBroadcaster
{
public:
    /** Builds the window hidden, centred at 640 x 360, then moves it to the saved place (the
        text written by getWindowStateText) when that lies on a display, full screen when the
        text begins with "fs ". Nothing of it is mapped until it is first shown.
    */
    OrvVideoWindow (const juce::String& title, juce::Colour backgroundColour, const juce::String& savedState);
    ~OrvVideoWindow() override;

    /** Plays a video file: the same open file resumes or keeps playing, unless it has played to
        its end, where it stays on its last frame; another file replaces the open video (opened on
        the media worker: the picture shown so far stays until its first frame arrives). A file
        that cannot be opened leaves the background showing.
    */
    void playVideoFile (const juce::String& path);

    /** Pauses the open video, keeping its position. */
    void pauseVideo();

    /** Closes the video, hides video and image and forgets the image. */
    void closeMedia();

    /** True while a video is open and running. */
    bool isVideoPlaying() const;

    /** True while a video is open, playing or not. */
    bool isVideoOpen() const;

    /** True while a video is open and it is the file of this path. */
    bool isVideoFileOpen (const juce::String& path) const;

    /** True while the open video stands on its last frame after playing to its end. */
    bool hasVideoEnded() const;

    /** Moves the open video to a position in seconds without waiting for its frame (nothing when
        none is open). A position at its end ends it; one before the end takes an ended video
        back from there, paused.
    */
    void setVideoPlayPosition (double seconds);

    /** Plays the open video on from where it stands, unless it has ended. */
    void resumeVideo();

    /** Duration (with hundredths) and resolution of the open video, or "Video file not loaded"
        (also while the file is still being opened).
    */
    juce::String getVideoInfo() const;

    /** Shows the window and brings it to the front when it is not showing (hidden, or minimised
        by the operator), without taking the keyboard focus (not from another program either),
        above normal windows unless told otherwise (setStaysAbove).
    */
    void showWindowIfHidden();

    /** Whether the window stands above all normal windows (the default) or under them all,
        while the operator reads or answers in a window of ours (neither a click on it nor an
        activation brings it over one then). Applied at once when the window shows, and at each
        later showing; the framework's hit test follows it, so that a click the display gives to
        a window over it reaches that window.
    */
    void setStaysAbove (bool shouldStayAbove);

    /** Shows a still image, centred and in proportion; closes any video first. A file that cannot
        be decoded shows the background. The same image is not read again. A picture decoded
        before (and still in the image cache) shows at once; any other is read in the background,
        and what the window shows stays until it is ready. The picture shown is a copy made to fit
        the window, made again in the background when the window changes size.
    */
    void showImage (const juce::String& path);

    /** Switches full screen on or off; leaving returns to the bounds recorded on entering. */
    void toggleFullScreen();

    /** The pop-up menu's result: 1 toggles full screen, 2 hides the window, others nothing. */
    void popupMenuItemChosen (int result);

    /** The video's playback-started callback: shows the video. */
    void videoPlaybackStarted();

    /** The video's playback-stopped callback: hides the video when none is open or it stands
        exactly at its start; a video that has played to its end keeps its last frame on screen.
    */
    void videoPlaybackStopped();

    /** The state to save: "fs " and the bounds outside full screen while full screen, otherwise
        the current bounds ("x y width height").
    */
    juce::String getWindowStateText() const;

    //==============================================================================
    void mouseUp (const juce::MouseEvent& event) override;
    void broughtToFront() override;
    void closeButtonPressed() override;
    void maximiseButtonPressed() override;

    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

private:
    friend class ::MainComponentProbe;   // tests look at the video and the image through it

    class VideoBackgroundComponent;

    void setTitleBarHeightAndLayOut (int height);
    void showPicture (const juce::String& path, const juce::Image& picture);
    void refitPicture();
    void restoreSavedState (const juce::String& savedState);

    juce::Rectangle<int> normalBounds;
    std::unique_ptr<VideoBackgroundComponent> backgroundComponent;
    std::unique_ptr<VideoPlayerComponent> videoComponent;
    std::unique_ptr<juce::ImageComponent> imageComponent;
    std::unique_ptr<PictureLoader> pictureLoader;   // reports to showPicture; goes before the image
    juce::Rectangle<int> pictureArea;               // the area the picture shown or asked for is fitted to
    juce::LookAndFeel_V4 menuLookAndFeel;
    int normalTitleBarHeight = 0;
    bool staysAbove = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvVideoWindow)
};
