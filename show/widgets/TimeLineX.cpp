/*
 * Draws a time ruler with numbered markers and a play cursor, scrolled and zoomed through a scale
 * that maps times to x in one wide image strip. Painting copies the view's slice from two cached
 * images that cover a window of that strip starting at cacheStart: an opaque ruler layer with
 * ticks, labels and markers, and a transparent cursor layer over it. Setters only mark a layer
 * stale (rulerStale, cursorStale, or imagesStale for both), and updateCachedImages redraws what is
 * needed at the next paint. Clicks move the cursor and report the kind of change, dragging
 * scrolls, the wheel zooms around the pointer, and three zones at the right of the bottom bar
 * toggle modes.
 */
#include "show/widgets/TimeLineX.h"

#include "show/core/TimeText.h"

#include <cmath>
#include <utility>

namespace
{
    namespace Colours
    {
        const juce::Colour tick        { 0xFFA0A0A0 };
        const juce::Colour tenSeconds  { 0xFFD3D3D3 };
        const juce::Colour secondsText { 0xFF797070 };
        const juce::Colour minuteLine  { 0xFFADD8E6 };
        const juce::Colour minuteText  { 0xFFFFFF00 };
        const juce::Colour endMinute   { 0xFFFFFFE0 };
        const juce::Colour marker      { 0xFFFF4500 };
        const juce::Colour cursor      { 0xFFFFFF00 };
        const juce::Colour hover       { 0xF0FFFFFF };
        const juce::Colour bottomText  { 0xFFD3D3D3 };
    }

    constexpr float markerLineBottom = 35.0f;

    // Bar marks reuse the minute colours and beat marks the second colours, so both ruler modes
    // share one palette; the return after the switch covers a value outside the enumerators.
    juce::Colour colourOf (RulerMark::Kind kind)
    {
        using Kind = RulerMark::Kind;

        switch (kind)
        {
            case Kind::secondTick:     return Colours::tick;
            case Kind::tenSecondLabel: return Colours::tenSeconds;
            case Kind::secondsLabel:   return Colours::secondsText;
            case Kind::minuteLine:     return Colours::minuteLine;
            case Kind::minuteLabel:    return Colours::minuteText;
            case Kind::endMinuteLabel: return Colours::endMinute;
            case Kind::barLine:        return Colours::minuteLine;
            case Kind::barLabel:       return Colours::minuteText;
            case Kind::barTick:        return Colours::minuteLine;
            case Kind::beatTick:       return Colours::tick;
            case Kind::beatLabel:      return Colours::secondsText;
        }

        return Colours::tick;
    }

    // Lines are whole pixel columns so they stay crisp: a 1-pixel line at x fills the column that
    // holds x, a 2-pixel line the two columns that meet nearest to x.
    void fillLine (juce::Graphics& g, double x, float bottom, float thickness)
    {
        // Every line starts at y 0 and fills whole rows down to bottom rounded up, e.g. bottom
        // 35.2 fills 36 rows. For x 10.4, a 2-pixel line fills columns 9 and 10 and a 1-pixel line
        // fills column 10.
        const auto height = (int) std::ceil (bottom);

        if (thickness >= 2.0f)
            g.fillRect ((int) std::lround (x) - 1, 0, 2, height);
        else
            g.fillRect ((int) std::floor (x), 0, 1, height);
    }
}

TimeLineX::TimeLineX()
{
    setOpaque (true);

    // A marker number is drawn as multi-line text wrapped at the width of "1", that is one digit
    // per line, each centred in that width. The digits are laid out once here, so that a long
    // show's thousands of numbers cost no text layout each time the ruler is drawn.
    markerDigitWidth = font.getStringWidth ("1");

    // One glyph arrangement per decimal digit, indexed by the digit's value, so drawMarkers only
    // translates ready glyphs.
    for (int d = 0; d < 10; ++d)
        markerDigits[(size_t) d].addJustifiedText (font, juce::String (d), 0.0f, 0.0f, (float) markerDigitWidth,
                                                   juce::Justification::centred, 0.0f);
}

TimeLineX::~TimeLineX() = default;

