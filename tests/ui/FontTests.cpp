/*
 * Checks the program's font handling: it rejects bytes that are not a usable font, applies bold
 * and italic to embedded faces, replaces named faces that are not installed with the default face,
 * and picks an installed face for text the current face cannot draw. Most checks draw labels,
 * tables or widgets and count pixels. A missing glyph draws the same box for any character, so the
 * pictures of two different CJK names differ only when real glyphs are drawn. The helpers make
 * font bytes from an embedded resource, renamed so its face is not installed, and count pixels
 * that differ between pictures or from the background. Layout tests build a document through
 * BuiltLayout, and addBytes adds an embedded resource for them to name.
 */
#include <gtest/gtest.h>

#include "resources/EmbeddedResources.h"
#include "tests/support/DesktopInput.h"
#include "tests/ui/BuiltLayout.h"
#include "ui/dialogs/CoveringBigDialog.h"
#include "ui/dialogs/OrvDialogWindow.h"
#include "ui/fonts/CheckedTypeface.h"
#include "ui/fonts/FallbackLookAndFeel.h"
#include "ui/fonts/FontFallback.h"
#include "ui/fonts/StyledTypeface.h"
#include "ui/widgets/OrvCustomComboBox.h"
#include "ui/widgets/OrvCustomKnob.h"
#include "ui/widgets/OrvRockerSwitch.h"
#include "ui/widgets/OrvTableList.h"

using namespace LayoutFixtures;
using namespace velmora::test;

namespace
{
    // Two cue names of two CJK characters each: drawn as missing-glyph boxes they look the same.
    const juce::String cueOne = juce::String::charToString (0x958b) + juce::String::charToString (0x59cb);   // "start"
    const juce::String cueTwo = juce::String::charToString (0x6728) + juce::String::charToString (0x6c34);   // "wood, water"

    juce::MemoryBlock sevenSegmentBytes()
    {
        // getNamedResource fills in size. A missing resource gives an empty block, which the first
        // test catches with its check that the size is over 1000 bytes.
        int size = 0;
        const auto* data = EmbeddedResources::getNamedResource ("_7segment_ttf", size);
        return data != nullptr ? juce::MemoryBlock (data, (size_t) size) : juce::MemoryBlock();
    }

    /** The embedded seven-segment font renamed "DSEG7 Fixture" in its name table: an embedded
        font whose face is not installed here (the original one is).
    */
    juce::MemoryBlock uninstalledFontBytes()
    {
        // Works on a copy of the resource's bytes, so the embedded font itself is unchanged.
        auto bytes = sevenSegmentBytes();
        auto* data = static_cast<char*> (bytes.getData());
        const auto size = bytes.getSize();
        // Both words have seven letters, so replacing them in place keeps the block's size and
        // moves no offset inside it.
        const juce::String from ("Classic"), to ("Fixture");

        for (size_t i = 0; i < size; ++i)
        {
            // Step 1 matches single-byte names. Step 2 matches UTF-16BE names, where each letter
            // is a zero byte followed by its ASCII byte: for 'C' the bytes are 0 and 'C'. That is
            // why offset 1 holds the letter and the byte before it must be zero.
            for (size_t step : { (size_t) 1, (size_t) 2 })   // ASCII and UTF-16BE names
            {
                const auto offset = step - 1;
                const auto length = (size_t) from.length() * step;

                // Skips any start where the name would run past the end of the block.
                if (i + length > size)
                    continue;

                bool match = true;

                for (size_t k = 0; k < (size_t) from.length() && match; ++k)
                    match = data[i + k * step + offset] == (char) from[(int) k] && (step == 1 || data[i + k * step] == 0);

                // Every match is replaced, in both encodings, at every position.
                if (match)
                    for (size_t k = 0; k < (size_t) from.length(); ++k)
                        data[i + k * step + offset] = (char) to[(int) k];
            }
        }

        return bytes;
    }

    juce::MemoryBlock pngBytes()
    {
        juce::MemoryOutputStream out;
        // A valid 40 × 40 PNG, used as bytes that are not a font.
        juce::PNGImageFormat().writeImageToStream (makeSolid (40, 40, juce::Colours::red), out);
        return out.getMemoryBlock();
    }

