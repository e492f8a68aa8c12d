#include <gtest/gtest.h>

#include "ResourceTestHelpers.h"

using namespace velmora::test;

namespace
{
    // Everything some part of the program reads by identifier (layouts, pictures, credits, font).
    const char* const requiredIdentifiers[] = {
        "Velmora_xml",           "SettingsDialog_xml",  "BigDisplayDialog_xml", "About_xml",
        "About_htm",             "About_png",           "Orv_png",              "Play_80px_2F_png",
        "Pause_80px_2F_png",     "Stop_80px_2F_png",    "FullScreen_no_bkg_png", "upload_w128_png",
        "download_w128_png",     "cancel_w128_png",     "delete_w128_png",      "_7segment_ttf",
    };
}

TEST (ResourceLookup, EveryRequiredIdentifierResolves)
{
    for (auto* identifier : requiredIdentifiers)
    {
        SCOPED_TRACE (identifier);
        int size = -1;
        EXPECT_NE (EmbeddedResources::getNamedResource (identifier, size), nullptr);
        EXPECT_GT (size, 0);
    }
}

TEST (ResourceLookup, NamesCloseToTheDocumentsAndPicturesMiss)
{
    const char* const misses[] = {
        "Velmora.xml",     // the file name itself, with its point
        "velmora_xml",     // letter case matters
        "VELMORA_XML",
        "Velmora_XML",
        "about_PNG",
        "Orv.png",
        "7segment_ttf",    // an identifier starting with a digit needs its leading "_"
        "Velmora_xml ",
        "Velmora",
    };

    for (auto* identifier : misses)
    {
        SCOPED_TRACE (std::string ("\"") + identifier + "\"");
        int size = 1234;
        EXPECT_EQ (EmbeddedResources::getNamedResource (identifier, size), nullptr);
        EXPECT_EQ (size, 0);
    }
}

TEST (ResourceLookup, EveryFileIsEmbeddedByteForByteUnderItsIdentifier)
{
    const auto folder = resourceSourceFolder();
    const auto files = folder.findChildFiles (juce::File::findFiles, false);
    ASSERT_FALSE (files.isEmpty()) << folder.getFullPathName();

    for (auto& file : files)
    {
        SCOPED_TRACE (file.getFileName());
        juce::MemoryBlock onDisk;
        ASSERT_TRUE (file.loadFileAsData (onDisk));

        const auto identifier = EmbeddedResources::identifierForFileName (file.getFileName());
        EXPECT_EQ (resourceBytes (identifier.toRawUTF8()), onDisk);
    }

    // The files of the folder plus the seven-segment face, and nothing else.
    const auto identifiers = EmbeddedResources::getAllIdentifiers();
    EXPECT_EQ (identifiers.size(), files.size() + 1);
    EXPECT_TRUE (identifiers.contains ("_7segment_ttf"));
}
