/*
 * Tests the view that reads a small HTML-like markup into a text editor. Text goes in as runs with
 * their fonts and colours, links become ranges of characters with targets, and pictures become
 * child components of a text holder with line feeds inserted after them so the text goes on below.
 * render() gives the bare text for the markup cases. The HtmlView fixture keeps one view on
 * screen, with pictures from registered resources and link clicks recorded: web addresses through
 * openWebAddress, other targets through onLinkClicked. Further tests cover tooltips and pointers
 * over links, bounded picture sizes, reset, the scroll container, and views built by the layout
 * builder from a resource.
 */
#include <gtest/gtest.h>

#include "tests/support/DesktopInput.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/BuiltLayout.h"
#include "tests/ui/LayoutFixtures.h"
#include "ui/html/OrvHtmlTextEdit.h"

using namespace velmora::test;

namespace
{
    /** Every tag and entity of the markup the view reads, with their quirks. */
    const char* const fixture =
        "<h2>Title</h2>After&nbsp;&nbsp;heading<br>\n"
        "&lt;x&gt; &amp; &quot;q&quot; &laquo;&raquo; &#65;&#0;&#x41;&bogus;<a href=\"http://orvanto.example/a\">link</a>\n"
        "<b>bold <i>both</i></b> <u>under</u> <em>em</em> <strong>strong</strong>\n"
        "<font size=\"24\" color=\"#FF0000\" face=\"Mono\">red</font> <small>s</small> <big>g</big>\n"
        "<ul><li>one<li>two</ul><ol><li>x</ol><p>para</p>"
        "<span style=\"font-size: 30px; color:#00FF00; font-weight: bold\">span</span>\n"
        "<pre>a  b\nc</pre><img src=\"pic-1.png\" width=\"100\">end<a href=\"cue:7\" title=\"x\">cue</a>";

    // The view's text up to the picture, with each tag and entity as the view renders it,
    // including those that leave nothing; the text from the picture on is checked apart, since the
    // number of line feeds after it depends on the picture's height.
    const juce::String fixtureTextBeforePicture =
        "Title\n\n"
        "After  heading\n"
        "<x> &\"q\" " + juce::String::charToString (0xAB) + juce::String::charToString (0xBB) + "A" + "link "
        "bold both under em strong "
        "red s g "
        "\n  - one\n  - two\n\n  - x\n\npara\n"
        "span "
        "a  b\nc";

    // The colour links are drawn in and the colour of the test picture, both searched for in
    // snapshots.
    const juce::Colour linkYellow (0xFFFFFF00);
    const juce::Colour pictureBlue (0xFF2040E0);

    class HtmlView : public WindowTest
    {
    protected:
        void SetUp() override
        {
            WindowTest::SetUp();
            // A 50 by 25 picture for the img tags that name it, and under broken_png a resource
            // whose bytes are no picture.
            LayoutFixtures::addImage ("pic-1.png", LayoutFixtures::makeSolid (50, 25, pictureBlue));
            LayoutFixtures::addBytes ("broken_png", juce::MemoryBlock ("not a picture", 13));

            // Pictures named in the markup are fetched through this lookup.
            view.setResourceLookup (LayoutFixtures::lookup());
            // Web addresses and other link targets go to separate callbacks, so the tests can tell
            // which one a click reached.
            view.openWebAddress = [this] (const juce::String& address) { opened.add (address); };
            view.onLinkClicked = [this] (const juce::String& target) { passed.add (target); };
            host.setSize (500, 700);
            view.setBounds (host.getLocalBounds());
            host.addAndMakeVisible (view);
        }

        /** The first inserted piece holding the text. */
        const OrvHtmlTextEdit::InsertedRun* runOf (const juce::String& text) const
        {
            // Whole runs are compared, so a run must be asked for exactly as it was inserted, such
            // as "bold " with its trailing space.
            for (auto& run : view.getInsertedRuns())
                if (run.text == text)
                    return &run;

            // A missing run fails the test with its text named, and nullptr is returned.
            ADD_FAILURE() << "no run " << text;
            return nullptr;
        }