    juce::String parameter (const juce::String& id, const juce::String& bounds, const juce::String& child)
    {
        // bounds is inserted as raw attribute text, so callers pass complete attributes such as
        // PosX="10".
        return "<Parameter ID=\"" + id + "\" Type=\"Label\" " + bounds + ">" + child + "</Parameter>";
    }

    /** Pixels of the area that differ between two pictures of the same size. */
    int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        // The area must lie inside both images.
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    ++count;

        return count;
    }

    /** Pixels of the area that differ from the area's top-left pixel (its background). */
    int inkPixels (const juce::Image& image, juce::Rectangle<int> area)
    {
        // The area must start on background, since its top-left pixel is taken as the colour that
        // counts as no ink.
        const auto background = image.getPixelAt (area.getX(), area.getY());
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y) != background)
                    ++count;

        return count;
    }

    juce::String defaultFaceName()
    {
        // The face the framework picks for a font given only a height, with no name.
        return juce::Font (20.0f).getTypefacePtr()->getName();
    }

    class Fonts : public GuiTest
    {
    };
}

//==============================================================================
TEST (CheckedTypeface, OnlyUsableFontBytesMakeATypeface)
{
    const auto font = sevenSegmentBytes();
    ASSERT_GT (font.getSize(), 1000u);

    struct Case { const char* what; juce::MemoryBlock bytes; bool usable; };
    // Only the whole TrueType font passes. A cut-off font header, an empty block, text and a
    // picture must all be refused.
    const Case cases[] = {
        { "a PNG picture", pngBytes(), false },
        { "plain text", juce::MemoryBlock ("not a font at all", 17), false },
        { "the first 64 bytes of a font", juce::MemoryBlock (font.getData(), 64), false },
        { "nothing", juce::MemoryBlock(), false },
        { "a TrueType font", font, true },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (CheckedTypeface::isUsableFontData (c.bytes.getData(), c.bytes.getSize()), c.usable);
        const auto typeface = CheckedTypeface::fromMemory (c.bytes.getData(), c.bytes.getSize());
        // fromMemory gives null exactly for the bytes isUsableFontData refuses.
        EXPECT_EQ (typeface != nullptr, c.usable);
    }
}

TEST_F (Fonts, LabelWhoseFontFaceIsAPictureBuildsAndDrawsInTheDefaultFace)
{
    addBytes ("picture_png", pngBytes());
    // FontFace names the PNG resource, so the layout must still build and fall back to the default
    // face.
    BuiltLayout layout (document (parameter ("lbl_Picture", "PosX=\"10\" PosY=\"10\" Width=\"300\" Height=\"40\"",
                                             "<Label Color=\"0xFFFFFFFF\" FontFace=\"picture.png\">Hello</Label>")));

    auto* label = layout.find<juce::Label> ("lbl_Picture");
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getFont().getTypefacePtr()->getName(), defaultFaceName());
    // The expected heights in this file are each 4 less than the box height: 40 → 36 here, 54 → 50
    // and 44 → 40 below.
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 36.0f);

    const auto image = layout.snapshot();
    EXPECT_GT (countPixels (image, label->getBounds(), juce::Colours::white, 60), 20);
}

TEST_F (Fonts, StyledLabelKeepsItsEmbeddedFace)
{
    addBytes ("fixture7seg_ttf", uninstalledFontBytes());
    // The renamed face is not installed, so only the embedded bytes can supply it.
    ASSERT_FALSE (juce::Font::findAllTypefaceNames().contains ("DSEG7 Fixture"));

    struct Case { const char* id; const char* style; bool bold, italic; };
    const Case cases[] = {
        { "lbl_Plain", "", false, false },
        { "lbl_Bold", "Bold", true, false },
        { "lbl_Italic", "Italics", false, true },
        { "lbl_Both", "Bold Italic", true, true },
    };

    juce::String parameters;
    int y = 10;

    for (auto& c : cases)
    {
        // Boxes 54 pixels high at y 10, 70, 130 and 190, inside a 400 × 260 document.
        parameters << parameter (c.id, "PosX=\"10\" PosY=\"" + juce::String (y) + "\" Width=\"380\" Height=\"54\"",
                                 juce::String ("<Label Color=\"0xFFFFFFFF\" FontFace=\"fixture7seg.ttf\" Style=\"") + c.style
                                     + "\">88:88</Label>");
        y += 60;
    }

    BuiltLayout layout (document (parameters, 400, 260));
    const auto image = layout.snapshot();
    int plainInk = 0;

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* label = layout.find<juce::Label> (c.id);
        ASSERT_NE (label, nullptr);

        const auto font = label->getFont();
        EXPECT_EQ (font.getTypefacePtr()->getName(), "DSEG7 Fixture");
        EXPECT_EQ (font.isBold(), c.bold);
        EXPECT_EQ (font.isItalic(), c.italic);
        EXPECT_FLOAT_EQ (font.getHeight(), 50.0f);

        const auto ink = countPixels (image, label->getBounds(), juce::Colours::white, 60);
        EXPECT_GT (ink, 100);

        // The plain case comes first, so plainInk is set before any styled case is compared with
        // it.
        if (! c.bold && ! c.italic)
        {
            plainInk = ink;
        }
        else
        {
            EXPECT_NE (ink, plainInk);   // the style shows
        }

        if (c.bold)
        {
            // Bold must add more than a tenth to the ink: if plain has 1000 pixels, bold needs
            // more than 1100.
            EXPECT_GT (ink, plainInk + plainInk / 10);   // overstruck
        }
    }
}

