/*
 * Shows a small subset of HTML in a read-only juce::TextEditor, optionally inside a viewport that
 * scrolls it by dragging. appendHtml reads the markup one character at a time with a ParseState:
 * it collapses white space, decodes entities through HtmlText, and hands each tag to actOnTag,
 * which changes face, size, style and colour and reapplies the font. insertionPosition counts the
 * characters placed so far; insertText, link ranges and picture placement all depend on it being
 * advanced before text goes in. Pictures are ImageComponents on the editor's text holder, followed
 * by line feeds. The mouse handlers find the link under the pointer, draw their own tooltip, and
 * send http targets to openWebAddress and all other targets to onLinkClicked.
 */
#include "ui/html/OrvHtmlTextEdit.h"

#include "ui/ExternalLinks.h"
#include "ui/fonts/FontFallback.h"
#include "ui/html/HtmlText.h"

#include <cmath>

namespace
{
    // Pictures are kept to a sane size, so that a huge width in the markup can never ask for
    // an unbounded number of line feeds below the picture.
    constexpr int maximumPictureSide = 8192;
}

/** The reading state of one appendHtml call. */
struct OrvHtmlTextEdit::ParseState
{
    // Between "<" and ">": characters go into tagText, not into the text.
    bool insideTag = false;
    // Set by the ">" so that this same character, falling through, triggers actOnTag.
    bool tagFinished = false;
    juce::String tagText;
    // Between "&" and ";": characters form entityName.
    bool insideEntity = false;
    juce::String entityName;
    // Plain text gathered since the last flush; its characters are already counted in
    // insertionPosition.
    juce::String run;
    // The last character added to the run, or '\n' after a line break, which drives the
    // white-space collapsing.
    juce::juce_wchar last = 0;
    // Set by "pre": white space and line feeds are then kept as written.
    bool preformatted = false;
};

//==============================================================================
OrvHtmlTextEdit::OrvHtmlTextEdit()
    : editor (std::make_unique<juce::TextEditor> (juce::String())),
      resourceLookup (LayoutResources::embedded())
{
    // Browser links go through ExternalLinks by default; openWebAddress can be replaced.
    openWebAddress = [] (const juce::String& address) { ExternalLinks::openInBrowser (juce::URL (address)); };

    editor->setScrollbarsShown (false);
    editor->setMultiLine (true, true);
    editor->setReadOnly (true);
    editor->setPopupMenuEnabled (false);
    editor->setLineSpacing (1.1f);
    editor->setIndents (5, 20);
    // The outline colours are fully transparent, so the editor draws no frame.
    editor->setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));
    editor->setColour (juce::TextEditor::highlightColourId,
                       getLookAndFeel().findColour (juce::TextEditor::backgroundColourId).contrasting (1.0f));
    editor->setColour (juce::TextEditor::highlightedTextColourId,
                       getLookAndFeel().findColour (juce::TextEditor::highlightColourId).contrasting (1.0f));
    addAndMakeVisible (*editor);

    // Puts the default face, size and colours in place before any markup arrives.
    reset (true);

    tooltipEnabled = true;
    resized();
    // Listening to children too lets mouse moves and clicks over the editor reach the link
    // handlers.
    addMouseListener (this, true);
}

OrvHtmlTextEdit::~OrvHtmlTextEdit()
{
    removeMouseListener (this);
    // The viewport only shows the editor and does not own it, so it is detached before the editor
    // is destroyed.
    viewport.setViewedComponent (nullptr, false);
    images.clear();
    overlay = nullptr;
    editor = nullptr;
}