        /** The middle of a character, in the view's coordinates. */
        juce::Point<int> pointOfCharacter (int index)
        {
            auto& editor = view.getTextEditor();
            // For example, caret rectangles at x 10 for the character and x 18 for the next give x
            // 14, the middle of the character, at the caret's vertical centre; the point is then
            // moved into the view's coordinates.
            const auto caret = editor.getCaretRectangleForCharIndex (index);
            const auto next = editor.getCaretRectangleForCharIndex (index + 1);
            return view.getLocalPoint (&editor, juce::Point<int> ((caret.getX() + next.getX()) / 2, caret.getCentreY()));
        }

        OrvHtmlTextEdit view;
        juce::StringArray opened, passed;
    };

    juce::String render (const juce::String& html)
    {
        // A fresh 400 by 300 view with no resource lookup, so picture tags add no picture; only
        // the editor's text is returned.
        OrvHtmlTextEdit view;
        view.setBounds (0, 0, 400, 300);
        view.appendHtml (html);
        return view.getTextEditor().getText();
    }
}

struct MarkupCase { const char* html; const char* shown; };

TEST (HtmlMarkup, WhiteSpaceTagsAndEntitiesShowAsReadCharacterByCharacter)
{
    // Each row is the exact text shown for its markup, quirks included: a run of spaces becomes
    // one space but each line feed becomes a space of its own, a lone \r stays, an upper-case <BR>
    // is ignored while <Br x> breaks the line, out-of-range and unknown entities leave nothing,
    // and <p> puts a line feed before and after its text.
    const MarkupCase cases[] = {
        { "a   b", "a b" },
        { "a\n\nb", "a  b" },
        { "a\r\nb", "a b" },
        { "a\rb", "a\rb" },
        { "a<br>\n   b", "a\nb" },
        { "a<br clear=\"all\">b", "a\nb" },
        { "a<BR>b", "ab" },
        { "a<Br x>b", "a\nb" },
        { "&nbsp;&nbsp;x", "  x" },
        { "&lt;b&gt; &amp;", "<b> &" },
        { "&#65;&#0;&#x41;&nothing;B", "AB" },
        { "&#1114112;&#55296;&#4294967361;.", "." },
        { "x&;y", "x;y" },
        { "<>", ">" },
        { "&am<b>p;x", "" },      // the tag waits for the entity; "x" is spent acting on it
        { "a<unknown attr>b", "ab" },
        { "<p>one</p>two", "\none\ntwo" },
        { "<pre>  a\n\n b</pre> c", "  a\n\n b c" },
        { "<img src=\"missing.png\">after", "after" },
        { "<img src=\"broken.png\">after", "after" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.html);
        EXPECT_EQ (render (c.html), juce::String (c.shown));
    }
}