TEST_F (Fonts, StyleOfAFaceThatHasItAlreadyIsNotAddedTwice)
{
    const auto bytes = uninstalledFontBytes();
    const auto regular = CheckedTypeface::fromMemory (bytes.getData(), bytes.getSize());
    ASSERT_NE (regular, nullptr);

    // Asking a face for no style returns that same face.
    EXPECT_EQ (StyledTypeface::withStyle (regular, false, false), regular);

    const auto bold = StyledTypeface::withStyle (regular, true, false);
    auto* synthetic = dynamic_cast<StyledTypeface*> (bold.get());
    ASSERT_NE (synthetic, nullptr);
    EXPECT_TRUE (synthetic->isSyntheticBold());
    // Asking a synthetic bold face for bold again returns that same face rather than a double-bold
    // one.
    EXPECT_EQ (StyledTypeface::withStyle (bold, true, false), bold);

    const auto bothFace = StyledTypeface::withStyle (bold, true, true);
    const auto* both = dynamic_cast<const StyledTypeface*> (bothFace.get());
    ASSERT_NE (both, nullptr);
    // Adding italic to the bold face adds only a synthetic italic; bold is not applied a second
    // time.
    EXPECT_FALSE (both->isSyntheticBold());
    EXPECT_TRUE (both->isSyntheticItalic());
    EXPECT_EQ (both->getStyle(), "Bold Italic");
}

//==============================================================================
TEST_F (Fonts, FacesNotInstalledResolveToTheDefaultSansFace)
{
    const auto installed = juce::Font::findAllTypefaceNames();
    const juce::Font reference (24.0f);

    for (auto* name : { "Verdana", "Arial", "No Such Face" })
    {
        SCOPED_TRACE (name);
        // These names must be missing here, or the fallback would not be tested.
        ASSERT_FALSE (installed.contains (name));

        const juce::Font named (name, 24.0f, juce::Font::underlined);
        // The framework alone gives a missing face other metrics than the default face.
        EXPECT_NE (named.getAscent(), reference.getAscent());   // what the framework makes of it

        const auto resolved = FontFallback::withInstalledFace (named);
        EXPECT_EQ (resolved.getTypefacePtr()->getName(), defaultFaceName());
        EXPECT_FLOAT_EQ (resolved.getHeight(), 24.0f);
        EXPECT_TRUE (resolved.isUnderlined());
        // The resolved font keeps the height and underline it was asked for, and takes the default
        // face's ascent and widths.
        EXPECT_FLOAT_EQ (resolved.getAscent(), reference.getAscent());
        EXPECT_FLOAT_EQ (resolved.getStringWidthFloat ("Verdana"), reference.getStringWidthFloat ("Verdana"));
    }

    // Installed faces and empty names.
    ASSERT_TRUE (installed.contains ("DejaVu Serif"));
    EXPECT_EQ (FontFallback::withInstalledFace (juce::Font ("DejaVu Serif", 24.0f, 0)).getTypefacePtr()->getName(), "DejaVu Serif");
    // An installed face keeps its name; an empty name resolves to the default face.
    EXPECT_EQ (FontFallback::withInstalledFace (juce::Font (juce::String(), 24.0f, 0)).getTypefacePtr()->getName(), defaultFaceName());
}