//==============================================================================
void OrvHtmlTextEdit::reset (bool restoreDefaults)
{
    // Clears the text, links, pictures and first-line state. With restoreDefaults false, face,
    // size, style and colours stay as the last markup left them.
    JUCE_ASSERT_MESSAGE_THREAD

    insertionPosition = 0;
    links.clear();
    insertedRuns.clear();
    images.clear();
    editor->clear();
    editor->setCaretPosition (0);
    firstLineFont.reset();
    firstLineEnded = false;

    if (! restoreDefaults)
    {
        editor->setFont (markupFont);
        return;
    }

    // The saved values are reset too, so a closing tag right after a reset falls back to these
    // defaults.
    face = savedFace = "Verdana";
    size = savedSize = 18.0f;
    styleFlags = 0;
    colour = savedColour = juce::Colour (0xFFFFFFFF);
    applyCurrentFont();
    setEditorTextColour (juce::Colour (0xFFFFFFFF));
    editor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF000000));
}

void OrvHtmlTextEdit::setBackgroundColour (juce::Colour newColour)
{
    editor->setColour (juce::TextEditor::backgroundColourId, newColour);
}

void OrvHtmlTextEdit::setLinkTooltipEnabled (bool enabled)
{
    tooltipEnabled = enabled;
}

void OrvHtmlTextEdit::setResourceLookup (LayoutResources::Lookup lookup)
{
    resourceLookup = std::move (lookup);
}

void OrvHtmlTextEdit::setScrollContainerEnabled (bool enabled)
{
    JUCE_ASSERT_MESSAGE_THREAD

    scrollContainerMode = enabled;

    if (enabled)
    {
        // The overlay covers the editor and takes its clicks, so a drag scrolls the viewport
        // instead of selecting text; enabling again makes a new overlay.
        overlay = std::make_unique<juce::Component>();
        overlay->setInterceptsMouseClicks (true, false);
        editor->addAndMakeVisible (*overlay);
        overlay->toFront (false);

        viewport.setViewedComponent (editor.get(), false);
        viewport.setScrollBarsShown (false, false, true, false);
        viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
        addAndMakeVisible (viewport);
    }

    resized();
}

juce::Component* OrvHtmlTextEdit::getTextHolder() const
{
    // The editor's inner viewport shows the component that holds the laid-out text; pictures are
    // placed on that component.
    for (auto* child : editor->getChildren())
        if (auto* editorViewport = dynamic_cast<juce::Viewport*> (child))
            return editorViewport->getViewedComponent();

    return nullptr;
}

//==============================================================================
void OrvHtmlTextEdit::applyCurrentFont()
{
    // markupFont always follows the markup; the editor is given the first line's font instead
    // while one is held.
    markupFont = juce::Font (face, size, styleFlags);
    editor->setFont (firstLineFont.value_or (markupFont));
}

void OrvHtmlTextEdit::setEditorTextColour (juce::Colour newColour)
{
    editor->setColour (juce::TextEditor::textColourId, newColour);
}

void OrvHtmlTextEdit::insertText (const juce::String& text)
{
    if (text.isEmpty())
        return;

    // Callers advance insertionPosition by the text's length first, so start is where the text
    // begins. With the position at 10 after counting "abc", the text goes in at 7.
    const auto start = insertionPosition - text.length();
    editor->setCaretPosition (start);

    // The markup's font is what the run records; the editor draws it with a face that has the
    // run's glyphs (a face not installed here, or Japanese text in the default face, would
    // otherwise show boxes).
    editor->setFont (FontFallback::forText (markupFont, text));
    editor->insertTextAtCaret (text);
    // Each run records the markup font and the colour in effect when it went in.
    insertedRuns.push_back ({ start, text, markupFont, editor->findColour (juce::TextEditor::textColourId) });

    // The editor lays its first line out at the height of its font of the moment, not of the
    // text on it: left at the markup's font, every later change of font would move all the text
    // under pictures already placed. Between insertions it holds the tallest font of the first
    // line (as any other line is laid out), or the markup's font while that line is empty.
    if (! firstLineEnded)
    {
        const auto lineFeed = text.indexOfChar ('\n');

        // Text that does not start with a line feed adds to the first line, as does anything while
        // no font is held yet. The held font only ever grows: after 18 then 36 then 12, it stays
        // at 36.
        if (lineFeed != 0 || ! firstLineFont.has_value())
            if (! firstLineFont.has_value() || firstLineFont->getHeight() < markupFont.getHeight())
                firstLineFont = markupFont;

        // Any line feed in the text ends the first line, and from then on the editor just follows
        // the markup's font.
        firstLineEnded = lineFeed >= 0;
    }

    editor->setFont (firstLineFont.value_or (markupFont));
}

