/*
 * Runs a drop-down list whose rows live in a viewport that is added to the box's parent, not to
 * the box. showPopup lays the rows out, picks whether to open below or above, and slides the
 * viewport open with the desktop's shared animator. A delayed finishOpening then sets listOpen and
 * starts listening to every mouse event in the parent, so a release outside the list closes it.
 * hidePopup slides it shut and a delayed finishClosing removes it. Picking a row, losing focus or
 * pressing Escape also closes it.
 */
#include "ui/widgets/OrvCustomComboBox.h"

#include "ui/fonts/FontFallback.h"

namespace
{
    // This is the one animator for the whole desktop, so isAnimating() with no argument is true
    // while any component anywhere is animating, not only this list.
    juce::ComponentAnimator& animator()
    {
        return juce::Desktop::getInstance().getAnimator();
    }

    // Row arithmetic in 64 bits: a huge item height or count in a layout must not wrap around.
    // The framework draws nothing beyond 0x3fffffff pixels (and asserts); a row larger than any
    // screen serves nobody, so rows and the list are kept well within both.
    constexpr int maximumRowSide = 8192;
    // Example: 100000 rows of 8192 pixels is 819200000, which toInt clamps to 268435456.
    constexpr juce::int64 maximumListSide = 1 << 28;

    // The 64-bit value is clamped to plus or minus maximumListSide before it is narrowed, so the
    // cast never cuts off high bits.
    int toInt (juce::int64 value)
    {
        return (int) juce::jlimit (-maximumListSide, maximumListSide, value);
    }
}

//==============================================================================
OrvCustomComboBox::ClickableLabel::ClickableLabel (const juce::String& itemText, int itemId)
    : juce::Label (itemText, itemText), id (itemId)
{
}

OrvCustomComboBox::ClickableLabel::~ClickableLabel() = default;

// Separators never get an onClick, so releasing on one picks nothing.
void OrvCustomComboBox::ClickableLabel::mouseUp (const juce::MouseEvent& e)
{
    // A drag scrolls the list; only a click picks.
    if (onClick != nullptr && ! e.mouseWasDraggedSinceMouseDown())
        onClick (id);
}

// A separator row draws no text, only a horizontal line across the middle.
void OrvCustomComboBox::ClickableLabel::paint (juce::Graphics& g)
{
    if (! separator)
    {
        juce::Label::paint (g);
        return;
    }

    const auto c = findColour (juce::Label::textColourId);
    // Each colour channel is scaled by a factor below one and truncated, so the line is darker
    // than the text; alpha is kept.
    const auto dim = [] (juce::uint8 v) { return (juce::uint8) (int) ((float) v * 0.71428573f); };
    g.setColour (juce::Colour (dim (c.getRed()), dim (c.getGreen()), dim (c.getBlue()), c.getAlpha()));

    // The height is halved in integers before conversion: a 25-pixel row puts the line at 12.
    const auto middle = (float) (getHeight() / 2);
    // The 2-pixel line stops 5 pixels short of the right edge.
    g.drawLine (0.0f, middle, (float) (getWidth() - 5), middle, 2.0f);
}

//==============================================================================
OrvCustomComboBox::ListContainerComponent::ListContainerComponent() = default;
OrvCustomComboBox::ListContainerComponent::~ListContainerComponent() = default;

void OrvCustomComboBox::ListContainerComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::ComboBox::backgroundColourId));

    // The default 0 and any negative position draw no dot; showPopup only sets a position when a
    // selection is shown.
    if (markerPosition >= 1)
    {
        g.setColour (findColour (juce::ComboBox::textColourId));
        // The 11-pixel dot sits at x 6, inside the 20-pixel margin that showPopup leaves left of
        // every row.
        g.fillEllipse (6.0f, (float) markerPosition, 11.0f, 11.0f);
    }
}

//==============================================================================
OrvCustomComboBox::ViewportWithOverlay::ViewportWithOverlay()
    : juce::Viewport (juce::String())
{
    // No scroll bars are shown; vertical scrolling stays possible without them, horizontal
    // scrolling does not.
    setScrollBarsShown (false, false, true, false);
    // Dragging with any input type scrolls the list, which is why rows pick only on a release
    // without a drag.
    setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
}

OrvCustomComboBox::ViewportWithOverlay::~ViewportWithOverlay() = default;