//==============================================================================
void TimeLineX::setTotalLengthAndTempo (float lengthSeconds, float beatsPerMinute)
{
    JUCE_ASSERT_MESSAGE_THREAD

    scale.setLengthAndTempo (getWidth(), lengthSeconds, beatsPerMinute, font.getHeight(),
                             [this] (const juce::String& text) { return font.getStringWidthFloat (text); });
    // rebuildImage refits the scale to the width, restores the scroll, recomputes the cursor x and
    // marks both layers for redrawing.
    rebuildImage();
}

void TimeLineX::addMarker (float seconds)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (markers.add (seconds))
    {
        // The ruler layer is redrawn only when the marker set reports a change; the cursor layer
        // is untouched.
        rulerStale = true;
        repaint();
    }
}

void TimeLineX::removeMarker (int index, bool clearAll)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (clearAll)
        markers.clear();
    else if (! markers.remove (index))
        return;

    // clearAll ignores index; a removal that fails leaves everything as it was and repaints
    // nothing.
    rulerStale = true;
    repaint();
}

void TimeLineX::setCursorPosition (float seconds)
{
    JUCE_ASSERT_MESSAGE_THREAD

    cursorTime = seconds;
    // cursorX is in image coordinates like scrollX, so it can be compared with the scroll and is
    // drawn at cursorX - cacheStart.
    cursorX = scale.imageXAtTime (seconds);

    // Following is suspended while the user drags, so playback cannot pull the view from under the
    // pointer. A new scroll drops any pending wheel step so a later rebuild does not shift the
    // view again.
    if (followCursor && ! dragging && scale.isReady())
    {
        if (auto scroll = scale.followScroll (scrollX, cursorX))
        {
            scrollX = *scroll;
            wheelDelta = 0.0f;
        }
    }

    cursorStale = true;
    repaint();
}

float TimeLineX::getCursorPosition() const
{
    return cursorTime;
}

void TimeLineX::rebuildImage()
{
    JUCE_ASSERT_MESSAGE_THREAD

    scale.update (getWidth());

    // Keep the time under the last wheel step's anchor where it was.
    const auto ratio = (wheelDelta != 0.0f && zoomBeforeWheel > 0.0f) ? (double) scale.zoom / zoomBeforeWheel : 1.0;
    // ratio is the last wheel step's zoom change, e.g. zoom 2 to 3 gives 1.5; without a pending
    // step 1 is passed. wheelDelta is cleared so one step is applied once.
    scrollX = scale.scrollKeepingAnchor (scrollX, zoomAnchorX, ratio);
    wheelDelta = 0.0f;

    // The cursor's x depends on the zoom, so it is recomputed from the stored time.
    cursorX = scale.imageXAtTime (cursorTime);
    imagesStale = true;
    updateHover();
    repaint();
}

std::optional<float> TimeLineX::takeCursorClick()
{
    // The last click's time is handed out at most once: it is replaced by nullopt as it is read.
    return std::exchange (pendingCursorClick, std::nullopt);
}

juce::String TimeLineX::getBottomBarText() const
{
    return "Cursor: " + formatTime (cursorTime, true) + " / " + formatTime (scale.totalLength, true);
}

size_t TimeLineX::getCachedImageBytes() const
{
    size_t bytes = 0;

    // Counts each image's row stride times its height, so row padding of the format is included.
    for (auto* image : { &rulerImage, &cursorImage })
    {
        const juce::Image::BitmapData data (*image, juce::Image::BitmapData::readOnly);
        bytes += (size_t) data.lineStride * (size_t) data.height;
    }

    return bytes;
}

//==============================================================================
bool TimeLineX::isInBottomBar (float y) const
{
    // The bottom bar is the lowest font height of the component; e.g. height 60 and font 14 put y
    // 46 and below in it.
    return y >= (float) getHeight() - font.getHeight();
}

TimeLineX::Snap TimeLineX::snapViewX (float viewX) const
{
    if (! scale.isReady())
        return { viewX, 0.0 };

    auto snapped = viewX;

    // With snapping on, the x becomes a time, is snapped by the scale for the current mode and
    // turned back into view x; the returned time is that of the snapped x.
    if (snapToRuler)
    {
        const auto t = scale.timeAtImageX (scrollX + (double) viewX);
        snapped = (float) (scale.snappedImageX (t, measuresMode) - scrollX);
    }

    return { snapped, scale.timeAtImageX (scrollX + (double) snapped) };
}

