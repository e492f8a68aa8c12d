#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A menu panel that slides in from the left edge over a darkened view. Items (text, id,
    shortcut text), separators and separator captions; choosing an item closes the menu and
    reports the item's id once the panel has slid out. The menu covers the view it belongs to
    and is hidden while closed. Message thread only.
*/
class OrvSlideMenu : public juce::Component,
                     public juce::KeyListener
{
public:
    /** Size width × height; a panel of 200 × height with the title; hidden. */
    OrvSlideMenu (int width, int height, const juce::String& title);
    ~OrvSlideMenu() override;

    /** Told of the chosen item's id, animationTime ms after the click. */
    std::function<void (int itemId)> onItemChosen;

    /** The panel's size; places it closed and hides the menu. */
    void setPanelSize (int width, int height);

    /** Row height and spacing (percent of the height, kept within 0..50); applied at the next open. */
    void setItemMetrics (int itemHeight, int spacingPercent);

    void setAnimationTime (int milliseconds);

    /** Colour of the panel, and base of the hover and separator colours of items added later. */
    void setMenuColour (juce::Colour colour);

    /** A text that starts with "-" adds a separator whose caption is the rest of the text;
        any other text adds an item with the id and shortcut.
    */
    void addItem (const juce::String& text, int id, const juce::String& shortcut);

    /** Shows the menu and slides the panel in. */
    void open();

    /** Slides the panel out and hides the menu when it is gone. */
    void close();

    //==============================================================================
    /** One item row; its component ID is the item id in decimal. */
    class MenuLabel : public juce::Label
    {
    public:
        MenuLabel (const juce::String& text, int id, const juce::String& shortcut);
        ~MenuLabel() override;

        const juce::String& getShortcut() const noexcept { return shortcut; }
        void paintOverChildren (juce::Graphics& g) override;

    private:
        juce::String shortcut;
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuLabel)
    };

    /** A separator line with an optional caption; clicks on it do nothing. */
    class MenuSeparator : public juce::Label
    {
    public:
        MenuSeparator (const juce::String& caption, juce::Colour menuColour);
        ~MenuSeparator() override;

        juce::Colour getLineColour() const noexcept { return lineColour; }
        void paintOverChildren (juce::Graphics& g) override;

    private:
        juce::Colour lineColour;
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuSeparator)
    };

    /** The sliding panel: colour, a darker title band and the title. */
    class MenuPanel : public juce::Component
    {
    public:
        MenuPanel() = default;
        void paint (juce::Graphics& g) override;

        int itemHeight = 30;
        juce::Colour colour;
        juce::String title;
    };

    /** Darkens the view behind the panel. */
    class BackgroundCover : public juce::Component
    {
    public:
        BackgroundCover() = default;
        void paint (juce::Graphics& g) override;
    };

    //==============================================================================
    int getNumEntries() const noexcept { return items.size(); }
    juce::Label* getEntry (int index) const noexcept { return items[index]; }
    MenuPanel& getPanel() noexcept { return menuPanel; }
    BackgroundCover& getCover() noexcept { return backgroundCover; }
    juce::Colour getMenuColour() const noexcept { return menuColour; }
    juce::Rectangle<int> getShownBounds() const noexcept { return shownBounds; }
    int getItemHeight() const noexcept { return itemHeight; }
    int getItemSpacing() const noexcept { return itemSpacing; }
    int getAnimationTime() const noexcept { return animationTime; }

    /** Where entry index sits in the open panel. */
    juce::Rectangle<int> getEntryBounds (int index) const;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void resized() override;

    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

private:
    MenuPanel menuPanel;
    BackgroundCover backgroundCover;
    juce::OwnedArray<juce::Label> items;
    juce::Colour menuColour;
    juce::Rectangle<int> hiddenBounds, shownBounds;
    int itemHeight = 30;
    int panelWidth = 200, panelHeight = 0;
    int itemSpacing = 0;
    int animationTime = 250;
    int closeCount = 0;   // a delayed hide belongs to the close that started it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvSlideMenu)
};
