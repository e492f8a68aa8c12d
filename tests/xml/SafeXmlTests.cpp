/*
 * Tests the checks SafeXml runs before parsing and the results its parse gives. Helpers build
 * documents of a chosen nesting depth or attribute count, so each limit can be probed one step
 * either side of it. isRefusedBeforeParsing and parse must agree case by case. The optional out
 * flag of parse tells a refused document apart from text that simply is not XML.
 */
#include "xml/SafeXml.h"

#include <gtest/gtest.h>

namespace
{
    // Every value holds '>', so depth must not be judged by the first '>' inside an attribute;
    // nested(2) gives <a x='>'><a x='>'></a></a>.
    juce::String nested (int depth)
    {
        juce::MemoryOutputStream text;

        for (int i = 0; i < depth; ++i)
            text << "<a x='>'>";

        for (int i = 0; i < depth; ++i)
            text << "</a>";

        return text.toString();
    }

    // Every value contains '=', so attributes must not be counted by '=' signs; wide(2) gives
    // <FILELIST><FILE a0="v=0" a1="v=1"/></FILELIST>.
    juce::String wide (int attributes)
    {
        juce::MemoryOutputStream text;
        text << "<FILELIST><FILE";

        for (int i = 0; i < attributes; ++i)
            text << " a" << i << "=\"v=" << i << "\"";

        text << "/></FILELIST>";
        return text.toString();
    }
}

struct GuardCase
{
    const char* name;
    juce::String text;
    bool refused;
};

TEST (SafeXml, RefusesDeepWideAndTypedDocumentsBeforeParsing)
{
    // 100 levels and 256 attributes pass, and one more of either is refused. A document type
    // declaration is refused in either case of letters, but not when it sits inside a comment or
    // CDATA.
    const GuardCase cases[] = {
        { "at the nesting limit", nested (100), false },
        { "one level deeper", nested (101), true },
        // 200,000 levels overflowed the parser's stack and ended the program.
        { "far too deep", nested (200000), true },
        { "self-closing elements do not nest", "<r>" + juce::String::repeatedString ("<a/>", 5000) + "</r>", false },
        { "at the attribute limit", wide (256), false },
        { "one attribute more", wide (257), true },
        { "far too wide", wide (200000), true },
        { "'=' inside values is no attribute", "<r a=\"x=y=z=\" b='==='/>", false },
        { "a document type", "<!DOCTYPE r [<!ENTITY a \"x&a;\">]><r>&a;</r>", true },
        { "a document type in lower case", "<!doctype r><r/>", true },
        { "document type inside a comment", "<!-- <!DOCTYPE r> --><r/>", false },
        { "document type inside CDATA", "<r><![CDATA[<!DOCTYPE r><a><a><a>]]></r>", false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (SafeXml::isRefusedBeforeParsing (c.text), c.refused);
        // A refused document must also give no element from parse.
        EXPECT_EQ (SafeXml::parse (c.text) == nullptr, c.refused);
    }
}

TEST (SafeXml, ParsingTellsARefusedDocumentFromTextThatIsNoXml)
{
    struct Case { const char* name; juce::String text; bool parsed, refused; };
    const Case cases[] = {
        { "a document", "<FILELIST><FILE NAME=\"a\"/></FILELIST>", true, false },
        { "no XML", "Service unavailable", false, false },
        { "not well-formed", "<a><b></a>", false, false },
        { "too deep", nested (101), false, true },
        { "too wide", wide (257), false, true },
        { "a document type", "<!DOCTYPE r><r/>", false, true },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The flag starts opposite to the expected answer, so a parse that leaves it untouched
        // fails the check.
        bool refused = ! c.refused;   // overwritten either way
        EXPECT_EQ (SafeXml::parse (c.text, {}, &refused) != nullptr, c.parsed);
        EXPECT_EQ (refused, c.refused);
    }
}

TEST (SafeXml, LimitsCanBeNarrowed)
{
    SafeXml::Limits limits;
    // With 3 levels and 2 attributes allowed, a > b > c with two attributes on c passes, while a
    // fourth level or a third attribute is refused.
    limits.maximumNesting = 3;
    limits.maximumAttributes = 2;

    EXPECT_NE (SafeXml::parse ("<a><b><c x='1' y='2'/></b></a>", limits), nullptr);
    EXPECT_EQ (SafeXml::parse ("<a><b><c><d></d></c></b></a>", limits), nullptr);
    EXPECT_EQ (SafeXml::parse ("<a><b x='1' y='2' z='3'/></a>", limits), nullptr);
}

TEST (SafeXml, GivesNothingForTextThatIsNoXml)
{
    for (auto* text : { "", "not xml", "<a><b></a>", "<?xml version=\"1.0\"?>" })
    {
        SCOPED_TRACE (text);
        EXPECT_EQ (SafeXml::parse (text), nullptr);
    }

    // A declaration alone gives nothing, but followed by a root element it parses and yields that
    // root, FILELIST.
    const auto element = SafeXml::parse ("<?xml version=\"1.0\"?><FILELIST><FILE NAME=\"a\"/></FILELIST>");
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getTagName(), "FILELIST");
    EXPECT_EQ (element->getChildElement (0)->getStringAttribute ("NAME"), "a");
}