void TimeLineX::updateHover()
{
    // hoverX below 0 means the pointer is outside the component or over the bottom bar; no label
    // then.
    if (hoverX < 0.0f || ! scale.isReady())
    {
        hoverText = {};
        return;
    }

    const auto snap = snapViewX (hoverX);
    snappedHoverX = snap.viewX;
    snappedHoverTime = snap.time;

    // In measures mode the label shows bar and beat under the unsnapped pointer, in time mode the
    // snapped time; the hover line uses the snapped x in both.
    if (measuresMode)
        hoverText = scale.barAndBeatText (scale.timeAtImageX (scrollX + (double) hoverX));
    else
        hoverText = formatTime ((float) snappedHoverTime, true);
}

void TimeLineX::report (ChangeKind kind)
{
    // Listeners learn which kind of change happened from lastChange, so it is set before the
    // message goes out.
    lastChange = kind;
    sendChangeMessage();
}

//==============================================================================
void TimeLineX::mouseMove (const juce::MouseEvent& event)
{
    hoverX = isInBottomBar (event.position.y) ? -1.0f : event.position.x;
    updateHover();
    repaint();
}

void TimeLineX::mouseExit (const juce::MouseEvent&)
{
    hoverX = -1.0f;
    updateHover();
    repaint();
}

void TimeLineX::mouseDown (const juce::MouseEvent& event)
{
    // pressX is the image x under the press, so a drag keeps that image point under the pointer.
    pressX = scrollX + event.x;
    pressY = event.y;
    dragging = false;
}

void TimeLineX::mouseDrag (const juce::MouseEvent& event)
{
    // Dragging scrolls only when the image is wider than the view. Moves of up to 5 pixels still
    // count as a click; past that the drag lasts until release.
    if (scale.imageWidth <= getWidth())
        return;

    if (! dragging && event.getDistanceFromDragStart() <= 5)
        return;

    dragging = true;
    // The pointer x is limited to the view; e.g. scroll 1000 and a press at 200 give pressX 1200,
    // and dragging to 150 scrolls to 1050 before clamping.
    scrollX = scale.clampScroll (pressX - juce::jlimit (0, getWidth(), event.x));
    wheelDelta = 0.0f;
    hoverX = event.position.x;
    updateHover();
    repaint();
}

void TimeLineX::mouseUp (const juce::MouseEvent& event)
{
    const auto wasDragging = dragging;
    dragging = false;

    // A release that ends a drag is no click.
    if (wasDragging)
        return;

    if (isInBottomBar (event.position.y))
    {
        switchZoneClicked (event.position.x);
        return;
    }

    if (! scale.isReady())
        return;

    // The time comes from where the button went up, so a click without a move first (a touch)
    // lands where it was made.
    double time;

    // With snapping, the hover moves to the release point, so the click takes the same snapped
    // time the hover line shows.
    if (snapToRuler)
    {
        hoverX = event.position.x;
        updateHover();
        time = snappedHoverTime;
    }
    else
    {
        time = scale.timeAtImageX (scrollX + (double) event.position.x);
    }

    cursorTime = (float) time;
    // The time is kept for takeCursorClick and reported; no follow scroll happens here.
    pendingCursorClick = cursorTime;
    cursorX = scale.imageXAtTime (time);
    cursorStale = true;
    repaint();
    report (cursorClicked);
}

void TimeLineX::switchZoneClicked (float x)
{
    const auto w = (float) getWidth();

    // The zones are the last 300 pixels, 100 each: ruler mode, snapping, following. With width
    // 1000, x 750 toggles snapping; x exactly 700, 800 or 900 hits no zone.
    if (x > w - 300.0f && x < w - 200.0f)
    {
        measuresMode = ! measuresMode;
        // A mode switch changes every mark, so the whole strip is rebuilt.
        rebuildImage();
        report (rulerModeSwitched);
    }
    else if (x > w - 200.0f && x < w - 100.0f)
    {
        snapToRuler = ! snapToRuler;
        updateHover();
        repaint();
        report (snappingSwitched);
    }
    else if (x > w - 100.0f)
    {
        followCursor = ! followCursor;

        // In either direction of the toggle, a cursor left of the view sends the view back to the
        // start.
        if (cursorX < scrollX)
        {
            scrollX = 0;
            wheelDelta = 0.0f;
        }

        repaint();
        report (followingSwitched);
    }
}

