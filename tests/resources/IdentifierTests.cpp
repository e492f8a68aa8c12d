/*
 * Tests the embedded resource lookup: how file names map to identifiers, that the seven-segment
 * font can be fetched and turned into a typeface, and that names which don't match exactly give
 * null with size zero.
 */
#include <gtest/gtest.h>

#include "resources/EmbeddedResources.h"

#include <juce_graphics/juce_graphics.h>

struct IdCase { const char* file; bool dropHyphens; const char* identifier; };

TEST (EmbeddedResources, IdentifiersFollowTheFileName)
{
    // Per these cases, dots become underscores, a leading digit gets an underscore prefix, and
    // hyphens are removed only when dropHyphens is true.
    const IdCase cases[] = {
        { "Velmora.xml", false, "Velmora_xml" },
        { "7segment.ttf", false, "_7segment_ttf" },
        { "Stop_80px_2F.png", true, "Stop_80px_2F_png" },
        { "Full-Screen.png", true, "FullScreen_png" },
        { "Full-Screen.png", false, "Full-Screen_png" },
        { "a.b.c", false, "a_b_c" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        EXPECT_EQ (EmbeddedResources::identifierForFileName (c.file, c.dropHyphens), juce::String (c.identifier));
    }
}

TEST (EmbeddedResources, SevenSegmentFontIsEmbeddedAndLoads)
{
    int size = 0;
    const auto* data = EmbeddedResources::getNamedResource ("_7segment_ttf", size);
    ASSERT_NE (data, nullptr);
    EXPECT_GT (size, 1000);

    auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    ASSERT_NE (typeface, nullptr);
    EXPECT_TRUE (typeface->getName().containsIgnoreCase ("DSEG7"));
}

TEST (EmbeddedResources, MissesGiveNothing)
{
    // Each name misses: lookup needs the exact identifier, not the file name, with matching case
    // and no extra characters.
    for (const char* name : { "", "Velmora.xml", "_7SEGMENT_TTF", "_7segment_ttf_", "nothing" })
    {
        SCOPED_TRACE (name);
        // Size starts at 99 so the check shows that a miss writes zero rather than leaving it
        // unchanged.
        int size = 99;
        EXPECT_EQ (EmbeddedResources::getNamedResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
    }

    int size = 99;
    EXPECT_EQ (EmbeddedResources::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}
