/*
 * Checks how LayoutDocument::parse turns layout text into a document: which tag and attribute
 * names must match exactly and which ignore case, how product, panel and parameter values are
 * read, and which parameters a Restriction leaves out. Every test parses through the local parse
 * helper with the fixed platform text, so the restriction results here are the ones for
 * "Standalone ". parametersOf wraps bare Parameter elements in a one-panel document and hands back
 * that panel's parameters, which most tests then inspect.
 */
#include <gtest/gtest.h>

#include "ui/layout/LayoutDocument.h"

namespace
{
    // The platform text restrictions are matched against; LayoutValuesTests expects
    // getPlatformText to give this same text on this build, trailing blank included.
    const juce::String platform ("Standalone ");

    std::optional<LayoutDocument> parse (const juce::String& text)
    {
        return LayoutDocument::parse (text, platform);
    }

    // Wraps the given Parameter elements in a full Product, MainWindow and Panel document, so each
    // test states only its parameters and they always land in the first and only panel.
    juce::String withParameters (const juce::String& parameters)
    {
        return "<Product Code=\"QMAR\" Width=\"100\" Height=\"50\"><MainWindow><Panel ID=\"p\" Name=\"Main\">"
             + parameters + "</Panel></MainWindow></Product>";
    }

    // Returns an empty list when parsing fails or gives no panel, so the caller's size assertion
    // fails instead of indexing into nothing; the EXPECT_TRUE records the parse failure itself.
    std::vector<LayoutParameter> parametersOf (const juce::String& parameters)
    {
        const auto document = parse (withParameters (parameters));
        EXPECT_TRUE (document.has_value());
        return document.has_value() && ! document->panels.empty() ? document->panels[0].parameters
                                                                  : std::vector<LayoutParameter>();
    }
}