void TimeLineX::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // A sideways wheel movement is no zoom step.
    if (wheel.deltaY == 0.0f || ! scale.isReady())
        return;

    zoomAnchorX = snapToRuler ? snapViewX (event.position.x).viewX : event.position.x;

    // Only the sign of the vertical delta counts: one zoom step per event, whatever its size. When
    // the scale offers no further step nothing is rebuilt.
    const auto newZoom = scale.zoomAfterWheelStep (wheel.deltaY > 0.0f);

    if (! newZoom.has_value())
        return;

    // The old zoom and the delta are kept so rebuildImage can scale the scroll around zoomAnchorX.
    zoomBeforeWheel = scale.zoom;
    scale.setZoom (*newZoom);
    wheelDelta = wheel.deltaY;
    rebuildImage();
}

void TimeLineX::resized()
{
    // With a length under one second a resize leaves the scale and images as they are.
    if (scale.totalLength >= 1.0f)
    {
        scale.centreX = (float) getWidth() / 2.0f;
        rebuildImage();
    }
}

//==============================================================================
void TimeLineX::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto fontH = font.getHeight();

    if (! scale.isReady())
    {
        g.fillAll (backgroundColour);
        return;
    }

    // The caches are brought up to date first; then the slice at scrollX - cacheStart is copied
    // from each, the cursor layer blended over the opaque ruler.
    updateCachedImages();

    const auto sourceX = scrollX - cacheStart;
    g.drawImage (rulerImage, 0, 0, w, h, sourceX, 0, w, h);
    g.drawImage (cursorImage, 0, 0, w, h, sourceX, 0, w, h);

    g.setFont (font);
    g.setColour (Colours::bottomText);
    const auto text = getBottomBarText();
    // The bottom text gets its measured width rounded up plus 10 pixels, starting 2 pixels in.
    const auto textWidth = std::ceil (font.getStringWidthFloat (text)) + 10.0f;
    g.drawText (text, juce::Rectangle<float> (2.0f, (float) h - fontH, textWidth, fontH),
                juce::Justification::topLeft, true);

    if (hoverX >= 0.0f)
    {
        // Recomputed here because scroll or zoom may have changed since the last mouse event.
        updateHover();

        g.setColour (Colours::hover);
        fillLine (g, snappedHoverX, (float) h, 2.0f);

        const auto labelWidth = font.getStringWidthFloat (hoverText);
        auto box = juce::Rectangle<float> (snappedHoverX, (float) h - fontH, labelWidth, fontH);

        // A label that would run past the right edge is drawn left of the hover line instead.
        if (box.getRight() > (float) w)
            box.translate (-labelWidth, 0.0f);

        g.fillRect (box);
        g.setColour (juce::Colours::black);
        g.drawText (hoverText, box, juce::Justification::topLeft, true);
    }
}

void TimeLineX::updateCachedImages()
{
    const auto w = std::max (1, getWidth());
    const auto h = std::max (1, getHeight());
    const auto strip = scale.getStripWidth();
    // The cache spans at least the view, at most maxCachedImageWidth or the strip. E.g. strip
    // 100000, view 800, max 4000: the cache is 4000 wide and, when the view leaves it, restarts at
    // scrollX - 1600 limited to 0..96000, centring the view.
    const auto cacheWidth = std::min (strip, std::max (maxCachedImageWidth, w));

    auto start = cacheStart;

    // A cache holding the whole strip stays at 0; otherwise it moves only when the view leaves it
    // or the strip shrank under its end.
    if (cacheWidth >= strip)
        start = 0;
    else if (scrollX < cacheStart || scrollX + w > cacheStart + cacheWidth || cacheStart + cacheWidth > strip)
        start = juce::jlimit (0, strip - cacheWidth, scrollX - (cacheWidth - w) / 2);

    // A new size reallocates both images; the cursor layer is ARGB and starts cleared so it is
    // transparent.
    if (rulerImage.getWidth() != cacheWidth || rulerImage.getHeight() != h)
    {
        // Release the old pair first, so two full-size pairs never live at once.
        rulerImage = {};
        cursorImage = {};
        rulerImage = juce::Image (juce::Image::RGB, cacheWidth, h, false);
        cursorImage = juce::Image (juce::Image::ARGB, cacheWidth, h, true);
        imagesStale = true;
    }

    if (start != cacheStart)
    {
        cacheStart = start;
        imagesStale = true;
    }

    // New or moved images get a fully cleared cursor layer and both layers redrawn; otherwise only
    // the stale layer is redrawn.
    if (imagesStale)
    {
        cursorImage.clear (cursorImage.getBounds());
        drawnCursorColumn.reset();
        rulerStale = cursorStale = true;
        imagesStale = false;
    }

    if (rulerStale)
        drawRuler();

    if (cursorStale)
        drawCursor();
}