void OrvCustomComboBox::ViewportWithOverlay::paintOverChildren (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto outline = findColour (juce::ComboBox::outlineColourId);

    // An all-zero outline colour is skipped; any other is drawn as a 1-pixel frame.
    if (outline.getARGB() != 0)
    {
        g.setColour (outline);
        g.drawRect (getLocalBounds(), 1);
    }

    // The scroll arrows are left out while any desktop animation runs, such as the opening or
    // closing slide.
    if (animator().isAnimating())
        return;

    g.setColour (findColour (juce::ComboBox::textColourId).withAlpha ((juce::uint8) 128));
    const auto listHeight = getViewedComponent() != nullptr ? getViewedComponent()->getHeight() : 0;
    const auto y = getViewPositionY();

    // A down arrow shows while rows lie below the view: a 300-pixel list in a 100-pixel viewport
    // shows it up to y 199 and not at 200.
    if (y < listHeight - getHeight())
        g.drawArrow ({ w - 10.0f, h - 30.0f, w - 10.0f, h - 4.0f }, 2.0f, 10.0f, 10.0f);

    // An up arrow shows once the view has scrolled down by at least one pixel.
    if (y >= 1)
        g.drawArrow ({ w - 10.0f, 30.0f, w - 10.0f, 4.0f }, 2.0f, 10.0f, 10.0f);
}

//==============================================================================
OrvCustomComboBox::OrvCustomComboBox (int animationTimeMs, bool shouldDrawArrow, bool isMenuMode)
    : animationTime (animationTimeMs), drawArrow (shouldDrawArrow), menuMode (isMenuMode)
{
    // The box hears about focus moving anywhere on the desktop; the destructor removes the
    // listener.
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

// Teardown stops the focus listener, cancels any slide of the viewport, leaves the parent's mouse
// events and detaches the row container before taking the viewport out of the parent, since the
// parent may still hold it as a child. Pending delayed calls see the box gone through their
// SafePointer.
OrvCustomComboBox::~OrvCustomComboBox()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    animator().cancelAnimation (&viewport, false);
    stopListeningToParent();
    viewport.setViewedComponent (nullptr, false);

    if (auto* parent = viewport.getParentComponent())
        parent->removeChildComponent (&viewport);
}

void OrvCustomComboBox::addItem (const juce::String& itemText, int id, bool enabled, juce::Colour colour)
{
    // The box owns every row; showPopup later moves the rows into the list container.
    auto* item = items.add (std::make_unique<ClickableLabel> (itemText, id));
    item->setEnabled (enabled);

    if (itemText == "-")
    {
        item->separator = true;
    }
    else
    {
        // The lambda holds this, which holds the row, so the row never outlives the box it calls.
        item->onClick = [this] (int pickedId) { pick (pickedId); };
    }

    // A zero colour is resolved to the box's text colour now; later colour changes do not reach
    // the row.
    item->setColour (juce::Label::textColourId,
                     colour.getARGB() == 0 ? findColour (juce::ComboBox::textColourId) : colour);
}

// Every item is visited: each with the id is marked and the text comes from the last such one. An
// id no item has still becomes selectedId and clears every mark, so getSelectedItemIndex then
// returns -1.
void OrvCustomComboBox::setSelectedId (int id)
{
    selectedId = id;

    for (auto* item : items)
    {
        item->selected = item->id == id;

        if (item->selected)
            text = item->getText();
    }

    repaint();
}

int OrvCustomComboBox::getSelectedItemIndex() const
{
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->selected)
            return i;

    return -1;
}

void OrvCustomComboBox::setItemHeight (int height)
{
    // Zero or negative heights are ignored, so a stored 0 keeps meaning the box's own height in
    // showPopup.
    if (height > 0)
        itemHeight = height;
}

void OrvCustomComboBox::setItemWidth (int width)
{
    // Zero or negative widths are ignored, so a stored 0 keeps meaning the box's own width in
    // showPopup.
    if (width > 0)
        itemWidth = width;
}

void OrvCustomComboBox::setFont (const juce::Font& newFont)
{
    font = newFont;

    // Only rows whose font differs are touched. showPopup later gives the rows a font sized from
    // the row height, so this font mostly serves the box's own text.
    for (auto* item : items)
        if (item->getFont() != font)
            item->setFont (font);

    repaint();
}

