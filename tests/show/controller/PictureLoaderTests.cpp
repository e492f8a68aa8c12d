/*
 * Tests the loader that reads pictures off the message thread and reports each one through a
 * callback: only the last asked for is reported, never from inside load, and a failure comes as an
 * invalid image. Decoded pictures go into a cache that findDecoded reads, kept at full size and
 * fitted to each request's area. A second fixture gives the loader a reader that waits at a
 * StallGate before files named "stalled", or opens files the test holds a kernel lease on, showing
 * that stuck reads hold back neither later pictures nor the loader's destruction, and that at most
 * maxReaders of them are stuck at once. The fitting rule itself is tested apart, without files.
 */
#include <gtest/gtest.h>

#include "show/controller/PictureLoader.h"
#include "tests/show/media/MediaFixtures.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/core/LeasedFile.h"
#include "tests/support/core/StallGate.h"

#include <atomic>
#include <cstdio>
#include <new>

using velmora::test::runUntil;
using velmora::test::StallGate;

namespace
{
    // One call of the loader's callback.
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

        PictureLoader::Callback reportTo (std::vector<Report>& list)
        {
            // Captures the list by reference; the fixture declares the list before the loader, so
            // the list outlives it.
            return [&list] (const juce::String& path, const juce::Image& picture) { list.push_back ({ path, picture }); };
        }

        juce::File folder;
        std::vector<Report> reports;
        PictureLoader loader { reportTo (reports) };
    };

    /** The real reading, except that files whose name holds "stalled" wait at the gate before
        they are opened, as on a network share that stopped answering.
    */
    PictureLoader::Reader stallingReader (std::shared_ptr<StallGate> gate)
    {
        // The gate's shared_ptr is copied into the lambda, so reader threads left behind still
        // hold it after the fixture has gone.
        return [gate] (const juce::String& path, const std::function<bool()>& stopWanted)
        {
            if (path.contains ("stalled"))
                gate->pass();

            // The real reading, with the stop check passed on.
            return PictureLoader::readPicture (path, stopWanted);
        };
    }

    /** The media tests with pictures whose storage stalls. The gate opens at the end, so that
        no thread is left waiting after the test.
    */
    class StalledPictureLoaderTest : public PictureLoaderTest
    {
    protected:
        void TearDown() override
        {
            // Opened before the wait below, or stuck reads would never end and the wait would
            // fail.
            gate->open();
            // Every reader thread must have finished once the gate is open, so none runs on into
            // the next test.
            EXPECT_TRUE (velmora::test::waitOnThisThread ([] { return BackgroundJobs::threadsLeftBehind() == 0; }));
            PictureLoaderTest::TearDown();
        }

        std::shared_ptr<StallGate> gate = std::make_shared<StallGate>();
        std::vector<Report> seen;
        // Declared after the gate and the list it uses, so it is built after them and destroyed
        // before them.
        PictureLoader stalling { reportTo (seen), stallingReader (gate) };
    };
}

TEST_F (PictureLoaderTest, ReportsOnlyThePictureAskedForLast)
{
    const auto first = makePng ("first.png", 3000, 2000);
    const auto second = makePng ("second.png", 300, 200);
    const auto last = makePng ("last.png", 320, 240);

    loader.load (first, {});
    loader.load (second, {});
    // cancel, then a new load, leaves last as the only picture wanted.
    loader.cancel();
    loader.load (last, {});
    EXPECT_EQ (loader.getLoadingPath(), last);
    // load only starts the work; reports come later, through the message loop.
    EXPECT_TRUE (reports.empty()) << "reported from inside a call";

    // The decoder works through them in order: once the last has come, the others are done with.
    ASSERT_TRUE (runUntil ([&] { return ! reports.empty(); }));
    ASSERT_EQ (reports.size(), 1u);
    EXPECT_EQ (reports[0].path, last);
    // An empty area asks for no fitting, so the picture comes at full size.
    EXPECT_EQ (reports[0].picture.getBounds(), juce::Rectangle<int> (320, 240));
    EXPECT_TRUE (loader.getLoadingPath().isEmpty());

    // Only what was reported went into the cache.
    EXPECT_TRUE (PictureLoader::findDecoded (last).has_value());
    // first was never reported, so it never went into the cache, whether or not it was read.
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
        // No failure goes into the cache.
        EXPECT_FALSE (PictureLoader::findDecoded (c.path).has_value());
    }
}