void OrvHtmlTextEdit::flushRun (ParseState& state)
{
    // The run's characters were counted as they joined it.
    insertText (state.run);
    state.run.clear();
}

void OrvHtmlTextEdit::appendHtml (const juce::String& html)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto text = html.replace ("\r\n", "\n");
    ParseState state;

    // A tag, a line feed or a picture inserts at once, counting its characters first.
    const auto insertNow = [this] (const juce::String& s)
    {
        insertionPosition += s.length();
        insertText (s);
    };

    // Tags, entities and text go in as they are read. One markup character may close a tag and
    // then fall through to the steps below.
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c == '<')
        {
            // Text before the tag goes in first, in the font that was in effect before the tag.
            flushRun (state);
            state.insideTag = true;
            state.tagFinished = false;
            continue;
        }

        if (state.insideTag)
        {
            if (c != '>')
            {
                state.tagText += juce::String::charToString (c);
                continue;
            }

            state.insideTag = false;
            state.tagFinished = true;
        }

        if (c == '&')
        {
            flushRun (state);
            state.insideEntity = true;
            state.entityName.clear();
            continue;
        }

        if (state.insideEntity)
        {
            if (c != ';')
            {
                state.entityName += juce::String::charToString (c);
                continue;
            }

            state.insideEntity = false;

            // An unknown or refused entity inserts nothing. "&;" ends no entity here, so its ";"
            // falls through as text.
            if (state.entityName.isNotEmpty())
            {
                // Entities go straight in: they never pass the white-space rule.
                if (const auto character = HtmlText::entityCharacter (state.entityName))
                    insertNow (juce::String::charToString (*character));

                continue;
            }
        }

        // Only a finished, non-empty tag is acted on, and its ">" is consumed here.
        if (state.tagFinished && state.tagText.isNotEmpty())
        {
            actOnTag (state);
            state.tagText.clear();
            continue;
        }

        if (! state.preformatted)
        {
            // Outside "pre", a space after a space or a line break is dropped.
            if (c == ' ' && (state.last == ' ' || state.last == '\n'))
                continue;

            // A line feed becomes one space, so "a\nb" reads "a b". One right after a line break
            // is dropped.
            if (c == '\n')
            {
                if (state.last == '\n')
                    continue;

                state.run += " ";
                // Counted as the character joins the run; flushRun relies on this.
                ++insertionPosition;
                state.last = ' ';
                continue;
            }
        }

        state.run += juce::String::charToString (c);
        ++insertionPosition;
        state.last = c;
    }

    flushRun (state);

    // The text holder's height is the laid-out text height that resized uses in scroll-container
    // mode.
    if (auto* holder = getTextHolder())
        textHeight = holder->getHeight();

    if (scrollContainerMode)
        resized();
}

