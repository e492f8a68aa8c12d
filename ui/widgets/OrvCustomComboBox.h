#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A drop-down list drawn by the toolkit: the list slides open inside the box's parent, scrolls
    by dragging, marks the selected item with a dot and may hold separators ("-"). In menu mode
    the box itself draws nothing. Picking an item selects it, closes the list and calls onChange;
    setSelectedId reports nothing. Message thread only.
*/
class OrvCustomComboBox : public juce::Component,
                          public juce::KeyListener,
                          public juce::FocusChangeListener
{
public:
    OrvCustomComboBox (int animationTime, bool drawArrow, bool menuMode);
    ~OrvCustomComboBox() override;

    /** Called after the user picks an item. */
    std::function<void()> onChange;

    /** A text of exactly "-" adds a separator, which cannot be picked. A colour of 0 takes the
        box's text colour at this moment. The item joins the list when it next opens.
    */
    void addItem (const juce::String& text, int id, bool enabled, juce::Colour colour);

    /** Marks the items with that id and shows the (last) one's text; an id no item has keeps
        the text. Reports nothing.
    */
    void setSelectedId (int id);
    int getSelectedId() const noexcept { return selectedId; }

    /** Index of the first selected item, or -1. */
    int getSelectedItemIndex() const;

    const juce::String& getText() const noexcept { return text; }
    int getNumItems() const noexcept { return items.size(); }

    /** Stored only when above 0. */
    void setItemHeight (int height);
    void setItemWidth (int width);
    void setForceOpenBelow (bool shouldOpenBelow) { forceOpenBelow = shouldOpenBelow; }
    void setFont (const juce::Font& newFont);
    const juce::Font& getFont() const noexcept { return font; }

    void showPopup();
    void hidePopup();

    /** True from the end of the opening slide until the end of the closing slide. */
    bool isListOpen() const noexcept { return listOpen; }
    bool wasOpenedAbove() const noexcept { return openedAbove; }

    //==============================================================================
    /** One row of the list. */
    class ClickableLabel : public juce::Label
    {
    public:
        ClickableLabel (const juce::String& text, int id);
        ~ClickableLabel() override;

        void mouseUp (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

        int id;
        bool selected = false;
        bool separator = false;
        std::function<void (int id)> onClick;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickableLabel)
    };

    /** Holds the rows one under the other and draws the selection dot. */
    class ListContainerComponent : public juce::Component
    {
    public:
        ListContainerComponent();
        ~ListContainerComponent() override;

        void paint (juce::Graphics& g) override;

        int markerPosition = 0;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListContainerComponent)
    };

    /** The open list: scrolls by dragging, outlines itself and shows which way more rows lie. */
    class ViewportWithOverlay : public juce::Viewport
    {
    public:
        ViewportWithOverlay();
        ~ViewportWithOverlay() override;

        void paintOverChildren (juce::Graphics& g) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ViewportWithOverlay)
    };

    ClickableLabel* getItem (int index) const { return items[index]; }
    ListContainerComponent& getListContainer() noexcept { return listContainer; }
    ViewportWithOverlay& getViewport() noexcept { return viewport; }

    //==============================================================================
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void colourChanged() override;
    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void globalFocusChanged (juce::Component* focusedComponent) override;

private:
    void pick (int id);
    void finishOpening();
    void finishClosing();
    void stopListeningToParent();
    bool belongsToList (const juce::Component* component) const;

    bool listOpen = false;
    bool openedAbove = false;
    bool forceOpenBelow = false;
    ListContainerComponent listContainer;
    ViewportWithOverlay viewport;
    int selectedId = 0;
    juce::OwnedArray<ClickableLabel> items;
    juce::Font font;
    const int animationTime;
    const bool drawArrow;
    const bool menuMode;
    int itemHeight = 0;
    int itemWidth = 0;
    juce::String text;

    /** The parent whose mouse events the open list listens to; it may go before the box. */
    juce::Component::SafePointer<juce::Component> listenedParent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvCustomComboBox)
};