TEST_F (PictureLoaderTest, AskingAgainForThePictureBeingReadReadsItOnce)
{
    const auto slide = makePng ("slide.png", 640, 360);

    loader.load (slide, {});
    // The same path again while its read is under way.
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
    // 3000 x 2000 into 640 x 360: the height limits, 360 / 2000 = 0.18, and 3000 x 0.18 = 540.
    EXPECT_EQ (reports[0].picture.getBounds(), juce::Rectangle<int> (540, 360));

    // The whole picture is kept: a larger area gets a larger copy, without reading the file again.
    ASSERT_TRUE (PictureLoader::findDecoded (large).has_value());
    EXPECT_EQ (PictureLoader::findDecoded (large)->getBounds(), juce::Rectangle<int> (3000, 2000));
    reports.clear();
    loader.load (large, { 1920, 1080 });
    ASSERT_TRUE (runUntil ([&] { return ! reports.empty(); }));
    // Into 1920 x 1080: 1080 / 2000 = 0.54, so the width is 1620.
    EXPECT_EQ (reports[0].picture.getBounds(), juce::Rectangle<int> (1620, 1080));
}

TEST (PictureFitting, OnlyEverMakesSmallerInProportion)
{
    struct Case { int width, height; juce::Rectangle<int> area; juce::Rectangle<int> fitted; };
    // 400 x 100 in 640 x 360 stays as it is rather than growing; 3840 x 2160 in 640 x 480 is bound
    // by width, 640 / 3840 giving a height of 360; an empty area leaves any size unchanged.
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

TEST_F (StalledPictureLoaderTest, APictureWhoseStorageStallsHoldsNotTheNextOne)
{
    struct Case { const char* what; bool byLease; };
    const Case cases[] = {
        { "A's read waits (storage that stopped answering)", false },
        { "A's open waits in the kernel (a lease)", true },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        seen.clear();
        const auto stalled = makePng (c.byLease ? "leased.png" : "stalled.png", 1280, 720);
        const auto local = makePng (c.byLease ? "local-after-lease.png" : "local.png", 320, 240);
        std::unique_ptr<velmora::test::LeasedFile> lease;

        if (c.byLease)
        {
            // The lease held by the test makes the reader's open of that file wait in the kernel
            // while it is held.
            lease = std::make_unique<velmora::test::LeasedFile> (juce::File (stalled));
            ASSERT_TRUE (lease->isHeld()) << "the kernel gave no lease on the test's own file";
        }

        // Either an open waiting on the lease or one reader at the gate.
        const auto aStalls = [&] { return c.byLease ? lease->hasWaitingOpen() : gate->getNumWaiting() == 1; };
        stalling.load (stalled, {});
        // B is asked for only once A is really stuck; otherwise B could come first and prove
        // nothing.
        ASSERT_TRUE (velmora::test::waitOnThisThread (aStalls, 20000)) << "picture A was never read";

        const auto askedAt = juce::Time::getMillisecondCounterHiRes();
        stalling.load (local, {});
        ASSERT_TRUE (runUntil ([&] { return ! seen.empty(); }, 20000)) << "picture B waited behind A";
        // Printed for information only; no limit is checked on it.
        std::printf ("[ measured ] picture B reported %.0f ms after it was asked for while %s\n",
                     juce::Time::getMillisecondCounterHiRes() - askedAt, c.what);

        ASSERT_EQ (seen.size(), 1u);
        EXPECT_EQ (seen[0].path, local);
        EXPECT_TRUE (MediaFixtures::isNear (seen[0].picture.getPixelAt (160, 120), juce::Colour (0xFF2040E0)));
        // Checked after B came: A was stuck the whole time B was read.
        EXPECT_TRUE (aStalls()) << "A no longer stalls: the case proves nothing";

        // The storage answers again: A's read ends, reporting nothing (B is the picture wanted).
        if (lease != nullptr)
            lease->release();
    }

    // The gate case's read of A ends here, and must report nothing.
    gate->open();
    velmora::test::pumpFor (200);   // a late report of A would come within this
    EXPECT_EQ (seen.size(), 1u);
}

TEST_F (StalledPictureLoaderTest, AFileAskedForAgainWhileItsReadIsStuckIsReadOnce)
{
    const auto stalled = makePng ("stalled.png", 640, 360);
    const auto local = makePng ("local.png", 320, 240);

    stalling.load (stalled, {});
    ASSERT_TRUE (gate->waitForWaiting (1, 20000));
    stalling.load (local, {});
    ASSERT_TRUE (runUntil ([&] { return ! seen.empty(); }, 20000));

    // Asked for again, with a cancel and another area between: the stuck read takes it over.
    stalling.load (stalled, {});
    stalling.cancel();
    stalling.load (stalled, { 320, 180 });
    velmora::test::pumpFor (200);   // a second read would wait at the gate within this
    // Only one thread at the gate: the later asks joined the read already waiting.
    EXPECT_EQ (gate->getNumWaiting(), 1) << "the stalled file was read more than once at a time";

    // The storage answers again: that one read reports the picture, fitted to the area of now.
    gate->open();
    ASSERT_TRUE (runUntil ([&] { return seen.size() == 2; }, 20000));
    EXPECT_EQ (seen[1].path, stalled);
    // Fitted to 320 x 180, the area of the last ask, though the read began with none.
    EXPECT_EQ (seen[1].picture.getBounds(), juce::Rectangle<int> (320, 180));
}

TEST_F (StalledPictureLoaderTest, AtMostMaxReadersReadsWaitAtOnceAndTheLastAskedForComes)
{
    juce::StringArray stalled;

    // Each stuck before the next is asked for (one no longer wanted by the time its thread
    // comes is not read at all).
    for (int i = 0; i < PictureLoader::maxReaders + 4; ++i)
    {
        stalled.add (makePng ("stalled-" + juce::String (i) + ".png", 64, 36));
        stalling.load (stalled[i], {});

        if (i < PictureLoader::maxReaders)
        {
            // Each of the first maxReaders must reach the gate; the four beyond them are asked for
            // without waiting, as they must not start.
            ASSERT_TRUE (gate->waitForWaiting (i + 1, 20000)) << "read " << i + 1 << " never began";
        }
    }

    velmora::test::pumpFor (200);   // a read beyond the bound would wait at the gate within this
    EXPECT_EQ (gate->getNumWaiting(), PictureLoader::maxReaders);

    gate->open();
    ASSERT_TRUE (runUntil ([&] { return ! seen.empty(); }, 20000));
    // The first report is of the last file asked for; the earlier ones, freed by the opened gate,
    // are no longer wanted.
    EXPECT_EQ (seen[0].path, stalled[stalled.size() - 1]);
}

TEST_F (StalledPictureLoaderTest, GoingWithReadsStuckLeavesThemBehindAndReturns)
{
    {
        // Destroyed at the end of this scope while two of its reads are stuck at the gate.
        PictureLoader going ([] (const juce::String&, const juce::Image&) {}, stallingReader (gate));
        going.load (makePng ("stalled-1.png", 64, 36), {});
        ASSERT_TRUE (gate->waitForWaiting (1, 20000));
        going.load (makePng ("stalled-2.png", 64, 36), {});
        ASSERT_TRUE (gate->waitForWaiting (2, 20000));
    }

    // The destructor returned without waiting for them; both threads count as left behind until
    // the fixture's TearDown opens the gate.
    EXPECT_EQ (BackgroundJobs::threadsLeftBehind(), 2);
}

TEST_F (PictureLoaderTest, AReadThatThrowsCountsAsNoPictureAndTheFileMayBeReadAgain)
{
    const auto failing = makePng ("fails-once.png", 320, 240);
    // Shared and atomic, as the reader runs on other threads.
    auto calls = std::make_shared<std::atomic<int>> (0);
    std::vector<Report> seen;
    PictureLoader throwingOnce (reportTo (seen), [calls] (const juce::String& path, const std::function<bool()>& stopWanted)
    {
        // Throws on the first read of that file only.
        if (path.contains ("fails-once") && ++*calls == 1)
            throw std::bad_alloc();

        return PictureLoader::readPicture (path, stopWanted);
    });

    throwingOnce.load (failing, {});
    ASSERT_TRUE (runUntil ([&] { return seen.size() == 1; }));
    EXPECT_EQ (seen[0].path, failing);
    // The exception came back as a report of no picture.
    EXPECT_FALSE (seen[0].picture.isValid());

    // A different file is loaded and reported in between, so the next ask for the failing one is a
    // fresh one.
    throwingOnce.load (makePng ("between.png", 64, 36), {});
    ASSERT_TRUE (runUntil ([&] { return seen.size() == 2; }));

    throwingOnce.load (failing, {});
    ASSERT_TRUE (runUntil ([&] { return seen.size() == 3; })) << "the file was never read again";
    EXPECT_EQ (seen[2].path, failing);
    // The second read succeeds: the failure was not kept.
    EXPECT_TRUE (seen[2].picture.isValid());
}
