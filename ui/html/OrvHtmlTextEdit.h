#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/layout/LayoutResources.h"

#include <functional>
#include <optional>
#include <vector>

/** A read-only view that renders a small subset of HTML into a text editor: runs of text with
    their own face, size, bold, italic, underline and colour, line breaks, list bullets,
    headings, preformatted text, links that react to the pointer (with a painted tooltip) and
    pictures from the program's embedded resources. The markup is read once, character by
    character, and turned into insertions; there is no document model. Message thread only.
*/
class OrvHtmlTextEdit : public juce::Component
{
public:
    /** A finished link: the editor's characters from start up to, not including, end. */
    struct HtmlLink
    {
        juce::String target;
        int start = 0;
        int end = 0;
    };

    /** One piece of text as the view handed it to the editor, with the font the markup asked for
        (drawn with a face that has its glyphs) and its colour. */
    struct InsertedRun
    {
        int start = 0;
        juce::String text;
        juce::Font font;
        juce::Colour colour;
    };

    OrvHtmlTextEdit();
    ~OrvHtmlTextEdit() override;

    /** Called with the target of a clicked link that does not begin with "http"; unset means
        nothing happens.
    */
    std::function<void (const juce::String& target)> onLinkClicked;

    /** Hands a well-formed web address to the browser. By default the desktop's opener,
        started without a shell; tests put a recorder here.
    */
    std::function<void (const juce::String& address)> openWebAddress;

    /** Empties the view (text, links, pictures). With restoreDefaults the text style returns to
        Verdana 18, plain, white on black; without it font, colours and the open link stay.
    */
    void reset (bool restoreDefaults);

    /** Renders the markup after what is already there; two calls without a reset continue one
        text.
    */
    void appendHtml (const juce::String& html);

    void setBackgroundColour (juce::Colour colour);
    void setLinkTooltipEnabled (bool enabled);

    /** Touch-style scrolling: the editor becomes as tall as its text and a viewport of the
        view's size scrolls it by dragging; a transparent overlay keeps the pointer from
        selecting text while the view still sees its events.
    */
    void setScrollContainerEnabled (bool enabled);

    /** Where pictures are found (the embedded resources by default). */
    void setResourceLookup (LayoutResources::Lookup lookup);

    juce::TextEditor& getTextEditor() noexcept { return *editor; }

    //==============================================================================
    const std::vector<HtmlLink>& getLinks() const noexcept { return links; }
    const juce::OwnedArray<juce::ImageComponent>& getImages() const noexcept { return images; }
    const std::vector<InsertedRun>& getInsertedRuns() const noexcept { return insertedRuns; }
    int getTextHeight() const noexcept { return textHeight; }
    bool isTooltipVisible() const noexcept { return tooltipVisible; }
    const juce::String& getTooltipText() const noexcept { return tooltipText; }
    juce::Rectangle<int> getTooltipBounds() const { return { tooltipX, tooltipY, tooltipWidth, 25 }; }
    juce::Viewport& getScrollViewport() noexcept { return viewport; }

    /** The component that holds the editor's text (pictures are placed on it). */
    juce::Component* getTextHolder() const;

    //==============================================================================
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

private:
    struct ParseState;

    void applyCurrentFont();
    void setEditorTextColour (juce::Colour colour);
    void insertText (const juce::String& text);
    void flushRun (ParseState& state);
    void actOnTag (ParseState& state);
    void openLink (const juce::String& tagText);
    void closeLink();
    void applyFontAttributes (const juce::String& tagText);
    void applyCssStyle (const juce::String& style);
    void insertPicture (ParseState& state, const juce::String& tagText);
    const HtmlLink* findLinkAt (const juce::MouseEvent& event) const;

    std::unique_ptr<juce::TextEditor> editor;
    std::unique_ptr<juce::Component> overlay;
    juce::Viewport viewport;

    juce::String face { "Verdana" }, savedFace { "Verdana" };
    juce::Font markupFont { "Verdana", 18.0f, juce::Font::plain };   // new text's font (applyCurrentFont)
    std::optional<juce::Font> firstLineFont;                        // the font the first line is laid out with
    bool firstLineEnded = false;
    float size = 18.0f, savedSize = 18.0f;
    int styleFlags = 0;
    juce::Colour colour { 0xFFFFFFFF }, savedColour { 0xFFFFFFFF };
    const juce::Colour linkColour { 0xFFFFFF00 };
    bool tooltipEnabled = true;
    bool scrollContainerMode = false;
    int textHeight = 0;

    bool tooltipVisible = false;
    juce::String tooltipText;
    int tooltipX = 0, tooltipY = 0;
    juce::Font tooltipFont { "Arial", 14.0f, juce::Font::plain };
    int tooltipWidth = 100;

    int insertionPosition = 0;
    juce::OwnedArray<juce::ImageComponent> images;
    HtmlLink openLinkState;
    std::vector<HtmlLink> links;
    std::vector<InsertedRun> insertedRuns;
    LayoutResources::Lookup resourceLookup;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvHtmlTextEdit)
};