//==============================================================================
void OrvHtmlTextEdit::actOnTag (ParseState& state)
{
    // Tag names are mostly matched exactly and in lower case; only prefixes such as "a ", "font ",
    // "li", "img " ignore case.
    const auto& tag = state.tagText;

    const auto insertNow = [this] (const juce::String& s)
    {
        insertionPosition += s.length();
        insertText (s);
    };

    const auto lineBreak = [&]
    {
        insertNow ("\n");
        state.last = '\n';
    };

    // Any of the digits 1 to 4 anywhere in the tag counts, so "h2" and "/h3" match.
    const auto isHeadingNumber = [] (const juce::String& t) { return t.containsAnyOf ("1234"); };

    // Opening style tags set their flag; closing ones flip it, which clears it after the matching
    // opening tag.
    if (tag == "br" || tag.startsWithIgnoreCase ("br "))
    {
        lineBreak();
    }
    else if (tag == "i" || tag == "em")            { styleFlags |= juce::Font::italic;     applyCurrentFont(); }
    else if (tag == "/i" || tag == "/em")          { styleFlags ^= juce::Font::italic;     applyCurrentFont(); }
    else if (tag == "b" || tag == "strong")        { styleFlags |= juce::Font::bold;       applyCurrentFont(); }
    else if (tag == "/b" || tag == "/strong")      { styleFlags ^= juce::Font::bold;       applyCurrentFont(); }
    else if (tag == "u")                           { styleFlags |= juce::Font::underlined; applyCurrentFont(); }
    else if (tag == "/u")                          { styleFlags ^= juce::Font::underlined; applyCurrentFont(); }
    else if (tag.startsWithIgnoreCase ("a "))      { openLink (tag); }
    else if (tag == "/a")                          { closeLink(); }
    else if (tag.startsWithIgnoreCase ("font "))   { applyFontAttributes (tag); }
    else if (tag == "/font")
    {
        // Only one saved face, size and colour are kept, so nested font tags restore just the last
        // ones saved.
        face = savedFace;
        size = savedSize;
        applyCurrentFont();
        colour = savedColour;
        setEditorTextColour (savedColour);
    }
    else if (tag == "small")                       { savedSize = size; size *= 0.75f; applyCurrentFont(); }
    else if (tag == "big")                         { savedSize = size; size *= 1.25f; applyCurrentFont(); }
    else if (tag == "/small" || tag == "/big")     { size = savedSize; applyCurrentFont(); }
    else if (tag.startsWithIgnoreCase ("li"))      { insertNow ("\n  - "); }
    else if (tag.startsWithIgnoreCase ("/ul") || tag.startsWithIgnoreCase ("/ol"))
    {
        lineBreak();
    }
    else if (tag.startsWithIgnoreCase ("h") && isHeadingNumber (tag))
    {
        // The level is read from the tag's last character: "h1" gives (10 − 1) × 4 = 36 and "h4"
        // gives 24.
        savedSize = size;
        const auto level = HtmlText::leadingInteger (tag.getLastCharacters (1));
        size = (float) ((10 - level) * 4);
        applyCurrentFont();
    }
    else if (tag.startsWithIgnoreCase ("/h") && isHeadingNumber (tag))
    {
        size = savedSize;
        applyCurrentFont();
        // A heading ends with an empty line; the last character is set so that a following line
        // feed in the markup is dropped.
        insertNow ("\n\n");
        state.last = '\n';
    }
    else if (tag.startsWithIgnoreCase ("p ") || tag == "p" || tag == "/p")
    {
        lineBreak();
    }
    else if (tag.startsWithIgnoreCase ("span "))
    {
        // Styles go through applyCssStyle, which saves size, colour and face first.
        if (HtmlText::hasAttribute (tag, "style"))
            applyCssStyle (HtmlText::attributeValue (tag, "style"));
    }
    else if (tag.startsWithIgnoreCase ("/span"))
    {
        // Closing a span restores the saved values and clears all style flags.
        size = savedSize;
        colour = savedColour;
        face = savedFace;
        styleFlags = 0;
        applyCurrentFont();
        setEditorTextColour (savedColour);
    }
    else if (tag == "pre")
    {
        // Preformatted text is switched to the default monospaced face at 12, plain, with white
        // space kept.
        state.preformatted = true;
        styleFlags = 0;
        savedFace = face;
        savedSize = size;
        face = juce::Font::getDefaultMonospacedFontName();
        size = 12.0f;
        applyCurrentFont();
    }
    else if (tag == "/pre")
    {
        // Only face and size return; the style flags stay cleared.
        state.preformatted = false;
        size = savedSize;
        face = savedFace;
        applyCurrentFont();
    }
    else if (tag.startsWithIgnoreCase ("img "))
    {
        insertPicture (state, tag);
    }
}