TEST_F (Fonts, LabelInAFaceNotInstalledDrawsLikeTheDefaultFace)
{
    juce::LookAndFeel_V4 framework;
    FallbackLookAndFeel lookAndFeel;
    juce::Component host;
    host.setSize (300, 60);

    juce::Label label ("lbl", "Verdana text");
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::black);
    label.setBounds (host.getLocalBounds());
    host.addAndMakeVisible (label);

    // Switches the host's look-and-feel, sets the font and takes a picture, so both pictures below
    // share everything except these two things.
    auto picture = [&] (juce::LookAndFeel& look, const juce::Font& font)
    {
        host.setLookAndFeel (&look);
        label.setFont (font);
        return snapshot (host);
    };

    const auto expected = picture (framework, juce::Font (30.0f));
    const auto verdana = juce::Font ("Verdana", 30.0f, juce::Font::plain);

    // The framework alone draws a face it cannot find with the glyphs of another and the metrics
    // of none: the text sits off its baseline.
    EXPECT_GT (differingPixels (picture (framework, verdana), expected, host.getLocalBounds()), 50);
    // With the fallback look-and-feel, text in the missing face matches the default face pixel for
    // pixel.
    EXPECT_EQ (differingPixels (picture (lookAndFeel, verdana), expected, host.getLocalBounds()), 0);
    // The expected picture holds text, so a difference of zero cannot come from two blank
    // pictures.
    EXPECT_GT (countPixels (expected, host.getLocalBounds(), juce::Colours::white, 60), 50);

    host.setLookAndFeel (nullptr);
}

TEST_F (Fonts, TextTheFaceCannotDrawGoesToAnInstalledFaceThatCan)
{
    const juce::Font font (20.0f, juce::Font::plain);

    ASSERT_TRUE (FontFallback::canDraw (font, "Cue 12: Intro"));
    // Text that is only whitespace counts as drawable.
    EXPECT_TRUE (FontFallback::canDraw (font, " \t\n"));
    EXPECT_FALSE (FontFallback::canDraw (font, cueOne));

    struct Case { juce::String text; bool sameFace; };
    // The face stays the same only for text the default face can draw, including empty text.
    // Whatever face is picked, the height stays 20.
    const Case cases[] = {
        { "Cue 12: Intro", true },
        { cueOne, false },
        { "Cue " + cueTwo + " (2)", false },
        { juce::String (juce::CharPointer_UTF8 ("\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4 \xed\x81\x90")), false },   // Korean
        { {}, true },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto chosen = FontFallback::forText (font, c.text);
        EXPECT_TRUE (FontFallback::canDraw (chosen, c.text));
        EXPECT_EQ (chosen.getTypefacePtr()->getName() == defaultFaceName(), c.sameFace);
        EXPECT_FLOAT_EQ (chosen.getHeight(), 20.0f);
    }
}

TEST_F (Fonts, CueTableAndLayoutLabelsPaintCjkGlyphsNotBoxes)
{
    // The cue table: a painted first column and label cells, like the event list.
    OrvTableList table;
    table.setBounds (0, 0, 500, 100);
    table.setHeaderHeight (25);
    table.setRowHeight (25);
    table.addColumn ("Event", 100, false, {});
    table.addColumn ("Cue Name", 200, false, {});
    juce::String cue = cueOne;
    // Captures cue by reference, so changing cue changes what the table shows.
    table.onCellText = [&cue] (int, int) { return cue; };
    table.setNumRows (1);

    // A layout label, as the display lines and the Big Display draw them.
    BuiltLayout layout (document (parameter ("lbl_Line2", "PosX=\"10\" PosY=\"10\" Width=\"380\" Height=\"60\"",
                                             "<Label Color=\"0xFFFFFFFF\">x</Label>")));
    auto* label = layout.find<juce::Label> ("lbl_Line2");
    ASSERT_NE (label, nullptr);

    DesktopWindow tableWindow (table, { 100, 400 });
    // Below the 25-pixel header, the first column (x 0 to 100) is painted and the second column (x
    // 100 to 300) holds label cells.
    const juce::Rectangle<int> paintedCell (0, 25, 100, 25), labelCell (100, 25, 200, 25);

    auto pictures = [&]
    {
        // Both the table and the label are refreshed before the pictures are taken, so each pair
        // of pictures shows the current cue.
        table.getTable().updateContent();
        table.getTable().repaint();
        label->setText (cue, juce::dontSendNotification);
        return std::make_pair (snapshot (table), layout.snapshot());
    };

    const auto first = pictures();
    cue = cueTwo;
    const auto second = pictures();

    for (auto* picture : { &first, &second })
    {
        EXPECT_GT (inkPixels (picture->first, paintedCell), 20);
        EXPECT_GT (inkPixels (picture->first, labelCell), 20);
        EXPECT_GT (inkPixels (picture->second, label->getBounds()), 20);
    }

    // Boxes look alike whatever the characters; glyphs do not.
    EXPECT_GT (differingPixels (first.first, second.first, paintedCell), 20);
    EXPECT_GT (differingPixels (first.first, second.first, labelCell), 20);
    EXPECT_GT (differingPixels (first.second, second.second, label->getBounds()), 20);

    // Saves the pictures only when something failed, so they can be inspected.
    if (HasFailure())
    {
        saveImage (first.first, "cjk-table-1");
        saveImage (second.first, "cjk-table-2");
        saveImage (first.second, "cjk-label-1");
    }
}

