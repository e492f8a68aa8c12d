// The built program with show media on storage that stops answering (a network share that
// dropped, a pulled USB disk), made so by the tests' preload library: one file's reads, stat
// calls or opens wait for ever. The show's ticks go on while the file stalls, watched on the web
// remote as a browser sees them, the next event's media on local disk shows in the output window
// as if nothing had stalled, and quitting ends the program within two seconds.

#include <gtest/gtest.h>

#include "show/core/ProjectFile.h"
#include "tests/app/StalledFileEnvironment.h"
#include "tests/support/core/EventLists.h"
#include "tests/support/core/EventTestHelpers.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/OperatorDesktop.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/ProgramWithRemoteTest.h"

#include <csignal>
#include <iostream>

using namespace velmora::test;

namespace
{
    enum class Media { none, picture, tone, clip };

    struct StallCase
    {
        const char* name;
        std::vector<std::pair<int, Media>> events;   // seconds and media of each event, in order
        int stalledEvent;                            // the event whose file stalls (from 0)
        const char* calls;                           // which calls on it stall (the preload's list)
        const char* armedAt;                         // the stall begins at this push of the clock; none: at once
        const char* tickWhileStalled;                // a push of the clock at least two seconds into the stall
    };

    const StallCase stallCases[] = {
        // The video window's picture reader waits in the read: the show goes on, and so must the quit.
        { "APictureBeingRead", { { 6, Media::picture } }, 0, "read", nullptr, "Line5=00:00:02" },

        // Opening the audio file reads its header.
        { "AnAudioFileBeingOpened", { { 6, Media::tone } }, 0, "read", nullptr, "Line5=00:00:02" },

        // The file stops answering while it plays: the audio device's thread must not wait for it.
        { "AnAudioFileWhileItPlays", { { 8, Media::tone } }, 0, "read", "Line5=00:00:01", "Line5=00:00:04" },

        // The stat of the next event's media, as the show moves into that event.
        { "TheNextEventsMediaFile", { { 2, Media::none }, { 6, Media::clip } }, 1, "stat,open", "Line5=00:00:01",
          "Line5=00:00:04" },

        // The stat of a file that only a cell of the cue table shows (its event never comes).
        { "AFileOnlyItsCueTableCellShows", { { 2, Media::none }, { 4, Media::none }, { 6, Media::tone } }, 2, "stat",
          "Line5=00:00:01", "Line5=00:00:04" },
    };

    void PrintTo (const StallCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    juce::File makeMedia (const juce::File& folder, Media kind, int index)
    {
        const auto name = "event-" + juce::String (index + 1);

        switch (kind)
        {
            case Media::picture: return MediaFiles::makePng (folder, name + ".png", 1280, 720, juce::Colour (0xFF2040E0));
            case Media::tone:    return MediaFiles::makeToneWav (folder, name + ".wav", 0.5f, 12.0);
            case Media::clip:    return MediaFiles::makeAvi (folder, name + ".avi", juce::Colour (0xFFE01010), 320, 240, 150);
            case Media::none:    break;
        }

        return {};
    }
}

class StalledStorageProgram : public ProgramWithRemoteTest,
                              public ::testing::WithParamInterface<StallCase>
{
};

TEST_P (StalledStorageProgram, TheShowGoesOnAndSigtermEndsTheProgramWithinTwoSeconds)
{
    const auto& c = GetParam();
    TempFolder temp;
    std::vector<MediaEvent> entries;
    juce::File stalledFile;

    for (size_t i = 0; i < c.events.size(); ++i)
    {
        const auto media = makeMedia (temp.folder, c.events[i].second, (int) i);
        ASSERT_TRUE (c.events[i].second == Media::none || media.existsAsFile()) << "could not make the media of event " << i + 1;
        entries.push_back ({ c.events[i].first, "Cue " + juce::String ((int) i + 1), media });

        if ((int) i == c.stalledEvent)
            stalledFile = media;
    }

    const auto project = temp["stalled.VLMprj"];
    ASSERT_TRUE (ProjectFile::writeFile (project, makeMediaEvents (entries)).wasOk());

    const auto stalledMark = temp["stalled"];
    const auto arm = temp["stall-now"];
    const auto environment = stalledFileEnvironment (stalledFile, stalledMark, c.calls, c.armedAt != nullptr ? arm : juce::File());
    ASSERT_TRUE (startProgram ({ project.getFullPathName() }, true, environment));
    ASSERT_TRUE (connectBrowser());
    ASSERT_TRUE (startShowWithSpace());

    if (c.armedAt != nullptr)
    {
        ASSERT_TRUE (browser->waitFor (c.armedAt, reactionMs)) << "the clock never read " << c.armedAt;
        ASSERT_TRUE (arm.create().wasOk());
    }

    ASSERT_TRUE (runUntil ([&] { return stalledMark.exists(); }, reactionMs)) << "the file was never asked for";

    // The show goes on meanwhile: the file waits, not the clock.
    EXPECT_TRUE (browser->waitFor (c.tickWhileStalled, reactionMs)) << "the clock stopped while the file stalled";

    program.sendSignal (SIGTERM);
    const int boundMs = 2000 * velmora::test::slowdown();
    EXPECT_EQ (program.waitForExit (boundMs), 0) << "the program did not end within " << boundMs << " ms of SIGTERM";
}

INSTANTIATE_TEST_SUITE_P (Stalls, StalledStorageProgram, ::testing::ValuesIn (stallCases),
                          [] (const ::testing::TestParamInfo<StallCase>& row) { return std::string (row.param.name); });

namespace
{
    struct NextMediaCase
    {
        const char* name;
        Media kind;           // of both events' media: the first one's stalls, the second's is on local disk
        const char* calls;    // which calls on the first one's file wait (the preload's list)
        const char* quitBy;   // "SIGTERM", "SIGINT", or "close": the window manager's close of the main window
    };

