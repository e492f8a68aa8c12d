// The built program plays audio files whose headers lie: a sample rate that no recording has,
// which would size the buffers that play the file. Such a file counts as one that cannot be read,
// and costs the program nothing.

#include <gtest/gtest.h>

#include "show/core/ProjectFile.h"
#include "tests/support/core/AudioFiles.h"
#include "tests/support/core/EventLists.h"
#include "tests/support/core/EventTestHelpers.h"
#include "tests/support/core/ProcessMemory.h"
#include "tests/support/MainLayoutPlacement.h"
#include "tests/support/ProgramWithRemoteTest.h"
#include "tests/support/ShippedLayoutAreas.h"

using namespace velmora::test;
using namespace velmora::test::ProcessMemory;

class DamagedAudioProgram : public ProgramWithRemoteTest
{
};

TEST_F (DamagedAudioProgram, AWavDeclaringFiveHundredMegahertzOnAPlayingEventTakesNoMemory)
{
    // 192 KB of samples; read ahead for two seconds of its rate, it would take 8 GB.
    TempFolder temp;
    const auto absurd = AudioFiles::writeWav (temp["absurd-rate.wav"], { 500000000 });
    const auto project = temp["absurd-rate.VLMprj"];
    ASSERT_TRUE (absurd.existsAsFile());
    ASSERT_TRUE (ProjectFile::writeFile (project, makeMediaEvents ({ { 3, "Absurd rate", absurd }, { 600, "After", {} } })).wasOk());

    ASSERT_TRUE (startProgram ({ project.getFullPathName() }));
    ASSERT_TRUE (connectBrowser());
    ASSERT_TRUE (mainWindow->clickAt (layoutToWindow (mainWindow->getBounds(), ShippedLayoutAreas::countdownLabel.getCentre())));
    ASSERT_TRUE (mainWindow->pressKey ("space"));
    ASSERT_TRUE (browser->waitFor ("Transport=start", reactionMs)) << "Space did not start the show";

    // The file was asked for as the show started; its event has played through, and the clock
    // goes on in the next.
    ASSERT_TRUE (browser->waitFor ("Event=2", reactionMs)) << "the show did not get past the file's event";
    ASSERT_TRUE (browser->waitFor ("Line5=00:00:04", reactionMs)) << "the clock stopped after the file's event";
    ASSERT_TRUE (program.isRunning());

    const auto peak = statusKilobytes (program.getPid(), "VmHWM");
    ASSERT_GT (peak, 0);
    EXPECT_LT (peak, 300 * 1024) << "the program's memory rose to " << megabytes (peak);
    std::cout << "peak memory of the program through the 500 MHz file: " << megabytes (peak) << std::endl;
}