TEST_F (Fonts, WidgetsDrawingTheirOwnTextPaintCjkGlyphsNotBoxes)
{
    using Painter = std::function<juce::Image (const juce::String&)>;

    // Each painter builds a fresh widget for each text, so nothing drawn for one name is left over
    // for the other.
    const std::pair<const char*, Painter> widgets[] = {
        { "knob's inner label", [] (const juce::String& text)
          {
              OrvCustomKnob knob ("knob");
              knob.setBounds (0, 0, 100, 100);
              knob.setInnerLabel (text);
              return knob.createComponentSnapshot (knob.getLocalBounds());
          } },
        { "rocker switch's caption", [] (const juce::String& text)
          {
              OrvRockerSwitch rocker ("rocker");
              rocker.setBounds (0, 0, 200, 40);
              rocker.setLabels (text, text);
              return rocker.createComponentSnapshot (rocker.getLocalBounds());
          } },
        { "combo box's own text", [] (const juce::String& text)
          {
              OrvCustomComboBox box (0, true, false);
              box.setBounds (0, 0, 200, 30);
              box.addItem (text, 1, true, juce::Colour (0xFFFFFFFF));
              box.setSelectedId (1);
              return box.createComponentSnapshot (box.getLocalBounds());
          } },
        { "dialog's title and message", [] (const juce::String& text)
          {
              juce::Component view;
              view.setSize (800, 400);
              OrvDialogWindow dialog;
              view.addChildComponent (dialog);
              DesktopWindow window (view, {});
              // The text appears in both the title and the message.
              dialog.showDialog (DialogKind::errorMessage, text, "The file \"/shows/" + text + ".VLMprj\" is damaged.", [] (bool) {});
              return dialog.createComponentSnapshot (dialog.getLocalBounds());
          } },
        { "covering dialog's message", [] (const juce::String& text)
          {
              juce::Component panel;
              panel.setSize (800, 600);
              CoveringBigDialog dialog;
              panel.addChildComponent (dialog);
              dialog.setBounds (panel.getLocalBounds());
              DesktopWindow window (panel, {});
              dialog.show ("Delete " + text + "?", true, [] (bool) {});
              return dialog.createComponentSnapshot (dialog.getLocalBounds());
          } },
    };

    for (auto& [name, paint] : widgets)
    {
        SCOPED_TRACE (name);
        const auto first = paint (cueOne);
        const auto second = paint (cueTwo);

        // Boxes look alike whatever the characters; glyphs do not.
        EXPECT_GT (inkPixels (first, first.getBounds()), 20);
        // The two names must draw differently; matching pictures would mean boxes.
        EXPECT_GT (differingPixels (first, second, first.getBounds()), 20);

        if (HasFailure())
            saveImage (first, "cjk-" + juce::String (name).retainCharacters ("abcdefghijklmnopqrstuvwxyz"));
    }
}