void TimeLineX::drawRuler()
{
    rulerStale = false;

    juce::Graphics g (rulerImage);
    g.fillAll (backgroundColour);
    g.setFont (font);

    const auto x0 = (double) cacheStart;
    const auto x1 = x0 + rulerImage.getWidth();
    const auto fontH = font.getHeight();

    // The scale gives the marks for the cached range x0..x1 in the current mode.
    for (auto& mark : measuresMode ? scale.barRulerMarks (x0, x1) : scale.timeRulerMarks (x0, x1))
    {
        g.setColour (colourOf (mark.kind));

        // Positions are taken relative to the cached window in double precision: on a long show
        // at full zoom, image x runs into the millions, beyond a float's whole pixels.
        const auto x = mark.x - x0;

        if (mark.isLine())
            fillLine (g, x, mark.y, mark.width);
        else
            g.drawText (mark.text, juce::Rectangle<float> ((float) x, mark.y, mark.width, fontH),
                        juce::Justification::topLeft, false);
    }

    drawMarkers (g);
}

void TimeLineX::drawMarkers (juce::Graphics& g)
{
    const auto x0 = (double) cacheStart;
    const auto width = (double) rulerImage.getWidth();
    const auto fontH = font.getHeight();

    g.setColour (Colours::marker);

    for (int k = 0; k < markers.size(); ++k)
    {
        const auto time = markers.getTime (k);

        // A marker at the very start is not drawn; its number stays taken.
        if (time <= 0.0f)
            continue;

        const auto x = scale.imageXAtTime (time) - x0;

        // A marker up to two digit widths left of the cache or 2 pixels right of it is still
        // drawn, so lines and digits straddling an edge are not cut off.
        if (x < -2.0 * markerDigitWidth || x > width + 2.0)
            continue;

        fillLine (g, x, markerLineBottom, 2.0f);

        // Digits stand one under another from 3 pixels left of the line; e.g. number 12 draws 1
        // one font height below markerLineBottom and 2 a font height lower.
        const auto startX = (float) std::floor (x - 3.0);
        auto baseline = (float) (int) (markerLineBottom + fontH);

        for (auto c : juce::String (markers.getNumber (k)))
        {
            if (c >= '0' && c <= '9')
                markerDigits[(size_t) (c - '0')].draw (g, juce::AffineTransform::translation (startX, baseline));

            baseline += fontH;
        }
    }
}

void TimeLineX::drawCursor()
{
    cursorStale = false;

    const auto h = cursorImage.getHeight();

    // Clearing 4 columns around the last drawn column removes the old 2-pixel line, which fills
    // the column and the one left of it; the visible slice is cleared as well.
    if (drawnCursorColumn.has_value())
        cursorImage.clear (juce::Rectangle<int> (*drawnCursorColumn - 2, 0, 4, h).getIntersection (cursorImage.getBounds()));

    cursorImage.clear (juce::Rectangle<int> (scrollX - cacheStart, 0, getWidth(), h).getIntersection (cursorImage.getBounds()));
    drawnCursorColumn.reset();

    const auto column = (int) std::lround (cursorX - cacheStart);

    // A cursor more than a pixel outside the cache is not drawn and no column is remembered.
    if (column < -1 || column > cursorImage.getWidth() + 1)
        return;

    juce::Graphics g (cursorImage);
    g.setColour (Colours::cursor);
    // The cursor line stops above the bottom bar.
    fillLine (g, cursorX - cacheStart, (float) h - font.getHeight(), 2.0f);
    drawnCursorColumn = column;
}
