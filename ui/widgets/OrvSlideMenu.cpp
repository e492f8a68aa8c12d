/*
 * A full-size overlay holding a dimming cover and a panel of label rows that animates between
 * hiddenBounds, just off the left edge, and shownBounds. open lays out the rows and slides the
 * panel in while the cover fades in; close slides it out, fades the cover and hides the menu after
 * animationTime. The menu hears mouse releases on the cover, the panel and each item row, so any
 * of them closes it, and one on an item row also delivers that row's id once the panel is gone.
 */
#include "ui/widgets/OrvSlideMenu.h"

OrvSlideMenu::OrvSlideMenu (int width, int height, const juce::String& title)
{
    setSize (width, height);
    addKeyListener (this);
    setItemMetrics (30, 0);
    animationTime = 250;

    backgroundCover.setBounds (0, 0, width, height);
    // The menu hears releases on the cover, so a click beside the panel closes the menu.
    backgroundCover.addMouseListener (this, false);
    addChildComponent (backgroundCover);

    menuPanel.title = title;
    menuPanel.addMouseListener (this, false);
    addChildComponent (menuPanel);

    setPanelSize (200, height);
}

OrvSlideMenu::~OrvSlideMenu()
{
    // Pending animations would still point at these children; false leaves them where they are.
    juce::Desktop::getInstance().getAnimator().cancelAnimation (&menuPanel, false);
    juce::Desktop::getInstance().getAnimator().cancelAnimation (&backgroundCover, false);
    removeKeyListener (this);
}

void OrvSlideMenu::setPanelSize (int width, int height)
{
    panelWidth = width;
    panelHeight = height;
    hiddenBounds = { -width, 0, width, height };
    shownBounds = { 0, 0, width, height };
    menuPanel.setBounds (hiddenBounds);
    setVisible (false);
}

void OrvSlideMenu::setItemMetrics (int newItemHeight, int spacingPercent)
{
    itemHeight = newItemHeight;
    menuPanel.itemHeight = newItemHeight;
    // Height 30 at 20 % gives 6; 75 % is held to 50 % and gives 15.
    itemSpacing = (int) (itemHeight * juce::jlimit (0, 50, spacingPercent) * 0.01);
    menuPanel.repaint();
}

void OrvSlideMenu::setAnimationTime (int milliseconds)
{
    animationTime = milliseconds;
}

void OrvSlideMenu::setMenuColour (juce::Colour colour)
{
    menuColour = colour;
    menuPanel.colour = colour;
    menuPanel.repaint();
}

void OrvSlideMenu::addItem (const juce::String& text, int id, const juce::String& shortcut)
{
    juce::Label* entry = nullptr;

    if (text.startsWith ("-"))
    {
        // "-Effects" adds a separator captioned "Effects", a bare "-" one with no caption; it gets
        // no mouse listener, so its hover and clicks reach neither mouseMove nor mouseUp.
        entry = items.add (std::make_unique<MenuSeparator> (text.trimCharactersAtStart ("-"), menuColour));
    }
    else
    {
        entry = items.add (std::make_unique<MenuLabel> (text, id, shortcut));
        entry->addMouseListener (this, false);
    }

    menuPanel.addAndMakeVisible (entry);
}

juce::Rectangle<int> OrvSlideMenu::getEntryBounds (int index) const
{
    // Height 30, spacing 6: entry 0 at y 45, entry 2 at 2 × 36 + 45 = 117; the 1.5 rows on top
    // clear the title band, which is itemHeight + 5 tall.
    return { 12, (int) ((itemHeight + itemSpacing) * index + 1.5 * itemHeight), panelWidth - 12, itemHeight };
}

void OrvSlideMenu::open()
{
    auto& animator = juce::Desktop::getInstance().getAnimator();

    // Escape must close the menu the first time it opens too, so it wants the focus before it
    // comes to the front.
    setVisible (true);
    setWantsKeyboardFocus (true);
    toFront (true);

    // Restarting from hiddenBounds makes each open slide the full way, even over a close still
    // under way.
    menuPanel.setBounds (hiddenBounds);

    for (int i = 0; i < items.size(); ++i)
    {
        auto* entry = items.getUnchecked (i);
        entry->setBounds (getEntryBounds (i));
        // Layout and font are set here, so setItemMetrics takes effect on the next open; height 30
        // gives a 25.5 font.
        entry->setFont (juce::Font (0.85f * (float) entry->getHeight(), juce::Font::plain));
    }

    animator.fadeIn (&backgroundCover, animationTime);
    animator.animateComponent (&menuPanel, shownBounds, 1.0f, animationTime, true, 0.0, 0.0);
}