TEST_F (Fonts, TextTypedIntoACueTableCellIsDrawnWithItsGlyphs)
{
    const auto typedPicture = [] (const juce::String& typed)
    {
        OrvTableList table;
        table.setBounds (0, 0, 500, 100);
        table.setHeaderHeight (25);
        table.setRowHeight (25);
        table.addColumn ("Event", 100, false, {});
        table.addColumn ("Cue Name", 200, false, {});
        table.onCellText = [] (int, int) { return juce::String ("Cue "); };
        table.onCellEdited = [] (int, int, juce::String) {};
        table.setNumRows (1);

        DesktopWindow window (table, { 100, 400 });
        // Column ID 2 (Cue Name) of row 0 is expected to be a label that can be edited.
        auto* cell = dynamic_cast<juce::Label*> (table.getTable().getCellComponent (2, 0));

        if (cell == nullptr)
        {
            ADD_FAILURE() << "no label cell";
            return juce::Image();
        }

        cell->showEditor();
        auto* editor = cell->getCurrentTextEditor();

        // Typing needs the editor to hold the focus; without it the test fails and returns an
        // invalid picture.
        if (editor == nullptr || ! window.focus (*editor))
        {
            ADD_FAILURE() << "the cell's editor did not take the focus";
            return juce::Image();
        }

        editor->moveCaretToEnd();

        // Sends each character one at a time, with key code 0 and the character itself, as typed
        // keys arrive.
        for (auto c : typed)
            pressKey (*editor, juce::KeyPress (0, juce::ModifierKeys(), c));

        // Waits until the text is in place and the editor's font can draw all of it.
        EXPECT_TRUE (runUntil ([&] { return editor->getText() == "Cue " + typed
                                            && FontFallback::canDraw (editor->getFont(), editor->getText()); }))
            << editor->getText() << " in " << editor->getFont().getTypefaceName();

        return snapshot (table);
    };

    const auto first = typedPicture (cueOne);
    const auto second = typedPicture (cueTwo);
    // An invalid picture comes back only after a failure has already been reported.
    ASSERT_TRUE (first.isValid() && second.isValid());

    const juce::Rectangle<int> cellArea (100, 25, 200, 25);
    EXPECT_GT (differingPixels (first, second, cellArea), 20);

    if (HasFailure())
        saveImage (first, "cjk-typed-cell");
}

TEST_F (Fonts, ItalicLabelInTheDefaultFaceIsSlanted)
{
    // The default face here names its slanted variant Oblique; the framework asked for Italic
    // finds none and draws upright.
    struct Case { const char* id; const char* style; bool bold, italic; };
    const Case cases[] = {
        { "lbl_Plain", "", false, false },
        { "lbl_Line3", "Italics", false, true },
        { "lbl_Both", "Bold Italic", true, true },
    };

    juce::String parameters;
    int y = 10;

    for (auto& c : cases)
    {
        parameters << parameter (c.id, "PosX=\"10\" PosY=\"" + juce::String (y) + "\" Width=\"380\" Height=\"44\"",
                                 juce::String ("<Label Color=\"0xFFFFFFFF\" Style=\"") + c.style + "\">Hill</Label>");
        y += 50;
    }

    BuiltLayout layout (document (parameters, 400, 200));
    const auto image = layout.snapshot();
    auto* plain = layout.find<juce::Label> ("lbl_Plain");
    ASSERT_NE (plain, nullptr);

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* label = layout.find<juce::Label> (c.id);
        ASSERT_NE (label, nullptr);

        const auto font = label->getFont();
        EXPECT_EQ (font.isBold(), c.bold);
        EXPECT_EQ (font.isItalic(), c.italic);
        // The face's style names a slant, either Oblique or Italic, exactly when italic was asked
        // for.
        EXPECT_EQ (juce::String (font.getTypefacePtr()->getStyle()).containsIgnoreCase ("Oblique")
                       || juce::String (font.getTypefacePtr()->getStyle()).containsIgnoreCase ("Italic"), c.italic);
        EXPECT_FLOAT_EQ (font.getHeight(), 40.0f);

        if (c.italic)
        {
            // The same word slanted: the ink moves, whatever the weight.
            const auto area = label->getBounds().withPosition (0, 0);
            // Both clips are compared at the origin, so the plain word at y 10 is set against the
            // slanted word at y 60 or 110.
            EXPECT_GT (differingPixels (image.getClippedImage (label->getBounds()), image.getClippedImage (plain->getBounds()), area), 50);
        }
    }
}