//==============================================================================
void OrvCustomComboBox::showPopup()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* parent = getParentComponent();

    // The list is a child of the parent, so without a parent nothing opens.
    if (parent == nullptr)
        return;

    // With no item height set and a 30-pixel box, each row is 30 pixels; any height is capped at
    // 8192.
    const auto rowHeight = juce::jmin (itemHeight > 0 ? itemHeight : getHeight(), maximumRowSide);
    const auto listWidth = juce::jmin (itemWidth > 0 ? itemWidth : getWidth(), maximumRowSide);
    const auto selectedIndex = getSelectedItemIndex();

    // Each row sits at x 20, y index × row height, with 20 pixels taken off its width for the dot
    // margin.
    for (int i = 0; i < items.size(); ++i)
    {
        auto* item = items[i];
        item->setVisible (true);
        listContainer.addAndMakeVisible (item);
        item->setBounds (20, toInt ((juce::int64) i * rowHeight), juce::jmax (0, listWidth - 20), juce::jmax (0, rowHeight));

        // The row font is 10 points less than the row height: 20 for a 30-pixel row.
        const juce::Font rowFont ((float) (rowHeight - 10), juce::Font::plain);

        if (item->getFont() != rowFont)
            item->setFont (rowFont);
    }

    // The dot is centred on the selected row: index 2 with 30-pixel rows gives 90 - 15 - 5 = 70,
    // so the 11-pixel dot spans 70 to 81 in the row from 60 to 90. No matching item gives index
    // -1, a position of -20 and no dot.
    if (! menuMode && selectedId > 0)
        listContainer.markerPosition = toInt ((juce::int64) (selectedIndex + 1) * rowHeight - rowHeight / 2 - 5);

    const auto listHeight = toInt ((juce::int64) items.size() * rowHeight);
    listContainer.setSize (juce::jmax (0, listWidth), juce::jmax (0, listHeight));

    const auto y = getY();
    const auto parentHeight = parent->getHeight();
    // The list opens one row height under the box's top, and spaceBelow is what is left of the
    // parent under that point.
    const auto spaceBelow = toInt ((juce::int64) parentHeight - y - rowHeight);
    const auto belowTop = toInt ((juce::int64) y + rowHeight);

    juce::Rectangle<int> start, end;

    // The list opens below when more room lies below than above the box's top, when it fits below,
    // or when forced. With a 400-pixel parent, y 100 and 30-pixel rows, spaceBelow is 270 and
    // exceeds 100, so a 500-pixel list opens below, cut to 270.
    if (spaceBelow > y || listHeight < spaceBelow || forceOpenBelow)
    {
        openedAbove = false;
        start = { getX(), belowTop, getWidth(), 0 };
        end = { getX(), belowTop, juce::jmax (0, listWidth), juce::jmax (0, juce::jmin (listHeight, spaceBelow)) };
    }
    else
    {
        openedAbove = true;
        // Opening above, the top is clamped to the parent's edge: y 300 and a 500-pixel list give
        // top 0 and a 300-pixel viewport that scrolls the rest.
        const auto top = juce::jmax (toInt ((juce::int64) y - listHeight), 0);
        start = { getX(), y, getWidth(), 0 };
        end = { getX(), top, juce::jmax (0, listWidth), juce::jmax (0, y - top) };
    }

    // The viewport does not own the container, which is a member of the box.
    viewport.setViewedComponent (&listContainer, false);
    viewport.setBounds (start);
    // The selected row is scrolled to the top of the view.
    viewport.setViewPosition (0, toInt ((juce::int64) selectedIndex * rowHeight));

    parent->addChildComponent (viewport);
    // The list is raised above the parent's other children without taking focus.
    viewport.toFront (false);

    const auto time = juce::jmax (0, animationTime);
    // The real viewport grows from the zero-height strip to its end bounds over the animation
    // time; a negative time counts as 0.
    animator().animateComponent (&viewport, end, 1.0f, time, false, 0.0, 0.0);

    // The delayed call runs on its own timer and is not tied to the animation's end. Until it runs
    // listOpen stays false, so clicking the box again during the slide calls showPopup again.
    juce::Timer::callAfterDelay (time, [safe = juce::Component::SafePointer<OrvCustomComboBox> (this)]
    {
        if (safe != nullptr)
            safe->finishOpening();
    });
}

// With wantsEventsForAllNestedChildComponents set, every mouse event in the parent reaches
// mouseUp. Removing any earlier listener first keeps it from being added twice, and listOpen is
// set even without a parent.
void OrvCustomComboBox::finishOpening()
{
    if (auto* parent = getParentComponent())
    {
        stopListeningToParent();
        parent->addMouseListener (this, true);
        listenedParent = parent;
    }

    listOpen = true;
}