void OrvHtmlTextEdit::openLink (const juce::String& tagText)
{
    // The link text is drawn underlined only, replacing bold and italic, in linkColour; the colour
    // before it is saved for closeLink.
    savedColour = colour;
    styleFlags = juce::Font::underlined;
    applyCurrentFont();
    setEditorTextColour (linkColour);

    if (HtmlText::hasAttribute (tagText, "href"))
    {
        openLinkState.target = HtmlText::linkTarget (tagText);
        // The link starts at the next character to be inserted; end is raised so it is never below
        // start.
        openLinkState.start = insertionPosition;

        if (openLinkState.end < insertionPosition)
            openLinkState.end = insertionPosition;
    }
}

void OrvHtmlTextEdit::closeLink()
{
    // Flipping the underline clears it again after openLink set it.
    styleFlags ^= juce::Font::underlined;
    applyCurrentFont();
    setEditorTextColour (savedColour);

    // The range is [start, end), with start kept at or below end.
    openLinkState.end = insertionPosition;

    if (openLinkState.start > insertionPosition)
        openLinkState.start = insertionPosition;

    links.push_back (openLinkState);
}

void OrvHtmlTextEdit::applyFontAttributes (const juce::String& tagText)
{
    if (HtmlText::hasAttribute (tagText, "size"))
    {
        savedSize = size;
        // A size that is not a number reads as 0.
        size = (float) HtmlText::attributeValue (tagText, "size").getDoubleValue();
        applyCurrentFont();
    }

    if (HtmlText::hasAttribute (tagText, "color"))
    {
        savedColour = colour;
        // Colours go through colourValue, so "#00FF00" gives opaque green.
        colour = juce::Colour (HtmlText::colourValue (HtmlText::attributeValue (tagText, "color")));
        setEditorTextColour (colour);
    }

    if (HtmlText::hasAttribute (tagText, "face"))
    {
        savedFace = face;
        face = HtmlText::attributeValue (tagText, "face");
        applyCurrentFont();
    }
}

void OrvHtmlTextEdit::applyCssStyle (const juce::String& style)
{
    // All three values are saved up front, so "/span" restores them even when the style sets only
    // one.
    savedSize = size;
    savedColour = colour;
    savedFace = face;

    juce::StringArray declarations;
    // Single quotes group text, so ";" and ":" inside quotes do not split a declaration.
    declarations.addTokens (style, ";", "'");

    for (auto& declaration : declarations)
    {
        juce::StringArray parts;
        parts.addTokens (declaration, ":", "'");

        if (parts.size() < 2)
            continue;

        const auto name = parts[0].trim();
        const auto value = parts[1].trim();

        if (name == "text-decoration" && value.contains ("underline"))
        {
            styleFlags |= juce::Font::underlined;
        }
        else if (name == "font-weight" && value.contains ("bold"))
        {
            styleFlags |= juce::Font::bold;
        }
        else if (name == "font-size" && value.contains ("px"))
        {
            // "14px" reads as 14. A size without "px" is ignored.
            size = (float) HtmlText::leadingInteger (value.replace ("px", ""));
        }
        else if (name == "font-family")
        {
            // Quotes around a family name are removed: "'Arial'" gives Arial.
            face = value.removeCharacters ("'");
        }
        else if (name == "color")
        {
            colour = juce::Colour (HtmlText::colourValue (value));
            setEditorTextColour (colour);
        }
    }

    // The font is applied once, after every declaration has been read.
    applyCurrentFont();
}