TEST_F (HtmlView, FixtureRendersEveryTagAndEntityWithItsStyle)
{
    view.appendHtml (fixture);
    show();

    const auto text = view.getTextEditor().getText();
    // Only the start is compared, up to where the picture's line feeds begin.
    ASSERT_TRUE (text.startsWith (fixtureTextBeforePicture)) << text;
    ASSERT_TRUE (text.endsWith ("endcue"));

    // Headings: height 32 inside, then the size before it.
    EXPECT_FLOAT_EQ (runOf ("Title")->font.getHeight(), 32.0f);
    // After the heading, the size returns to the default of 18 in Verdana, which every run without
    // a size of its own takes.
    EXPECT_FLOAT_EQ (runOf ("After")->font.getHeight(), 18.0f);
    EXPECT_EQ (runOf ("After")->font.getTypefaceName(), "Verdana");

    // Bold, italic and underline flags, openers OR and closers XOR.
    EXPECT_EQ (runOf ("bold ")->font.getStyleFlags(), juce::Font::bold);
    EXPECT_EQ (runOf ("both")->font.getStyleFlags(), juce::Font::bold | juce::Font::italic);
    EXPECT_EQ (runOf ("under")->font.getStyleFlags(), juce::Font::underlined);
    EXPECT_EQ (runOf ("em")->font.getStyleFlags(), juce::Font::italic);
    EXPECT_EQ (runOf ("strong")->font.getStyleFlags(), juce::Font::bold);

    // Font attributes, small and big, the span's style and its end.
    EXPECT_FLOAT_EQ (runOf ("red")->font.getHeight(), 24.0f);
    EXPECT_EQ (runOf ("red")->font.getTypefaceName(), "Mono");
    EXPECT_EQ (runOf ("red")->colour, juce::Colour (0xFFFF0000));
    // small and big scale the default 18: 18 × 0.75 = 13.5 and 18 × 1.25 = 22.5.
    EXPECT_FLOAT_EQ (runOf ("s")->font.getHeight(), 13.5f);
    EXPECT_FLOAT_EQ (runOf ("g")->font.getHeight(), 22.5f);
    EXPECT_EQ (runOf ("s")->colour, juce::Colour (0xFFFFFFFF));
    EXPECT_FLOAT_EQ (runOf ("span")->font.getHeight(), 30.0f);
    EXPECT_EQ (runOf ("span")->font.getStyleFlags(), juce::Font::bold);
    EXPECT_EQ (runOf ("span")->colour, juce::Colour (0xFF00FF00));
    // para is white again once the font and the span have closed.
    EXPECT_EQ (runOf ("para")->colour, juce::Colour (0xFFFFFFFF));

    // Preformatted text in the monospaced face at 12, then the size before it.
    EXPECT_FLOAT_EQ (runOf ("a  b\nc")->font.getHeight(), 12.0f);
    EXPECT_EQ (runOf ("a  b\nc")->font.getTypefaceName(), juce::Font::getDefaultMonospacedFontName());
    EXPECT_FLOAT_EQ (runOf ("end")->font.getHeight(), 18.0f);
    EXPECT_EQ (runOf ("end")->font.getTypefaceName(), "Verdana");

    // Links: exactly their characters, yellow and underlined only; the second target keeps
    // the attribute after href.
    const auto& links = view.getLinks();
    // Each link stores its target and the start and end of its characters in the editor's text,
    // end exclusive, as the substring below shows.
    ASSERT_EQ (links.size(), 2u);
    EXPECT_EQ (links[0].target, "http://orvanto.example/a");
    EXPECT_EQ (text.substring (links[0].start, links[0].end), "link");
    EXPECT_EQ (runOf ("link")->colour, linkYellow);
    EXPECT_EQ (runOf ("link")->font.getStyleFlags(), juce::Font::underlined);
    EXPECT_EQ (links[1].target, "cue:7 title=x");
    EXPECT_EQ (text.substring (links[1].start, links[1].end), "cue");

    // The picture: 100 wide keeping its proportions, one line below the caret, with line feeds
    // after it so that the text goes on below.
    ASSERT_EQ (view.getImages().size(), 1);
    auto* picture = view.getImages()[0];
    EXPECT_EQ (picture->getName(), "pic-1.png");
    // The 50 by 25 picture at width 100 keeps its proportions: 25 × 100 / 50 = 50 high.
    EXPECT_EQ (picture->getWidth(), 100);
    EXPECT_EQ (picture->getHeight(), 50);
    EXPECT_EQ (picture->getX(), 5);
    // Pictures are children of the text holder, and every picture position below is measured in
    // its coordinates.
    EXPECT_EQ (picture->getParentComponent(), view.getTextHolder());

    const auto pictureAt = fixtureTextBeforePicture.length();
    // The text ends with the line feeds and then "endcue", 6 characters, so the length between the
    // picture's place and those 6 is the number of line feeds.
    const auto lineFeeds = text.length() - pictureAt - 6;
    EXPECT_GT (lineFeeds, 0);
    EXPECT_EQ (text.substring (pictureAt, pictureAt + lineFeeds), juce::String::repeatedString ("\n", lineFeeds));

    // What the editor shows: the picture at its place, the red and the link text.
    const auto image = snapshot (view);
    saveImage (image, "html-fixture");
    const auto pictureInView = view.getLocalArea (picture->getParentComponent(), picture->getBounds());
    // Reduced by 2 so that edge pixels blended with the background are not searched; 3 is the
    // colour tolerance.
    EXPECT_TRUE (areaHasColour (image, pictureInView.reduced (2), pictureBlue, 3)) << pictureInView.toString();

    const auto endOfText = view.getTextEditor().getCaretRectangleForCharIndex (pictureAt + lineFeeds);
    // The first character after the line feeds starts at or below the picture's bottom, so the
    // text goes on under it.
    EXPECT_GE (view.getLocalPoint (&view.getTextEditor(), endOfText.getPosition()).y, pictureInView.getBottom());

    // The box spans the link from its first to its last character with 6 pixels either side, and
    // from 10 above to 12 below the first character's centre, room for the glyphs and their
    // underline.
    const auto linkArea = juce::Rectangle<int>::leftTopRightBottom (pointOfCharacter (links[0].start).x - 6, pointOfCharacter (links[0].start).y - 10,
                                                                     pointOfCharacter (links[0].end - 1).x + 6, pointOfCharacter (links[0].start).y + 12);
    EXPECT_GT (countPixels (image, linkArea, linkYellow, 40), 20);
    // From the start of "red" to its third character, widened by 4 across and 12 up and down.
    const auto redArea = juce::Rectangle<int> (pointOfCharacter (text.indexOf ("red")), pointOfCharacter (text.indexOf ("red") + 2)).expanded (4, 12);
    EXPECT_GT (countPixels (image, redArea, juce::Colour (0xFFFF0000), 40), 20);
}

