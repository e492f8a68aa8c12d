#include <gtest/gtest.h>

#include "show/controller/PictureLoader.h"
#include "tests/show/media/MediaFixtures.h"
#include "tests/support/TestEnvironment.h"

using velmora::test::runUntil;

namespace
{
    struct Report
    {
        juce::String path;
        juce::Image picture;
    };

    class PictureLoaderTest : public GuiTest
    {
    protected:
        void SetUp() override
        {
            GuiTest::SetUp();
            folder = MediaFixtures::makeFolder();
        }

        juce::String makePng (const juce::String& name, int width, int height)
        {
            return MediaFixtures::makePng (folder, name, width, height, juce::Colour (0xFF2040E0)).getFullPathName();
        }

        juce::File folder;
        std::vector<Report> reports;
        PictureLoader loader { [this] (const juce::String& path, const juce::Image& picture)
                               { reports.push_back ({ path, picture }); } };
    };
}

TEST_F (PictureLoaderTest, ReportsOnlyThePictureAskedForLast)
{
    const auto first = makePng ("first.png", 3000, 2000);
    const auto second = makePng ("second.png", 300, 200);
    const auto last = makePng ("last.png", 320, 240);

    loader.load (first, {});
    loader.load (second, {});
    loader.cancel();
    loader.load (last, {});
    EXPECT_EQ (loader.getLoadingPath(), last);
    EXPECT_TRUE (reports.empty()) << "reported from inside a call";

    // The decoder works through them in order: once the last has come, the others are done with.
    ASSERT_TRUE (runUntil ([&] { return ! reports.empty(); }));
    ASSERT_EQ (reports.size(), 1u);
    EXPECT_EQ (reports[0].path, last);
    EXPECT_EQ (reports[0].picture.getBounds(), juce::Rectangle<int> (320, 240));
    EXPECT_TRUE (loader.getLoadingPath().isEmpty());

    // Only what was reported went into the cache.
    EXPECT_TRUE (PictureLoader::findDecoded (last).has_value());
    EXPECT_FALSE (PictureLoader::findDecoded (first).has_value());
}

TEST_F (PictureLoaderTest, AFileThatCannotBeDecodedIsReportedAsNoPicture)
{
    struct Case { const char* what; juce::String path; };
    const Case cases[] = {
        { "junk", MediaFixtures::makeJunk (folder, "junk.png").getFullPathName() },
        { "a missing file", folder.getChildFile ("missing.jpg").getFullPathName() },
        { "a relative path", "relative/slide.png" },
        { "a named pipe, which would block the reader", MediaFixtures::makeFifo (folder, "pipe.png").getFullPathName() },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        reports.clear();
        loader.load (c.path, {});

        ASSERT_TRUE (runUntil ([&] { return ! reports.empty(); }));
        EXPECT_EQ (reports[0].path, c.path);
        EXPECT_FALSE (reports[0].picture.isValid());
        EXPECT_FALSE (PictureLoader::findDecoded (c.path).has_value());
    }
}

TEST_F (PictureLoaderTest, AskingAgainForThePictureBeingReadReadsItOnce)
{
    const auto slide = makePng ("slide.png", 640, 360);

    loader.load (slide, {});
    loader.load (slide, {});

    ASSERT_TRUE (runUntil ([&] { return ! reports.empty(); }));
    velmora::test::pumpFor (100);   // a second report would come within this
    EXPECT_EQ (reports.size(), 1u);
}

TEST_F (PictureLoaderTest, ReportsThePictureFittedToItsArea)
{
    const auto large = makePng ("large.png", 3000, 2000);

    loader.load (large, { 640, 360 });
    ASSERT_TRUE (runUntil ([&] { return ! reports.empty(); }));
    EXPECT_EQ (reports[0].picture.getBounds(), juce::Rectangle<int> (540, 360));

    // The whole picture is kept: a larger area gets a larger copy, without reading the file again.
    ASSERT_TRUE (PictureLoader::findDecoded (large).has_value());
    EXPECT_EQ (PictureLoader::findDecoded (large)->getBounds(), juce::Rectangle<int> (3000, 2000));
    reports.clear();
    loader.load (large, { 1920, 1080 });
    ASSERT_TRUE (runUntil ([&] { return ! reports.empty(); }));
    EXPECT_EQ (reports[0].picture.getBounds(), juce::Rectangle<int> (1620, 1080));
}

TEST (PictureFitting, OnlyEverMakesSmallerInProportion)
{
    struct Case { int width, height; juce::Rectangle<int> area; juce::Rectangle<int> fitted; };
    const Case cases[] = {
        { 6000, 4000, { 640, 360 },   { 540, 360 } },
        { 3840, 2160, { 1920, 1080 }, { 1920, 1080 } },
        { 3840, 2160, { 640, 480 },   { 640, 360 } },
        { 400, 100,   { 640, 360 },   { 400, 100 } },
        { 6000, 4000, {},             { 6000, 4000 } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + " in " + c.area.toString());
        const juce::Image picture (juce::Image::RGB, c.width, c.height, false);
        EXPECT_EQ (PictureLoader::fitted (picture, c.area).getBounds(), c.fitted);
    }
}
