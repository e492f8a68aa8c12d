// The built program under a desktop whose settings manager (XSETTINGS) announces a change while a
// show runs: the framework would answer it by asking the desktop's scale again through a child
// process whose pipe it closes twice, while the program's other threads open descriptors.

#include <gtest/gtest.h>

#include "show/core/ProjectFile.h"
#include "tests/support/core/EventLists.h"
#include "tests/support/core/EventTestHelpers.h"
#include "tests/support/DescriptorWatch.h"
#include "tests/support/MainLayoutPlacement.h"
#include "tests/support/OperatorDesktop.h"
#include "tests/support/ProgramWithRemoteTest.h"
#include "tests/support/ShippedLayoutAreas.h"
#include "ui/platform/XlibSymbols.h"

#include <csignal>
#include <cstdint>
#include <vector>

using namespace velmora::test;

namespace
{
    using XWindow = unsigned long;
    using XAtom = unsigned long;

    /** A desktop settings manager of the test's own: it owns the XSETTINGS selection of screen 0
        and publishes one setting, the desktop's resolution ("Xft/DPI"), as a settings daemon
        does. It publishes no scale factor and no theme, so the framework asks programs for them.
    */
    class DesktopSettingsManager
    {
    public:
        DesktopSettingsManager()
        {
            display = XlibSymbols::display();
            auto intern = XlibSymbols::find<XAtom (*) (_XDisplay*, const char*, int)> ("XInternAtom");
            auto root = XlibSymbols::find<XWindow (*) (_XDisplay*)> ("XDefaultRootWindow");
            auto create = XlibSymbols::find<XWindow (*) (_XDisplay*, XWindow, int, int, unsigned, unsigned, unsigned,
                                                         unsigned long, unsigned long)> ("XCreateSimpleWindow");

            if (display == nullptr || intern == nullptr || root == nullptr || create == nullptr)
                return;

            settingsAtom = intern (display, "_XSETTINGS_SETTINGS", 0);
            selectionAtom = intern (display, "_XSETTINGS_S0", 0);
            window = create (display, root (display), 0, 0, 1, 1, 0, 0, 0);
        }

        ~DesktopSettingsManager()
        {
            if (auto destroy = XlibSymbols::find<int (*) (_XDisplay*, XWindow)> ("XDestroyWindow"); destroy != nullptr && window != 0)
            {
                destroy (display, window);
                sync();
            }
        }

        /** Publishes the resolution under the serial (which must grow), owning the selection
            from the first call on; returns once the server has done so.
        */
        bool publish (std::uint32_t serial, int dotsPerInch)
        {
            auto change = XlibSymbols::find<int (*) (_XDisplay*, XWindow, XAtom, XAtom, int, int, const unsigned char*, int)> ("XChangeProperty");
            auto own = XlibSymbols::find<int (*) (_XDisplay*, XAtom, XWindow, unsigned long)> ("XSetSelectionOwner");

            if (window == 0 || change == nullptr || own == nullptr)
                return false;

            // Little-endian XSETTINGS: header, then one integer setting, its name padded to 4.
            std::vector<unsigned char> data;
            auto add32 = [&] (std::uint32_t v) { for (int i = 0; i < 4; ++i) data.push_back ((unsigned char) (v >> (8 * i))); };
            const std::string name = "Xft/DPI";

            data.insert (data.end(), { 0, 0, 0, 0 });
            add32 (serial);
            add32 (1);
            data.insert (data.end(), { 0, 0, (unsigned char) name.size(), 0 });
            data.insert (data.end(), name.begin(), name.end());
            data.resize ((data.size() + 3) & ~(size_t) 3, 0);
            add32 (serial);
            add32 ((std::uint32_t) (dotsPerInch * 1024));

            change (display, window, settingsAtom, settingsAtom, 8, 0 /* PropModeReplace */, data.data(), (int) data.size());

            if (! owning)
                own (display, selectionAtom, window, 0 /* CurrentTime */);

            owning = true;
            return sync();
        }

    private:
        bool sync()
        {
            auto xSync = XlibSymbols::find<int (*) (_XDisplay*, int)> ("XSync");
            return xSync != nullptr && xSync (display, 0) != 0;
        }

        _XDisplay* display = nullptr;
        XAtom settingsAtom = 0, selectionAtom = 0;
        XWindow window = 0;
        bool owning = false;
    };
}

class DesktopSettingsProgram : public ProgramWithRemoteTest
{
};

TEST_F (DesktopSettingsProgram, AResolutionChangeDuringAShowStartsNoProgramWhileOtherThreadsRun)
{
    if (! juce::File ("/usr/bin/gsettings").existsAsFile() && ! juce::File ("/usr/bin/dconf").existsAsFile())
        GTEST_SKIP() << "the framework has no program to ask for the desktop's scale here";

    // The framework asks for the scale of the screens that the window manager gives a work area.
    WindowManager manager;
    ASSERT_TRUE (manager.started) << "openbox is not installed";

    DesktopSettingsManager settings;
    ASSERT_TRUE (settings.publish (1, 96)) << "no settings manager on the display";

    TempFolder temp;
    const auto project = temp["talk.VLMprj"];
    ASSERT_TRUE (ProjectFile::writeFile (project, makeMediaEvents ({ { 30, "Welcome", {} } })).wasOk());
    const auto log = temp["descriptors.log"];

    ASSERT_TRUE (startProgram ({ project.getFullPathName() }, true, DescriptorWatch::environment (log)));
    ASSERT_TRUE (DescriptorWatch::wasLoaded (log));
    ASSERT_TRUE (connectBrowser());

    // The operator's desktop doubles its resolution. The key pressed next reaches the program on
    // the same connection after the announcement, so once the show runs, the announcement has
    // been handled (or was never heard).
    ASSERT_TRUE (settings.publish (2, 192));

    auto& window = *mainWindow;
    ASSERT_TRUE (window.clickAt (layoutToWindow (window.getBounds(), ShippedLayoutAreas::countdownLabel.getCentre())));
    ASSERT_TRUE (window.pressKey ("space"));
    ASSERT_TRUE (browser->waitFor ("Transport=start", reactionMs)) << "Space did not start the show";
    ASSERT_TRUE (browser->waitFor ("Line5=00:00:01", reactionMs)) << "the show's clock did not run";

    program.sendSignal (SIGTERM);
    ASSERT_EQ (program.waitForExit (reactionMs), 0);

    // (The media libraries may start helpers of their own; those close nothing twice.)
    EXPECT_EQ (DescriptorWatch::whileOtherThreadsRan (log, "close"), juce::StringArray()) << log.loadFileAsString();
}
