#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>

#include "show/core/TimeLineMarkers.h"
#include "show/core/TimeLineScale.h"

/** The time line: the whole show as a ruler in hours, minutes and seconds (or in bars and beats),
    a numbered marker at the start of every event, a yellow cursor at the show's elapsed time, a
    hover line with the time under the mouse, and a bottom bar reading "Cursor: " with the cursor
    time and the total length.

    The mouse wheel zooms around the mouse, a drag scrolls the zoomed strip, a plain click on the
    ruler moves the cursor and sends a change message (lastChange 0) that the owner turns into a
    jump of the show. Three unlabelled zones on the right of the bottom bar switch the ruler mode
    (lastChange 2), snapping to the ruler (3) and cursor following (4).

    Ruler and cursor are kept in two cached images; painting copies their visible part. The cache
    covers the whole zoomed strip while it is at most maxCachedImageWidth pixels wide, and beyond
    that a window of that width around the view, drawn again when the view leaves it, so memory
    never grows with the show's length times the zoom. Drawing is deferred to the next paint, so
    a run of marker changes costs one drawing.

    Message thread only. Change messages are the framework's (asynchronous, coalesced).
*/
class TimeLineX : public juce::Component,
                  public juce::ChangeBroadcaster
{
public:
    /** What the last change message reports (lastChange). */
    enum ChangeKind
    {
        cursorClicked = 0,
        rulerModeSwitched = 2,
        snappingSwitched = 3,
        followingSwitched = 4
    };

    /** The widest cached image, in pixels. */
    static constexpr int maxCachedImageWidth = 32768;

    TimeLineX();
    ~TimeLineX() override;

    //==============================================================================
    /** Sets the show's length (seconds) and tempo (beats per minute), resets the zoom to 1 and
        rebuilds the images. A length below 1 second is taken as 1, a tempo of 0 or less as 120.
    */
    void setTotalLengthAndTempo (float lengthSeconds, float beatsPerMinute);

    /** Adds the marker of the next event at its start time (see TimeLineMarkers: the n-th add
        after a clear is event n; an add at an existing time renumbers that marker) and redraws
        the ruler. Sends no change message.
    */
    void addMarker (float seconds);

    /** Removes the marker at the index (nothing for an index out of range), or every marker when
        clearAll is true, and redraws the ruler. Sends no change message.
    */
    void removeMarker (int index, bool clearAll);

    /** Moves the cursor (the show's elapsed seconds) and, while following is on and no drag is
        in progress, scrolls the zoomed strip to keep it in view. Sends no change message.
    */
    void setCursorPosition (float seconds);

    /** The cursor time in seconds. */
    float getCursorPosition() const;

    /** Recomputes the scale for the current width and zoom (keeping the last wheel step's anchor
        in place) and redraws both images in the mode measuresMode asks for.
    */
    void rebuildImage();

    /** The time a click on the ruler placed the cursor at, taken once (then nothing until the
        next click). The click is kept apart from the cursor: a clock tick that moves the cursor
        before the change message arrives, or another change reported meanwhile, does not lose it.
    */
    std::optional<float> takeCursorClick();

    /** What the last change message reports (a ChangeKind); -1 before the first. */
    int lastChange = -1;

    /** Ruler in bars and beats (true) or in time (false); call rebuildImage after setting it. */
    bool measuresMode = true;

    //==============================================================================
    // The state as the owner and tests see it.
    const TimeLineScale& getScale() const          { return scale; }
    const TimeLineMarkers& getMarkers() const      { return markers; }
    int getScrollX() const                         { return scrollX; }
    bool isFollowingCursor() const                 { return followCursor; }
    bool isSnappingToRuler() const                 { return snapToRuler; }

    /** The bottom bar's text: "Cursor: " + cursor time + " / " + length, with hundredths. */
    juce::String getBottomBarText() const;

    /** The hover label under the mouse (time, or "bar.beat" in bar mode); empty without hover. */
    juce::String getHoverText() const              { return hoverText; }

    /** The hover line's view x (-1 without hover). */
    float getSnappedHoverX() const                 { return snappedHoverX; }

    /** Bytes held by the two cached images. */
    size_t getCachedImageBytes() const;

    //==============================================================================
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    struct Snap
    {
        float viewX;
        double time;
    };

    bool isInBottomBar (float y) const;
    Snap snapViewX (float viewX) const;
    void updateHover();
    void report (ChangeKind kind);
    void switchZoneClicked (float x);

    void updateCachedImages();
    void drawRuler();
    void drawMarkers (juce::Graphics& g);
    void drawCursor();

    TimeLineScale scale;
    TimeLineMarkers markers;
    bool followCursor = true;
    bool snapToRuler = true;

    juce::Image rulerImage { juce::Image::RGB, 1, 1, true };
    juce::Image cursorImage { juce::Image::ARGB, 1, 1, true };
    int cacheStart = 0;                 // image x of the cached images' left edge
    bool imagesStale = true;            // both images must be drawn anew
    bool rulerStale = true;
    bool cursorStale = true;
    std::optional<int> drawnCursorColumn;   // cached-image column of the cursor line drawn last

    const juce::Colour backgroundColour { 0xFF303030 };
    juce::Font font { 14.0f };
    int markerDigitWidth = 0;
    std::array<juce::GlyphArrangement, 10> markerDigits;   // each digit laid out in markerDigitWidth

    int pressX = 0, pressY = 0;
    int scrollX = 0;
    bool dragging = false;
    float zoomAnchorX = 0.0f;
    float wheelDelta = 0.0f;
    float zoomBeforeWheel = 1.0f;

    float cursorTime = 0.0f;
    std::optional<float> pendingCursorClick;   // a click's time until the owner takes it
    double cursorX = 0.0;
    float hoverX = -1.0f;
    float snappedHoverX = -1.0f;
    double snappedHoverTime = 0.0;
    juce::String hoverText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimeLineX)
};