    const NextMediaCase nextMediaCases[] = {
        { "APictureBeingRead", Media::picture, "read", "SIGTERM" },
        { "APictureBeingOpened", Media::picture, "open", "close" },
        { "AVideoBeingRead", Media::clip, "read", "close" },
        { "AVideoBeingOpened", Media::clip, "open", "SIGINT" },
    };

    void PrintTo (const NextMediaCase& c, std::ostream* os)
    {
        *os << c.name;
    }
}

class StalledThenLocalMediaProgram : public ProgramWithRemoteTest,
                                     public ::testing::WithParamInterface<NextMediaCase>
{
};

TEST_P (StalledThenLocalMediaProgram, TheNextEventsMediaShowsWhileTheStalledOneIsLeftBehindAndQuittingIsBounded)
{
    const auto& c = GetParam();
    const juce::Colour localGreen (0xFF10E010);
    TempFolder temp;
    const auto stalled = makeMedia (temp.folder, c.kind, 0);
    const auto local = c.kind == Media::picture ? MediaFiles::makePng (temp.folder, "local.png", 640, 360, localGreen)
                                                : MediaFiles::makeAvi (temp.folder, "local.avi", localGreen, 320, 240, 150);
    ASSERT_TRUE (stalled.existsAsFile() && local.existsAsFile()) << "could not make the media";

    const auto project = temp["stalled-then-local.VLMprj"];
    ASSERT_TRUE (ProjectFile::writeFile (project, makeMediaEvents ({ { 2, "Stalled", stalled }, { 600, "Local", local } })).wasOk());

    const auto stalledMark = temp["stalled"];
    ASSERT_TRUE (startProgram ({ project.getFullPathName() }, true, stalledFileEnvironment (stalled, stalledMark, c.calls)));
    ASSERT_TRUE (connectBrowser());
    ASSERT_TRUE (startShowWithSpace());
    ASSERT_TRUE (runUntil ([&] { return stalledMark.exists(); }, reactionMs)) << "the first event's file was never asked for";

    // The second event's media shows, while the first one's stays stuck for good.
    ASSERT_TRUE (browser->waitFor ("Event=2", reactionMs)) << "the show never reached the second event";
    const auto reached = juce::Time::getMillisecondCounterHiRes();
    ProgramWindow videoWindow (program.getPid(), "Velmora - Video Output", reactionMs);
    ASSERT_TRUE (videoWindow.isValid()) << "the video window did not show";
    const auto showsLocal = [&] (const juce::Image& image)
    {
        return image.isValid() && isNear (image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2), localGreen, 24);
    };
    const auto image = videoWindow.captureUntil (showsLocal, reactionMs);
    ASSERT_TRUE (showsLocal (image)) << "the second event's media does not show; "
                                     << (image.isValid() ? saveImage (image, juce::String ("next-after-") + c.name).getFullPathName()
                                                         : juce::String ("no picture of the window"));
    std::cout << "[ measured ] the second event's media seen in the output window "
              << juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - reached) << " ms after the remote said the event began"
              << std::endl;

    const juce::String quitBy (c.quitBy);

    if (quitBy == "close")
        ASSERT_TRUE (sendDeleteWindow (program.windowsTitled ("Velmora")[0]));
    else
        program.sendSignal (quitBy == "SIGTERM" ? SIGTERM : SIGINT);

    const int boundMs = 2000 * velmora::test::slowdown();
    EXPECT_EQ (program.waitForExit (boundMs), 0) << "the program did not end within " << boundMs << " ms of being asked to quit ("
                                                 << quitBy << ")";
}

INSTANTIATE_TEST_SUITE_P (Stalls, StalledThenLocalMediaProgram, ::testing::ValuesIn (nextMediaCases),
                          [] (const ::testing::TestParamInfo<NextMediaCase>& row) { return std::string (row.param.name); });