void OrvHtmlTextEdit::insertPicture (ParseState& state, const juce::String& tagText)
{
    const auto fileName = HtmlText::attributeValue (tagText, "src");
    const auto picture = LayoutResources::loadImage (resourceLookup, fileName);

    // A missing resource and bytes that are no picture are the same: nothing is shown.
    if (! picture.isValid())
        return;

    // images owns the component, and reset and the destructor clear it.
    auto* component = images.add (std::make_unique<juce::ImageComponent> (fileName));
    component->setImage (picture);

    auto* holder = getTextHolder();

    // The caret is given in the editor's coordinates, which move as the editor scrolls while it
    // is filled; the picture lives on the text holder, with the text, so it is placed in the
    // holder's own coordinates.
    const auto caretInHolder = [this, holder]
    {
        // Moving the caret to the insertion point and reading its rectangle gives where the next
        // text would go.
        editor->setCaretPosition (insertionPosition);
        auto caret = editor->getCaretRectangle();

        if (holder != nullptr)
            caret.setPosition (holder->getLocalPoint (editor.get(), caret.getPosition()));

        return caret;
    };

    // The caret's height is taken as the line's height for placing the picture.
    const auto caret = caretInHolder();
    const auto lineHeight = caret.getHeight();

    // Both sides are capped at 8192 even without a width attribute.
    auto width = juce::jmin (picture.getWidth(), maximumPictureSide);
    auto height = juce::jmin (picture.getHeight(), maximumPictureSide);
    const auto wantedWidth = HtmlText::hasAttribute (tagText, "width")
                                 ? HtmlText::leadingInteger (HtmlText::attributeValue (tagText, "width"))
                                 : 0;

    if (wantedWidth > 0)
    {
        width = juce::jmin (wantedWidth, maximumPictureSide);
        // The height keeps the picture's proportions: a 400 × 200 picture asked for width 100
        // becomes 100 × 50.
        height = juce::jmin ((int) ((float) width * (float) picture.getHeight() / (float) picture.getWidth()),
                             maximumPictureSide);
    }

    // The picture sits at the left indent, one caret height below the caret's top, so it starts
    // under the tag's line.
    component->setBounds (editor->getLeftIndent(), caret.getY() + lineHeight, width, height);

    if (holder != nullptr)
        holder->addAndMakeVisible (component);

    // A zero-height caret gives nothing to measure, so no line feeds follow.
    if (lineHeight <= 0)
        return;

    // The text goes on at or below the picture's bottom. Counting lines by the caret's height
    // falls short (a line is taller than its caret by the line spacing, and the picture starts
    // below the tag's own line), so line feeds go in until the editor's own layout puts the next
    // line there: the one that ends the tag's line, then an estimate from the height of the lines
    // added, then whatever is still missing.
    const auto pictureBottom = component->getBottom();
    // The estimate of one line's advance: with an 18-high font and spacing 1.1 it is 19.8. It is
    // never less than 1, so the division below never divides by zero.
    const auto lineAdvance = juce::jmax (1.0f, markupFont.getHeight() * editor->getLineSpacing());
    // At most the picture's height plus 2 line feeds, so the loop always ends.
    const auto maximumLineFeeds = height + 2;   // lines of less than a pixel would never get there
    auto top = caret.getY();
    auto missing = 1;
    auto lineFeeds = 0;

    while (missing > 0 && lineFeeds < maximumLineFeeds)
    {
        // Never inserts beyond the cap.
        missing = juce::jmin (missing, maximumLineFeeds - lineFeeds);
        insertionPosition += missing;
        insertText (juce::String::repeatedString ("\n", missing));
        lineFeeds += missing;

        // Without a layout to measure (an editor not given a width yet) the estimate stands.
        const auto measured = caretInHolder().getY();
        // A measured caret further down wins; otherwise the estimate moves top by the advance of
        // the lines added.
        top = measured > top ? measured : top + (int) std::ceil (lineAdvance * (float) missing);
        // With the picture's bottom at 200, top at 150 and an advance of 19.8, 50/19.8 rounds up
        // to 3 more line feeds. Zero or less ends the loop.
        missing = (int) std::ceil ((float) (pictureBottom - top) / lineAdvance);
    }

    // The line feeds end a line, so a following markup line feed is dropped.
    state.last = '\n';
}