void OrvCustomComboBox::hidePopup()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! isShowing())
        return;

    // The list shrinks to a zero-height strip at the box's top edge if it opened above, else at
    // its bottom edge.
    const auto closed = openedAbove ? juce::Rectangle<int> (getX(), getY(), getWidth(), 0)
                                    : juce::Rectangle<int> (getX(), getBottom(), getWidth(), 0);
    const auto time = juce::jmax (0, animationTime);
    animator().animateComponent (&viewport, closed, 1.0f, time, false, 0.0, 0.0);

    juce::Timer::callAfterDelay (time, [safe = juce::Component::SafePointer<OrvCustomComboBox> (this)]
    {
        // The list is removed only if the box is still showing when the delay ends.
        if (safe != nullptr && safe->isShowing())
            safe->finishClosing();
    });
}

void OrvCustomComboBox::finishClosing()
{
    if (auto* parent = viewport.getParentComponent())
        parent->removeChildComponent (&viewport);

    stopListeningToParent();
    listOpen = false;
}

void OrvCustomComboBox::stopListeningToParent()
{
    // The SafePointer is null once that parent is deleted, so the removal is then skipped.
    if (listenedParent != nullptr)
        listenedParent->removeMouseListener (this);

    listenedParent = nullptr;
}

// The order is select, start closing, repaint, then onChange, so the handler runs while the list
// is still sliding shut.
void OrvCustomComboBox::pick (int id)
{
    setSelectedId (id);
    hidePopup();
    repaint();

    if (onChange != nullptr)
        onChange();
}

bool OrvCustomComboBox::belongsToList (const juce::Component* component) const
{
    // The viewport and everything inside it, such as the container and its rows, count as part of
    // the list.
    return component != nullptr && (component == &viewport || viewport.isParentOf (component));
}

//==============================================================================
void OrvCustomComboBox::mouseUp (const juce::MouseEvent& e)
{
    // The first release on the closed box opens the list. Once open, any release that the parent
    // listener passes on from outside the list closes it, including one on the box itself; a
    // release on a row is left to that row.
    if (! listOpen && e.eventComponent == this)
    {
        showPopup();
        return;
    }

    if (! belongsToList (e.eventComponent))
        hidePopup();
}

void OrvCustomComboBox::globalFocusChanged (juce::Component* focusedComponent)
{
    // Focus moving to anything other than the box or its list closes it, but not while any desktop
    // animation runs.
    if (isShowing() && listOpen && focusedComponent != this && ! belongsToList (focusedComponent)
        && ! animator().isAnimating())
        hidePopup();
}

bool OrvCustomComboBox::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto mods = key.getModifiers();

    // Only a plain Escape closes the list, and the method always returns true, so every key counts
    // as handled.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown()
        && listOpen)
        hidePopup();

    return true;
}

// The container and viewport are children of the parent, not the box, so they cannot find the
// box's colours themselves and get copies.
void OrvCustomComboBox::colourChanged()
{
    listContainer.setColour (juce::ComboBox::backgroundColourId, findColour (juce::ComboBox::backgroundColourId));
    listContainer.setColour (juce::ComboBox::textColourId, findColour (juce::ComboBox::textColourId));
    viewport.setColour (juce::ComboBox::textColourId, findColour (juce::ComboBox::textColourId));
    viewport.setColour (juce::ComboBox::outlineColourId, findColour (juce::ComboBox::outlineColourId));
}

void OrvCustomComboBox::paint (juce::Graphics& g)
{
    // In menu mode the box draws nothing.
    if (menuMode)
        return;

    const auto w = getWidth();
    const auto h = getHeight();

    g.fillAll (findColour (juce::Label::backgroundColourId));
    g.setColour (findColour (juce::ComboBox::outlineColourId));
    g.drawRect (getLocalBounds(), 1);

    g.setColour (findColour (juce::ComboBox::textColourId));

    // The chevron runs from w - 27 down to w - 20 and back up to w - 13, about the vertical
    // middle.
    if (drawArrow)
    {
        const auto m = (float) (h / 2);
        juce::Path chevron;
        chevron.startNewSubPath ((float) (w - 30 + 3), m - 2.0f);
        chevron.lineTo ((float) (w - 20), m + 3.0f);
        chevron.lineTo ((float) (w - 10 - 3), m - 2.0f);
        g.strokePath (chevron, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    // The font is resized to fill the box: a 30-pixel box gives 22, with 8 as the floor, and the
    // member keeps that height.
    font.setHeight ((float) juce::jmax (h - 8, 8));
    // FontFallback::forText supplies the font used to draw this text.
    g.setFont (FontFallback::forText (font, text));
    // A box narrower than its margins (a layout may size it so) has no room for text.
    if (w > 4 && h > 4)
        g.drawFittedText (text, 2, 2, w - 4, h - 4, juce::Justification::centredLeft, 1, 0.0f);
}
