// The output window's stored place as the built program meets it at start-up, under a window
// manager with another program holding the focus: nothing of the window reaches the screen before
// media is loaded into it; the first picture brings it up where it was left (full screen when it
// was so), painted, without the focus, and answering its double-click and its menu.

#include <gtest/gtest.h>

#include "show/core/ProjectFile.h"
#include "tests/support/core/EventLists.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/OperatorDesktop.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/ProgramWithRemoteTest.h"

using namespace velmora::test;

namespace
{
    const juce::String videoTitle ("Velmora - Video Output");
    const juce::Colour pictureOrange (juce::Colours::orange);
    const juce::Colour menuBlack (0xFF000000);

    /** The screen of the test's display, and the output window's own place on it (640 x 360 in
        the middle) when no stored place can be used.
    */
    const juce::Rectangle<int> screen (0, 0, 1920, 1080);
    const juce::Rectangle<int> builtInPlace = screen.withSizeKeepingCentre (640, 360);

    struct StoredCase
    {
        const char* stored;
        bool fullScreen;                 // shows full screen at its first picture
        juce::Rectangle<int> place;      // its place outside full screen
    };
}

class StoredOutputWindowProgram : public ProgramWithRemoteTest
{
protected:
    /** True once the output window stands at these bounds. */
    ::testing::AssertionResult standsAt (ProgramWindow& output, juce::Rectangle<int> bounds)
    {
        if (runUntil ([&] { return output.getBounds() == bounds; }, reactionMs))
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "the output window stands at " << output.getBounds().toString()
                                             << " instead of " << bounds.toString() << "; "
                                             << saveImage (captureScreen(), "output-window-place").getFullPathName();
    }

    /** Right-clicks the middle of the output window, waits for its menu (black, over the picture,
        on either side of the pointer) and chooses its first entry, "Toggle Full Screen".
    */
    ::testing::AssertionResult toggleByMenu (ProgramWindow& output)
    {
        const auto bounds = output.getBounds();
        const auto middle = bounds.withZeroOrigin().getCentre();
        const auto around = juce::Rectangle<int> (500, 160).withCentre (bounds.getPosition() + middle);

        if (! output.clickAt (middle, 3))
            return ::testing::AssertionFailure() << "the right click could not be given";

        juce::Rectangle<int> menu;
        const auto menuShown = [&]
        {
            menu = blackAreaIn (captureScreen(), around);
            return menu.getWidth() > 80 && menu.getHeight() > 30;
        };

        if (! runUntil (menuShown, reactionMs))
            return ::testing::AssertionFailure() << "no menu at the right click; "
                                                 << saveImage (captureScreen(), "output-window-no-menu").getFullPathName();

        // The first entry's middle, a line's height below the menu's top.
        if (! output.clickAt (menu.getTopLeft() + juce::Point<int> (40, 12) - bounds.getPosition()))
            return ::testing::AssertionFailure() << "the menu entry could not be clicked";

        return ::testing::AssertionSuccess();
    }

    /** The bounds of the black pixels within an area of a picture of the screen. */
    static juce::Rectangle<int> blackAreaIn (const juce::Image& screenImage, juce::Rectangle<int> area)
    {
        juce::Rectangle<int> found;

        if (! screenImage.isValid())
            return found;

        area = area.getIntersection (screenImage.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (isNear (screenImage.getPixelAt (x, y), menuBlack, 30))
                    found = found.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : found.getUnion ({ x, y, 1, 1 });

        return found;
    }
};

TEST_F (StoredOutputWindowProgram, AStoredPlaceShowsOnlyWithTheFirstPictureThereAndAnswersTheOperator)
{
    WindowManager manager;
    ASSERT_TRUE (manager.started) << "openbox is not installed";

    const juce::Rectangle<int> stored (100, 100, 800, 450);
    const StoredCase cases[] = {
        { "fs 100 100 800 450", true, stored },
        { "FS 100 100 800 450", true, stored },
        { "100 100 800 450", false, stored },
        { "5000 5000 800 450", false, builtInPlace },   // on no display of this run
        { "0 0 0 0", false, builtInPlace },
    };

    const auto picture = MediaFiles::makePng (getTestHome(), "slide.png", 64, 36, pictureOrange);
    const auto project = getTestHome().getChildFile ("show.VLMprj");
    ASSERT_TRUE (ProjectFile::writeFile (project, makeMediaEvents ({ { 600, "Picture", picture } })).wasOk());

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        writeSettings ({ { "EnableWebserver", "1" }, { "WebserverPort", juce::String (port) }, { "VideoWindow", c.stored } });
        ASSERT_TRUE (startProgram ({ project.getFullPathName() }, false));
        ASSERT_TRUE (connectBrowser());
        const auto main = program.windowsTitled ("Velmora")[0];

        // The output window is made before the main window shows: had it been mapped, the display
        // would have it by now.
        EXPECT_EQ (program.countWindowsTitled (videoTitle), 0) << "the output window shows before any media; "
                                                               << saveImage (captureScreen(), "output-window-before-media").getFullPathName();

        // The operator works in another program; the show is started by its key to the main window.
        OtherProgram other;
        ASSERT_TRUE (other.windowId.isNotEmpty()) << "xmessage did not show";
        const auto focus = other.takeFocus (true);
        ASSERT_TRUE (focus.isNotEmpty() && focus != main) << "the other program never got the focus";
        ASSERT_TRUE (giveInputAndWait ([&] { return sendKeyTo (main, "space"); },
                                       [&] { return lastRemoteValue ("Transport=") == "start"; }, reactionMs))
            << "Space did not start the show";

        // The picture brings the window up, where it was left, painted, the focus left alone.
        ASSERT_TRUE (program.waitForWindowTitled (videoTitle, 1, reactionMs)) << "the picture did not come up";
        ProgramWindow output (program.getPid(), videoTitle);
        ASSERT_TRUE (output.isValid());
        EXPECT_TRUE (standsAt (output, c.fullScreen ? screen : c.place));

        const auto painted = output.captureUntil ([] (const juce::Image& image)
        {
            return isNear (image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2), pictureOrange, 40);
        }, reactionMs);
        ASSERT_TRUE (painted.isValid());
        EXPECT_TRUE (isNear (painted.getPixelAt (painted.getWidth() / 2, painted.getHeight() / 2), pictureOrange, 40))
            << "the picture does not show; " << saveImage (painted, "output-window-first-picture").getFullPathName();
        EXPECT_EQ (focusedWindow(), focus) << "the output window took the focus";

        // A double-click switches full screen: from the stored full screen back to the stored place.
        ASSERT_TRUE (output.clickAt (output.getBounds().withZeroOrigin().getCentre(), 1, 2));
        EXPECT_TRUE (standsAt (output, c.fullScreen ? c.place : screen));

        // The menu's "Toggle Full Screen" switches it back.
        EXPECT_TRUE (toggleByMenu (output));
        EXPECT_TRUE (standsAt (output, c.fullScreen ? screen : c.place));

        quitProgram();
        EXPECT_EQ (readStoredSetting ("VideoWindow"), (c.fullScreen ? "fs " : "") + c.place.toString());
        browser.reset();
    }
}