//==============================================================================
const OrvHtmlTextEdit::HtmlLink* OrvHtmlTextEdit::findLinkAt (const juce::MouseEvent& event) const
{
    // The pointer is mapped into the editor and turned into a character index.
    const auto position = event.getEventRelativeTo (editor.get()).getPosition();
    const auto index = editor->getTextIndexAt (position);

    for (auto& link : links)
        if (link.start <= index && link.end > index)
            return &link;

    return nullptr;
}

void OrvHtmlTextEdit::mouseMove (const juce::MouseEvent& event)
{
    // Each move starts from the normal cursor and no tooltip, which hides the tooltip once the
    // pointer leaves a link.
    if (editor->getMouseCursor() != juce::MouseCursor (juce::MouseCursor::NormalCursor))
    {
        editor->setMouseCursor (juce::MouseCursor::NormalCursor);
        tooltipVisible = false;
        repaint();
    }

    const auto* link = findLinkAt (event);

    if (link == nullptr)
        return;

    editor->setMouseCursor (juce::MouseCursor::PointingHandCursor);

    // Only browser links get a tooltip, showing the target itself.
    if (HtmlText::isBrowserTarget (link->target) && tooltipEnabled)
    {
        const auto position = event.getEventRelativeTo (this).getPosition();
        tooltipVisible = true;
        tooltipText = link->target;
        // The width is the text's width in the font that can draw it, plus 10 of padding.
        tooltipWidth = (int) std::ceil (FontFallback::forText (tooltipFont, tooltipText).getStringWidthFloat (tooltipText)) + 10;
        tooltipX = position.x + 15;
        tooltipY = position.y + 15;
        repaint();
    }
}

void OrvHtmlTextEdit::mouseUp (const juce::MouseEvent& event)
{
    const auto* link = findLinkAt (event);

    if (link == nullptr)
        return;

    const auto target = link->target;

    // Browser targets never reach onLinkClicked, even when they are refused.
    if (HtmlText::isBrowserTarget (target))
    {
        // Only a well-formed web address reaches the browser; anything else posing as one
        // (spaces, control characters, another scheme) opens nothing.
        if (HtmlText::isOpenableWebAddress (target) && openWebAddress != nullptr)
            openWebAddress (target);

        return;
    }

    // Any other target, such as an internal reference, goes to the owner's handler when one is
    // set.
    if (onLinkClicked != nullptr)
        onLinkClicked (target);
}

void OrvHtmlTextEdit::paintOverChildren (juce::Graphics& g)
{
    if (! tooltipVisible)
        return;

    // Keeps the 25-high box inside the component. A negative position goes to 0; otherwise it is
    // pulled in from the right and bottom edges.
    tooltipX = tooltipX < 0 ? 0 : juce::jmin (tooltipX, getWidth() - tooltipWidth);
    tooltipY = tooltipY < 0 ? 0 : juce::jmin (tooltipY, getHeight() - 25);

    const auto box = juce::Rectangle<int> (tooltipX, tooltipY, tooltipWidth, 25).toFloat();
    g.setColour (juce::Colour (0xFFF5F5DC));
    g.fillRoundedRectangle (box, 5.0f);
    g.setColour (juce::Colour (0xFF000000));
    g.setFont (FontFallback::forText (tooltipFont, tooltipText));
    g.drawText (tooltipText, box, juce::Justification::centred, true);
}

void OrvHtmlTextEdit::resized()
{
    // In scroll-container mode the editor is as tall as its text and the viewport scrolls it;
    // otherwise it fills the component.
    if (scrollContainerMode)
        editor->setBounds (0, 0, getWidth(), textHeight);
    else
        editor->setBounds (0, 0, getWidth(), getHeight());

    if (overlay != nullptr)
    {
        // The overlay covers the whole editor, so all its clicks reach the viewport's drag
        // scrolling.
        overlay->setBounds (editor->getLocalBounds());
        viewport.setBounds (0, 0, getWidth(), getHeight());
    }
}