TEST_F (HtmlView, WebLinkShowsItsTargetAndOpensTheExactAddress)
{
    view.appendHtml ("<b>Go to <a href=\"https://orvanto.example/velmora/\">site</a> now</b>");
    show();

    const auto link = view.getLinks().at (0);
    EXPECT_EQ (view.getTextEditor().getText().substring (link.start, link.end), "site");
    // The link closes the bold text around it, so " now" after it is plain.
    EXPECT_EQ (runOf (" now")->font.getStyleFlags(), 0);   // the link ends the bold text

    const auto over = pointOfCharacter (link.start + 1);
    mouseMove (view, over);
    // The tooltip shows only after the pointer has rested, hence the wait.
    ASSERT_TRUE (runUntil ([this] { return view.isTooltipVisible(); }));
    EXPECT_EQ (view.getTooltipText(), "https://orvanto.example/velmora/");
    EXPECT_EQ (view.getTextEditor().getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    const auto box = view.getTooltipBounds();
    // The tooltip box sits 15 pixels right of and below the pointer.
    EXPECT_EQ (box.getPosition(), over + juce::Point<int> (15, 15));
    const auto image = snapshot (view);
    saveImage (image, "html-tooltip");
    // Reduced by 6 to skip the box's border before counting its fill colour.
    EXPECT_GT (countPixels (image, view.getTooltipBounds().reduced (6), juce::Colour (0xFFF5F5DC), 2), 50);

    click (view, over);
    ASSERT_TRUE (runUntil ([this] { return opened.size() == 1; }));
    EXPECT_EQ (opened[0], "https://orvanto.example/velmora/");
    // A web target reaches only openWebAddress, never onLinkClicked.
    EXPECT_TRUE (passed.isEmpty());

    // Off the link the pointer is an arrow again and the tooltip goes.
    mouseMove (view, { 450, 600 });
    ASSERT_TRUE (runUntil ([this] { return ! view.isTooltipVisible(); }));
    EXPECT_EQ (view.getTextEditor().getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST_F (HtmlView, HostileWebTargetsOpenNothingAndOtherTargetsGoToTheCallback)
{
    // The first three targets look like web addresses: one holds a space, a semicolon and $(...),
    // one has a host starting with a dash, and one has a scheme that only begins with http. None
    // of them may open anything or reach onLinkClicked; only the cue target reaches onLinkClicked.
    view.appendHtml ("<a href=\"http://orvanto.example/a b;$(id)\">one</a><br>"
                     "<a href=\"https://-oProxyCommand=xterm\">two</a><br>"
                     "<a href=\"httpx:evil\">three</a><br>"
                     "<a href=\"cue:12\">four</a>");
    show();

    const auto& links = view.getLinks();
    ASSERT_EQ (links.size(), 4u);

    // Each link is clicked on its second character, with a wait before each click so none becomes
    // a double click.
    for (auto& link : links)
    {
        waitPastDoubleClickTime();
        click (view, pointOfCharacter (link.start + 1));
    }

    ASSERT_TRUE (runUntil ([this] { return passed.size() == 1; }));
    EXPECT_EQ (passed[0], "cue:12");
    // Time for any late opening of an address.
    pumpFor (200);
    EXPECT_TRUE (opened.isEmpty()) << opened.joinIntoString (" | ");

    // Without a callback a click on another target does nothing at all.
    view.onLinkClicked = nullptr;
    waitPastDoubleClickTime();
    click (view, pointOfCharacter (links[3].start + 1));
    pumpFor (100);
    EXPECT_EQ (passed.size(), 1);
}

TEST_F (HtmlView, HugePictureWidthStaysBounded)
{
    LayoutFixtures::addImage ("tall.png", LayoutFixtures::makeSolid (1, 400, pictureBlue));
    // 2000000000 still fits in an int; scaled to it, the 1 by 400 picture would be 400 ×
    // 2000000000 high, so both sides must stay within 8192 and the line feeds made for it must
    // stay few.
    view.appendHtml ("<img src=\"tall.png\" width=\"2000000000\">x");

    ASSERT_EQ (view.getImages().size(), 1);
    EXPECT_LE (view.getImages()[0]->getWidth(), 8192);
    EXPECT_LE (view.getImages()[0]->getHeight(), 8192);
    EXPECT_LT (view.getTextEditor().getText().length(), 1000);
    // The text ends with a line feed and then the x after the tag.
    EXPECT_TRUE (view.getTextEditor().getText().endsWith ("\nx"));
}

TEST_F (HtmlView, PictureAfterLongTextStandsWhereItsTagStandsAndScrollsWithTheText)
{
    juce::String html ("<h2>Heading</h2>");

    // Sixty lines push the tag well below the 300-pixel view, so the picture's place must be taken
    // in text coordinates, not screen coordinates.
    for (int i = 0; i < 60; ++i)
        html << "line " << i << "<br>";

    html << "<img src=\"pic-1.png\" width=\"100\">end";

    // The same checks are run with and without the scroll container.
    for (const bool scrollContainer : { false, true })
    {
        SCOPED_TRACE (scrollContainer ? "scroll container" : "plain");
        OrvHtmlTextEdit shown;
        shown.setResourceLookup (LayoutFixtures::lookup());
        shown.setBounds (0, 0, 400, 300);
        shown.setScrollContainerEnabled (scrollContainer);
        shown.appendHtml (html);

        ASSERT_EQ (shown.getImages().size(), 1);
        auto* picture = shown.getImages()[0];
        auto* holder = shown.getTextHolder();
        ASSERT_EQ (picture->getParentComponent(), holder);

        // In the text's own coordinates: one line below its tag's place, under the last line.
        auto& editor = shown.getTextEditor();
        const auto text = editor.getText();
        const auto tagAt = text.indexOf ("line 59") + 8;   // after its line feed
        const auto caret = editor.getCaretRectangleForCharIndex (tagAt);
        const auto tagInHolder = holder->getLocalPoint (&editor, caret.getPosition());
        // One line below its tag: the top of the tag's caret plus the caret's height.
        EXPECT_EQ (picture->getY(), tagInHolder.y + caret.getHeight());

        const auto lastLine = holder->getLocalPoint (&editor, editor.getCaretRectangleForCharIndex (text.indexOf ("line 59")).getPosition());
        EXPECT_GT (picture->getY(), lastLine.y);

        // It stands in the gap of line feeds made for it, not over text before it.
        const auto end = holder->getLocalPoint (&editor, editor.getCaretRectangleForCharIndex (text.indexOf ("end")).getPosition());
        EXPECT_LT (picture->getY(), end.y);
        // At least one line below the last text line and above "end", inside the gap made for it.
        EXPECT_GE (picture->getY(), lastLine.y + caret.getHeight());

        // Drawn with the text: the picture in its place, nothing of it over the heading.
        const auto drawn = holder->createComponentSnapshot (holder->getLocalBounds());
        const auto heading = holder->getLocalPoint (&editor, editor.getCaretRectangleForCharIndex (0).getPosition());
        EXPECT_TRUE (areaHasColour (drawn, picture->getBounds().reduced (2), pictureBlue, 3));
        // A band two lines high, starting at the heading's top, must hold no picture colour.
        EXPECT_EQ (countPixels (drawn, { 0, heading.y, holder->getWidth(), 2 * caret.getHeight() }, pictureBlue, 3), 0);
    }
}

TEST_F (HtmlView, ResetEmptiesAndRestoresTheDefaultsOnlyWhenAsked)
{
    // The font element is never closed, so its size of 30 and its colour are still in force after
    // the markup ends.
    view.appendHtml ("<font size=\"30\" color=\"#00FF00\">x<a href=\"http://a.example/\">y</a><img src=\"pic-1.png\">");
    ASSERT_EQ (view.getImages().size(), 1);

    // reset(false) empties the text, links and pictures but keeps the open font state, so "z"
    // comes out at 30.
    view.reset (false);
    EXPECT_TRUE (view.getTextEditor().isEmpty());
    EXPECT_TRUE (view.getLinks().empty());
    EXPECT_EQ (view.getImages().size(), 0);
    view.appendHtml ("z");
    EXPECT_FLOAT_EQ (runOf ("z")->font.getHeight(), 30.0f);

    // reset(true) also restores the default size of 18 and white.
    view.reset (true);
    view.appendHtml ("w");
    EXPECT_FLOAT_EQ (runOf ("w")->font.getHeight(), 18.0f);
    EXPECT_EQ (runOf ("w")->colour, juce::Colour (0xFFFFFFFF));
}

TEST_F (HtmlView, ScrollContainerScrollsTheWholeTextByDragging)
{
    view.setScrollContainerEnabled (true);
    juce::String lines;

    for (int i = 0; i < 60; ++i)
        lines << "line " << i << "<br>";

    view.appendHtml (lines + "<a href=\"cue:end\">last</a>");
    show();

    auto& editor = view.getTextEditor();
    // In the scroll container the editor is as tall as its whole text and taller than the view,
    // and the viewport, covering the view, does the scrolling.
    EXPECT_EQ (editor.getHeight(), view.getTextHeight());
    EXPECT_GT (view.getTextHeight(), view.getHeight());
    EXPECT_EQ (view.getScrollViewport().getBounds(), view.getLocalBounds());

    // A 500-pixel drag upward across the view moves the viewport's position down into the text.
    drag (view, { 200, 600 }, { 200, 100 });
    ASSERT_TRUE (runUntil ([this] { return view.getScrollViewport().getViewPositionY() > 0; }));

    // The links still answer through the overlay.
    view.getScrollViewport().setViewPosition (0, view.getTextHeight());
    const auto link = view.getLinks().at (0);
    waitPastDoubleClickTime();
    click (view, pointOfCharacter (link.start + 1));
    ASSERT_TRUE (runUntil ([this] { return passed.size() == 1; }));
    EXPECT_EQ (passed[0], "cue:end");
}

//==============================================================================
struct PictureLineCase
{
    const char* name;
    juce::String html;
    juce::String shownBeforeTag;   // the text the view shows before the picture's tag
};

TEST (HtmlViewLayoutType, TheTextAfterAPictureGoesOnBelowItInBothStyles)
{
    // A 400 by 200 picture, as wide as the 400-pixel view at its own size.
    LayoutFixtures::addImage ("wide.png", LayoutFixtures::makeSolid (400, 200, pictureBlue));

    juce::String longPage;

    for (int i = 0; i < 40; ++i)
        longPage << "line " << i << "<br>";

    // Picture tags after a line break, in mid-line, at full size, in a larger font, before smaller
    // text, first in the text and at the end of a long page; shownBeforeTag marks the tag's place
    // in the shown text.
    const PictureLineCase cases[] = {
        { "after a line break", "<h2>Heading</h2>BEFORE PICTURE<br><img src=\"wide.png\" width=\"200\">AFTER PICTURE<br>tail",
          "BEFORE PICTURE\n" },
        { "in the middle of a line", "BEFORE PICTURE <img src=\"wide.png\" width=\"200\">AFTER PICTURE", "BEFORE PICTURE " },
        { "at its own size", "BEFORE PICTURE<br><img src=\"wide.png\">AFTER PICTURE", "BEFORE PICTURE\n" },
        { "with a width in a larger font", "Intro<br><font size=\"30\">BEFORE <img src=\"wide.png\" width=\"130\">AFTER PICTURE</font>",
          "BEFORE " },
        { "followed by smaller text", "BEFORE PICTURE<br><img src=\"wide.png\" width=\"150\"><small>AFTER PICTURE</small>",
          "BEFORE PICTURE\n" },
        { "first in the text", "<img src=\"wide.png\" width=\"100\">AFTER PICTURE", "" },
        { "at the end of a long page", longPage + "<img src=\"wide.png\" width=\"200\">AFTER PICTURE", "line 39\n" },
    };

    int page = 0;

    for (auto& c : cases)
    {
        for (const bool mobileStyle : { false, true })
        {
            SCOPED_TRACE (juce::String (c.name) + (mobileStyle ? ", MobileStyle" : ", plain"));

            // Each build gets a new resource name, such as page3.htm stored as page3_htm, so no
            // build reads a page registered for an earlier case.
            const auto source = "page" + juce::String (++page) + ".htm";
            LayoutFixtures::addBytes (source.replace (".", "_"), juce::MemoryBlock (c.html.toRawUTF8(), c.html.getNumBytesAsUTF8()));
            PluginUI ui;
            ui.setResourceLookup (LayoutFixtures::lookup());
            // The view is built by PluginUI from an HtmlView element whose src names the page just
            // registered, once in each style.
            ui.buildFromXml (LayoutFixtures::document (
                "<Parameter ID=\"html_Page\" Type=\"HtmlView\" PosX=\"0\" PosY=\"0\" Width=\"400\" Height=\"380\">"
                "<HtmlView src=\"" + source + "\" MobileStyle=\"" + (mobileStyle ? "true" : "false") + "\"/></Parameter>",
                400, 380));

            ASSERT_EQ (ui.getWidgets().htmlViews.size(), 1);
            auto* view = dynamic_cast<OrvHtmlTextEdit*> (ui.getWidgets().htmlViews[0]);
            ASSERT_NE (view, nullptr);
            ASSERT_EQ (view->getImages().size(), 1);
            auto& editor = view->getTextEditor();
            auto* holder = view->getTextHolder();
            ASSERT_NE (holder, nullptr);

            // Lines as the editor lays them out, in the coordinates of the text and its pictures.
            const auto lineAt = [&] (int index)
            {
                // The caret rectangle for a character, moved into the holder's coordinates, where
                // the pictures stand.
                const auto caret = editor.getCaretRectangleForCharIndex (index);
                return caret.withPosition (holder->getLocalPoint (&editor, caret.getPosition()));
            };

            const auto text = editor.getText();
            ASSERT_TRUE (c.shownBeforeTag.isEmpty() || text.contains (c.shownBeforeTag)) << text;
            const auto tagLine = lineAt (text.indexOf (c.shownBeforeTag) + c.shownBeforeTag.length());
            const auto nextLine = lineAt (text.indexOf ("AFTER PICTURE"));
            // The character before "AFTER PICTURE" is the last line feed made for the picture; its
            // caret height gives the height of those empty lines, used to bound the gap below.
            const auto lastFeedLine = lineAt (text.indexOf ("AFTER PICTURE") - 1);
            const auto picture = view->getImages()[0]->getBounds();

            EXPECT_GE (picture.getY(), tagLine.getBottom()) << "the picture covers its tag's line";
            EXPECT_GE (nextLine.getY(), picture.getBottom()) << "the next line starts inside the picture, at " << nextLine.getY()
                                                            << " of " << picture.toString();

            // No more empty lines than it takes.
            EXPECT_LT ((float) nextLine.getY(), (float) picture.getBottom() + (float) lastFeedLine.getHeight() * editor.getLineSpacing() + 1.0f);

            // What the reader sees: the next line's words, and nothing of the picture over them or
            // over the line of its tag.
            const auto drawn = holder->createComponentSnapshot (holder->getLocalBounds());
            // A strip the holder's full width over one line, so picture pixels anywhere on that
            // line count.
            const auto band = [&] (juce::Rectangle<int> line) { return juce::Rectangle<int> (0, line.getY(), holder->getWidth(), line.getHeight()); };
            EXPECT_GT (countPixels (drawn, band (nextLine), juce::Colours::white, 60), 20)
                << saveImage (drawn, "html-picture-next-line").getFullPathName();
            EXPECT_EQ (countPixels (drawn, band (nextLine), pictureBlue, 3), 0);
            EXPECT_EQ (countPixels (drawn, band (tagLine), pictureBlue, 3), 0);
            // Intersected with the snapshot, so any part of the picture beyond the holder is not
            // searched.
            EXPECT_TRUE (areaHasColour (drawn, picture.reduced (2).getIntersection (drawn.getBounds()), pictureBlue, 3));
        }
    }
}

//==============================================================================
TEST (HtmlViewLayoutType, BuildsTheViewFromItsResource)
{
    // The resource holds 25 bytes: markup, a lone byte 0xE9 that is not valid UTF-8, a nul and
    // more text; the view shows that byte as the character 0xE9 and nothing after the nul.
    LayoutFixtures::addBytes ("credits_htm", juce::MemoryBlock ("Made by <b>us</b>\xe9\0ignored", 25));
    BuiltLayout layout (LayoutFixtures::document (
        "<Parameter ID=\"abouttext\" Type=\"HtmlView\" PosX=\"20\" PosY=\"30\" Width=\"300\" Height=\"60\">"
        "<HtmlView Color=\"0x00000000\" src=\"cre-dits.htm\" Scroll=\"false\" MobileStyle=\"false\"/></Parameter>"
        "<Parameter ID=\"html_Mobile\" Type=\"HtmlView\" PosX=\"20\" PosY=\"100\" Width=\"300\" Height=\"60\">"
        "<HtmlView src=\"credits.htm\" MobileStyle=\"true\"/></Parameter>"
        "<Parameter ID=\"html_Missing\" Type=\"HtmlView\" PosX=\"20\" PosY=\"200\" Width=\"300\" Height=\"60\">"
        "<HtmlView src=\"nothing.htm\"/></Parameter>"));

    auto* view = layout.find<OrvHtmlTextEdit> ("abouttext");
    ASSERT_NE (view, nullptr);
    EXPECT_EQ (view->getBounds(), juce::Rectangle<int> (20, 30, 300, 60));
    EXPECT_EQ (view->getTextEditor().getText(), "Made by us" + juce::String::charToString (0xE9));
    // Color="0x00000000" gives the editor a fully transparent background, and Scroll="false"
    // leaves it without scrollbars.
    EXPECT_EQ (view->getTextEditor().findColour (juce::TextEditor::backgroundColourId), juce::Colour (0x00000000));
    EXPECT_FALSE (view->getTextEditor().areScrollbarsShown());
    // The caret at 0 keeps the view at the start of its text.
    EXPECT_EQ (view->getTextEditor().getCaretPosition(), 0);
    // The view whose resource is missing is still built, making three.
    EXPECT_EQ (layout.ui.getWidgets().htmlViews.size(), 3);

    auto* mobile = layout.find<OrvHtmlTextEdit> ("html_Mobile");
    ASSERT_NE (mobile, nullptr);
    EXPECT_TRUE (mobile->getTextEditor().areScrollbarsShown());
    // Without a Color, the mobile-style view's background is opaque black and its scroll viewport
    // is shown.
    EXPECT_EQ (mobile->getTextEditor().findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xFF000000));
    EXPECT_TRUE (mobile->getScrollViewport().isVisible());

    auto* missing = layout.find<OrvHtmlTextEdit> ("html_Missing");
    ASSERT_NE (missing, nullptr);
    EXPECT_TRUE (missing->getTextEditor().isEmpty());
}