void OrvSlideMenu::close()
{
    auto& animator = juce::Desktop::getInstance().getAnimator();

    menuPanel.setBounds (shownBounds);
    animator.animateComponent (&menuPanel, hiddenBounds, 1.0f, animationTime, true, 0.0, 0.0);
    animator.fadeOut (&backgroundCover, animationTime);

    // Only the latest close may hide the menu; an earlier close's delayed hide finds a newer count
    // and does nothing.
    const auto thisClose = ++closeCount;

    juce::Timer::callAfterDelay (animationTime, [safeThis = juce::Component::SafePointer<OrvSlideMenu> (this), thisClose]
    {
        if (safeThis != nullptr && safeThis->closeCount == thisClose)
            safeThis->setVisible (false);
    });
}

void OrvSlideMenu::mouseMove (const juce::MouseEvent& event)
{
    // Every row is cleared first, so moving onto the cover or the panel leaves no row lit.
    for (auto* entry : items)
        entry->setColour (juce::Label::backgroundColourId, juce::Colour (0x00FFFFFF));

    if (auto* label = dynamic_cast<MenuLabel*> (event.eventComponent))
        label->setColour (juce::Label::backgroundColourId,
                          menuColour.brighter (0.4f).withAlpha (menuColour.getAlpha()));
}

void OrvSlideMenu::mouseUp (const juce::MouseEvent& event)
{
    // Any release the menu hears closes it, an item or not.
    close();

    auto* label = dynamic_cast<MenuLabel*> (event.eventComponent);

    if (label == nullptr)
        return;

    auto id = label->getComponentID().getIntValue();

    // An item added with id −1 reports its position in items instead, separators counted: the
    // third entry gives 2.
    if (id == -1)
        id = items.indexOf (label);

    juce::Timer::callAfterDelay (animationTime, [safeThis = juce::Component::SafePointer<OrvSlideMenu> (this), id]
    {
        if (safeThis == nullptr || safeThis->onItemChosen == nullptr)
            return;

        // A copy: the handler may replace the menu's function object while it runs.
        auto chosen = safeThis->onItemChosen;
        chosen (id);
    });
}

void OrvSlideMenu::resized()
{
    backgroundCover.setSize (getWidth(), getHeight());
}

bool OrvSlideMenu::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto mods = key.getModifiers();

    if (key.getKeyCode() == juce::KeyPress::escapeKey
        && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
        close();

    // Every key is consumed while the menu has focus, not just Escape.
    return true;
}

//==============================================================================
OrvSlideMenu::MenuLabel::MenuLabel (const juce::String& text, int id, const juce::String& shortcutText)
    : juce::Label (text, text), shortcut (shortcutText)
{
    setComponentID (juce::String (id));
}

OrvSlideMenu::MenuLabel::~MenuLabel() = default;

void OrvSlideMenu::MenuLabel::paintOverChildren (juce::Graphics& g)
{
    if (shortcut.isEmpty())
        return;

    g.setColour (juce::Colour (0xFFFFFFFF));
    g.setFont (0.65f * (float) getHeight());
    // The trailing space keeps the shortcut off the right edge; height 30 gives a 19.5 font.
    g.drawText (shortcut + " ", getLocalBounds(), juce::Justification::topRight, true);
}

OrvSlideMenu::MenuSeparator::MenuSeparator (const juce::String& caption, juce::Colour menuColour)
    : juce::Label ("-", caption), lineColour (menuColour.contrasting (0.25f))
{
    setComponentID ("-2");
    setJustificationType (juce::Justification::centred);
    setColour (juce::Label::textColourId, lineColour);
}

OrvSlideMenu::MenuSeparator::~MenuSeparator() = default;

void OrvSlideMenu::MenuSeparator::paintOverChildren (juce::Graphics& g)
{
    const auto thickness = 0.1f * (float) getHeight();
    // Height 30: thickness 3; a captioned separator draws its line at y 27 under the text, an
    // empty one centred at y 13.5.
    const auto y = getText().isNotEmpty() ? (float) getHeight() - thickness
                                          : 0.5f * ((float) getHeight() - thickness);
    g.setColour (lineColour);
    g.fillRect (0.0f, y, (float) getWidth(), thickness);
}

//==============================================================================
void OrvSlideMenu::MenuPanel::paint (juce::Graphics& g)
{
    g.fillAll (colour);

    g.setColour (colour.darker (0.4f));
    g.fillRect (0, 0, getWidth(), itemHeight + 5);

    g.setColour (juce::Colour (0xFFFFFFFF));
    g.setFont (juce::Font (0.9f * (float) itemHeight, juce::Font::plain));
    g.drawText (title, juce::Rectangle<int> (5, 5, getWidth() - 5, itemHeight - 10),
                juce::Justification::topLeft, true);
}

void OrvSlideMenu::BackgroundCover::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x80000000));
}