// Root and MainWindow names compare without case, but Panel must be spelled exactly: misspelled
// panels and unknown siblings such as Other are skipped, not errors. A wrong root, malformed XML,
// plain text and empty text all give no document.
TEST (LayoutDocument, RootAndMainWindowMatchIgnoringCase)
{
    struct Case { const char* text; bool parses; int panels; };
    const Case cases[] = {
        { "<Product><MainWindow><Panel/></MainWindow></Product>", true, 1 },
        { "<product><mainwindow><Panel/></mainwindow></product>", true, 1 },
        { "<PRODUCT><MainWindow><panel/><PANEL/></MainWindow></PRODUCT>", true, 0 },   // Panel must match exactly
        { "<Product><MainWindow><Panel/><Other/><Panel/></MainWindow></Product>", true, 2 },
        { "<Layout><MainWindow><Panel/></MainWindow></Layout>", false, 0 },
        { "<Product><MainWindow><Panel></MainWindow></Product>", false, 0 },          // malformed
        { "not xml at all", false, 0 },
        { "", false, 0 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto document = parse (c.text);
        // An ASSERT leaves the whole test on the first case whose parse outcome differs, so later
        // cases go unchecked; the panel count is compared only when a document exists.
        ASSERT_EQ (document.has_value(), c.parses);

        if (document.has_value())
        {
            EXPECT_EQ ((int) document->panels.size(), c.panels);
        }
    }
}

TEST (LayoutDocument, ProductValuesFollowTheValueRules)
{
    // Code and Name are kept as text. Width reads its leading digits, so "800px" gives 800. Height
    // skips leading blanks, so "  600" gives 600. A Product with no MainWindow child still parses,
    // with hasMainWindow false.
    const auto document = parse ("<Product Code=\"QMAR\" Name=\"Velmora\" Width=\"800px\" Height=\"  600\"/>");
    ASSERT_TRUE (document.has_value());
    EXPECT_EQ (document->productCode, "QMAR");
    EXPECT_EQ (document->productName, "Velmora");
    EXPECT_EQ (document->width, 800);
    EXPECT_EQ (document->height, 600);
    EXPECT_FALSE (document->hasMainWindow);
}

TEST (LayoutDocument, PanelAttributes)
{
    // Color here has no 0x prefix and is still read as hex digits. Background and SpecialFunction
    // are kept as the raw attribute text.
    const auto document = parse ("<Product><MainWindow><Panel ID=\"panel_main\" Name=\"Main\" Color=\"505060\" "
                                 "Background=\"About.png\" SpecialFunction=\"AudioMidiSettings\"/></MainWindow></Product>");
    ASSERT_TRUE (document.has_value());
    ASSERT_EQ (document->panels.size(), 1u);
    const auto& panel = document->panels[0];
    EXPECT_EQ (panel.id, "panel_main");
    EXPECT_EQ (panel.name, "Main");
    EXPECT_EQ (panel.colour.getARGB(), 0x00505060u);   // six digits: transparent
    EXPECT_EQ (panel.background, "About.png");
    EXPECT_EQ (panel.specialFunction, "AudioMidiSettings");
}

TEST (LayoutDocument, ParameterCommonAttributesAndDefaults)
{
    // Parameter a sets every common attribute. b shows what absent attributes give: empty bounds,
    // label size 15, opaque white label colour and no shadow. c spells its attribute names in
    // lower case.
    const auto parameters = parametersOf (
        "<Parameter ID=\"a\" Type=\"Slider\" Label=\"Speed\" PosX=\"10\" PosY=\"20\" Width=\"300\" Height=\"30\" "
        "Min=\"1\" Max=\"50\" Step=\"0.5\" Default=\"6\" LabelSize=\"12.5\" LabelColor=\"0xFF112233\" Shadow=\"0x80000000,4\"/>"
        "<Parameter ID=\"b\" Type=\"Label\"/>"
        "<Parameter id=\"c\" type=\"Label\" posx=\"5\" labelcolor=\"0xFF000000\"/>");

    ASSERT_EQ (parameters.size(), 3u);

    const auto& a = parameters[0];
    EXPECT_EQ (a.id, "a");
    EXPECT_EQ (a.type, "Slider");
    EXPECT_EQ (a.label, "Speed");
    // PosX, PosY, Width and Height become the bounds as x, y, width and height.
    EXPECT_EQ (a.bounds, juce::Rectangle<int> (10, 20, 300, 30));
    EXPECT_DOUBLE_EQ (a.minimum, 1.0);
    EXPECT_DOUBLE_EQ (a.maximum, 50.0);
    EXPECT_DOUBLE_EQ (a.step, 0.5);
    EXPECT_DOUBLE_EQ (a.defaultValue, 6.0);
    EXPECT_FLOAT_EQ (a.labelSize, 12.5f);
    EXPECT_EQ (a.labelColour.getARGB(), 0xFF112233u);
    // Shadow is kept as the raw attribute text at this stage, not split into colour, radius and
    // offset.
    EXPECT_EQ (a.shadow, "0x80000000,4");

    const auto& b = parameters[1];
    EXPECT_EQ (b.bounds, juce::Rectangle<int>());
    EXPECT_FLOAT_EQ (b.labelSize, 15.0f);
    EXPECT_EQ (b.labelColour.getARGB(), 0xFFFFFFFFu);
    EXPECT_TRUE (b.shadow.isEmpty());

    // Attribute names are case-sensitive: differently cased ones are absent.
    const auto& c = parameters[2];
    EXPECT_TRUE (c.id.isEmpty());
    EXPECT_TRUE (c.type.isEmpty());
    // The lower-case posx is not read, so x stays 0, as it does for b.
    EXPECT_EQ (c.bounds.getX(), 0);
    EXPECT_EQ (c.labelColour.getARGB(), 0xFFFFFFFFu);
}

TEST (LayoutDocument, ParameterTagsMustMatchExactly)
{
    // Parameter elements are picked by exact tag name, so parameter and PARAMETER are skipped and
    // only z is left.
    const auto parameters = parametersOf ("<parameter ID=\"x\" Type=\"Label\"/><PARAMETER ID=\"y\" Type=\"Label\"/>"
                                          "<Parameter ID=\"z\" Type=\"Label\"/>");
    ASSERT_EQ (parameters.size(), 1u);
    EXPECT_EQ (parameters[0].id, "z");
}

TEST (LayoutDocument, TypeChildMatchesIgnoringCaseButItemsAndColumnsExactly)
{
    // The child named after the Type value, here slidemenu for SlideMenu, matches without case,
    // and only the first such child is read. Inside it, Item and Column tags must match exactly,
    // so item and COLUMN are dropped. Items and columns are kept as attribute sets that are read
    // through getText and has.
    const auto parameters = parametersOf (
        "<Parameter ID=\"m\" Type=\"SlideMenu\">"
        "  <slidemenu Color=\"0xFF666A77\">"
        "    <Item ID=\"1\" Text=\"New\"/><item ID=\"2\" Text=\"lower\"/><Item Text=\"-\"/>"
        "    <Column Title=\"Event\"/><COLUMN Title=\"x\"/>"
        "  </slidemenu>"
        "  <SlideMenu Color=\"0xFF000000\"/>"
        "</Parameter>");

    ASSERT_EQ (parameters.size(), 1u);
    const auto& p = parameters[0];
    EXPECT_EQ (p.child.getColour ("Color").getARGB(), 0xFF666A77u);   // the first match is used
    ASSERT_EQ (p.items.size(), 2u);
    EXPECT_EQ (p.items[0].getText ("Text"), "New");
    EXPECT_EQ (p.items[1].getText ("Text"), "-");
    // The separator item "-" has no ID, and has reports the attribute as absent instead of as
    // empty.
    EXPECT_FALSE (p.items[1].has ("ID"));
    ASSERT_EQ (p.columns.size(), 1u);
    EXPECT_EQ (p.columns[0].getText ("Title"), "Event");
}

TEST (LayoutDocument, MissingTypeChildReadsAsAllDefaults)
{
    // With no child named after the Type, child still answers every lookup: has reports nothing,
    // and each getter returns the caller's default, here 30 for ItemHeight.
    const auto parameters = parametersOf ("<Parameter ID=\"t\" Type=\"TextButton\"/>");
    ASSERT_EQ (parameters.size(), 1u);
    EXPECT_FALSE (parameters[0].child.has ("Color"));
    EXPECT_EQ (parameters[0].child.getInteger ("ItemHeight", 30), 30);
}

TEST (LayoutDocument, TypeChildAttributesFollowTheValueRules)
{
    // The child's attributes are read by the LayoutValues rules: "yes" reads true, "12px" gives 12
    // and "0.5" gives 0.5. Missing names return the given default.
    const auto parameters = parametersOf (
        "<Parameter ID=\"l\" Type=\"Label\"><Label Color=\"\" Mouse=\"yes\" Frames=\"12px\" Opacity=\"0.5\"/></Parameter>");
    ASSERT_EQ (parameters.size(), 1u);
    const auto& child = parameters[0].child;

    // Present but empty: read by the rule (transparent), not replaced by the default.
    EXPECT_EQ (child.getColour ("Color", juce::Colour (0xFFFFFFFF)).getARGB(), 0x00000000u);
    EXPECT_TRUE (child.getBoolean ("Mouse"));
    EXPECT_EQ (child.getInteger ("Frames"), 12);
    EXPECT_DOUBLE_EQ (child.getDecimal ("Opacity", 1.0), 0.5);
    EXPECT_DOUBLE_EQ (child.getDecimal ("Missing", 1.0), 1.0);
    EXPECT_TRUE (child.getBoolean ("Missing", true));
}

TEST (LayoutDocument, LabelTextIsAllNestedTextTrimmedWithoutTabs)
{
    // The text joins all text nested in the Parameter, the child's included, then drops tab
    // characters and trims the ends. In the first case that leaves "Event 1 -Duration: 00:00:00",
    // with the newlines lost in the trim. In the second, "Big " + "cue" + " text" keeps the inner
    // blanks.
    const auto parameters = parametersOf (
        "<Parameter ID=\"l\" Type=\"Label\"><Label Color=\"0xFFFFFFFF\">\n\t\t\tEvent 1 -\tDuration: 00:00:00\n\t\t</Label></Parameter>"
        "<Parameter ID=\"m\" Type=\"Label\">Big <Label>cue</Label> text</Parameter>");

    ASSERT_EQ (parameters.size(), 2u);
    EXPECT_EQ (parameters[0].text, "Event 1 -Duration: 00:00:00");
    EXPECT_EQ (parameters[1].text, "Big cue text");
}

TEST (LayoutDocument, RestrictionLeavesOutHiddenParameters)
{
    // On "Standalone ": android has a HideIf but no ShowIf, so it is hidden. windows names no word
    // of the platform. standalone matches through a lower-case restriction tag and a lower-case
    // word. hideWins is shown by Standalone but hidden by the HideIf, and HideIf wins. blanks has
    // a doubled blank that yields an empty token, which matches. free has no restriction.
    const auto parameters = parametersOf (
        "<Parameter ID=\"android\" Type=\"Label\"><Restriction HideIf=\"Android\"/></Parameter>"
        "<Parameter ID=\"windows\" Type=\"Label\"><Restriction ShowIf=\"Windows\"/></Parameter>"
        "<Parameter ID=\"standalone\" Type=\"Label\"><restriction ShowIf=\"standalone\"/></Parameter>"
        "<Parameter ID=\"hideWins\" Type=\"Label\"><Restriction ShowIf=\"Windows Mac Standalone\" HideIf=\"Standalone\"/></Parameter>"
        "<Parameter ID=\"blanks\" Type=\"Label\"><Restriction ShowIf=\"Windows  Mac\"/></Parameter>"
        "<Parameter ID=\"free\" Type=\"Label\"/>");

    juce::StringArray ids;

    for (auto& p : parameters)
        ids.add (p.id);

    EXPECT_EQ (ids.joinIntoString (","), "standalone,blanks,free");
}
