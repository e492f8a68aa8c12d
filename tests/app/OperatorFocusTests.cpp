// The built program as an operator meets it: keys right after start-up, the input focus left
// with other programs while media plays, and every quit route after a click in the cue table.

#include <gtest/gtest.h>

#include "show/core/CrashLog.h"
#include "tests/support/MainLayoutPlacement.h"
#include "tests/support/ProgramWithRemoteTest.h"
#include "tests/support/ShippedLayoutAreas.h"
#include "tests/support/WindowManagerProcess.h"
#include "ui/platform/XlibSymbols.h"

#include <X11/Xlib.h>

#include <csignal>

using namespace velmora::test;

namespace
{
    constexpr int reactionMs = 15000;

    using velmora::test::layoutToWindow;
    using velmora::test::ShippedLayoutAreas::secondRowCueName;

    /** A project of three events; the first shows a picture in the video window. */
    juce::File writeProject (const juce::File& picture)
    {
        auto file = getTestHome().getChildFile ("show.VLMprj");
        file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VelmoraProject>\r\n  <TimelineEntries>\r\n"
                              "    <Event ID=\"1\" DurationSeconds=\"30\" CueName=\"Picture\" MediaFile=\"" + picture.getFullPathName() + "\"/>\r\n"
                              "    <Event ID=\"2\" DurationSeconds=\"10\" CueName=\"Two\"/>\r\n"
                              "    <Event ID=\"3\" DurationSeconds=\"10\" CueName=\"Three\"/>\r\n"
                              "  </TimelineEntries>\r\n</VelmoraProject>\r\n");
        return file;
    }

    juce::File writePicture()
    {
        auto file = getTestHome().getChildFile ("slide.png");
        juce::Image image (juce::Image::RGB, 64, 36, true);
        juce::Graphics (image).fillAll (juce::Colours::orange);
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
        return file;
    }

    juce::String windowOf (pid_t pid, const juce::String& title)
    {
        const auto found = runTool ({ "xdotool", "search", "--all", "--onlyvisible", "--pid", juce::String (pid),
                                      "--name", "^" + title + "$" });
        return found.has_value() ? juce::StringArray::fromLines (found->trim())[0] : juce::String();
    }

    juce::String focusedWindow()
    {
        return runTool ({ "xdotool", "getwindowfocus" }).value_or ("").trim();
    }

    /** The window manager's close: the WM_DELETE_WINDOW message sent to the window. */
    bool sendDeleteWindow (const juce::String& windowId)
    {
        auto open = XlibSymbols::find<Display* (*) (const char*)> ("XOpenDisplay");
        auto intern = XlibSymbols::find<Atom (*) (Display*, const char*, Bool)> ("XInternAtom");
        auto send = XlibSymbols::find<Status (*) (Display*, Window, Bool, long, XEvent*)> ("XSendEvent");
        auto close = XlibSymbols::find<int (*) (Display*)> ("XCloseDisplay");

        if (open == nullptr || intern == nullptr || send == nullptr || close == nullptr)
            return false;

        auto* display = open (nullptr);

        if (display == nullptr)
            return false;

        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = (Window) windowId.getLargeIntValue();
        event.xclient.message_type = intern (display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) intern (display, "WM_DELETE_WINDOW", False);
        event.xclient.data.l[1] = CurrentTime;

        const auto sent = send (display, event.xclient.window, False, NoEventMask, &event) != 0;
        close (display);
        return sent;
    }

    /** Another program's window (xmessage), for the focus to stand in. */
    struct OtherProgram
    {
        OtherProgram()
        {
            process.start (juce::StringArray { "xmessage", "-name", "otherprogram", "-geometry", "+1500+900",
                                               "Another program" });
            runUntil ([this] { windowId = findWindow(); return windowId.isNotEmpty(); }, reactionMs);
        }

        ~OtherProgram() { process.kill(); }

        juce::String findWindow()
        {
            const auto found = runTool ({ "xdotool", "search", "--onlyvisible", "--classname", "otherprogram" });
            return found.has_value() ? juce::StringArray::fromLines (found->trim())[0] : juce::String();
        }

        juce::ChildProcess process;
        juce::String windowId;
    };
}

class OperatorFocusTest : public ProgramWithRemoteTest
{
protected:
    void SetUp() override
    {
        ProgramWithRemoteTest::SetUp();
        CrashLog::getLogFile().deleteFile();
    }

    void startWithProject()
    {
        ASSERT_TRUE (startProgram ({ writeProject (writePicture()).getFullPathName() }));
        ASSERT_TRUE (connectBrowser());
    }
};

TEST_F (OperatorFocusTest, KeysRightAfterStartUpRunTheShowWithoutAClick)
{
    startWithProject();

    // The window gets the input focus (as a window manager gives it) and the first key plays.
    ASSERT_TRUE (mainWindow->pressKey ("space"));
    EXPECT_TRUE (browser->waitFor ("Transport=start", reactionMs)) << "Space right after start-up did nothing";

    browser->clear();
    ASSERT_TRUE (mainWindow->pressKey ("space"));
    EXPECT_TRUE (browser->waitFor ("Transport=stop", reactionMs)) << "the second Space did not pause";
}

TEST_F (OperatorFocusTest, PlayingMediaNeverTakesTheFocusFromAnotherProgram)
{
    for (const bool withWindowManager : { false, true })
    {
        SCOPED_TRACE (withWindowManager ? "under a window manager" : "on a bare display");
        std::unique_ptr<WindowManagerProcess> manager;

        if (withWindowManager)
        {
            manager = std::make_unique<WindowManagerProcess>();
            ASSERT_TRUE (manager->isRunning()) << "openbox is not installed";
        }

        startWithProject();

        // Played, the picture comes up in the video window; the operator clicks into that window
        // (so nothing of the controller holds the focus), then works in another program.
        ASSERT_TRUE (mainWindow->pressKey ("space"));
        ASSERT_TRUE (browser->waitFor ("Transport=start", reactionMs));
        ASSERT_TRUE (program.waitForWindowTitled ("Velmora - Video Output", 1, reactionMs));
        const auto video = windowOf (program.getPid(), "Velmora - Video Output");
        ASSERT_TRUE (runTool ({ "xdotool", "mousemove", "--window", video, "100", "100", "click", "1" }).has_value());

        OtherProgram other;
        ASSERT_TRUE (other.windowId.isNotEmpty()) << "xmessage did not show";
        const auto main = windowOf (program.getPid(), "Velmora");
        runTool ({ "xdotool", withWindowManager ? "windowactivate" : "windowfocus", other.windowId });
        juce::String otherFocus;
        ASSERT_TRUE (runUntil ([&]
        {
            otherFocus = focusedWindow();
            return otherFocus.isNotEmpty() && otherFocus != main && otherFocus != video;
        }, reactionMs)) << "the other program never got the focus";

        // Several ticks load the playing event's media again; the focus stays where it is.
        browser->clear();
        const auto ticksSeen = [&] { int n = 0; for (auto& m : browser->messages()) n += m.startsWith ("Line5=") ? 1 : 0; return n; };
        ASSERT_TRUE (runUntil ([&] { return ticksSeen() >= 4; }, reactionMs));
        EXPECT_EQ (focusedWindow(), otherFocus) << "a tick took the input focus";

        program.sendSignal (SIGINT);
        EXPECT_EQ (program.waitForExit (15000), 0);
        browser.reset();
    }
}

TEST_F (OperatorFocusTest, EveryQuitAfterAClickInTheCueTableEndsCleanly)
{
    const juce::StringArray routes { "SIGTERM", "SIGINT", "WM_DELETE_WINDOW" };

    for (auto& route : routes)
    {
        SCOPED_TRACE (route);
        startWithProject();

        // The click selects the second event: the show moves there and says so.
        browser->clear();
        ASSERT_TRUE (mainWindow->clickAt (layoutToWindow (mainWindow->getBounds(), secondRowCueName)));
        ASSERT_TRUE (browser->waitForCount (1, reactionMs)) << "the click reached no row";

        if (route == "SIGTERM")
            program.sendSignal (SIGTERM);
        else if (route == "SIGINT")
            program.sendSignal (SIGINT);
        else
            ASSERT_TRUE (sendDeleteWindow (windowOf (program.getPid(), "Velmora")));

        EXPECT_EQ (program.waitForExit (15000), 0);
        EXPECT_FALSE (CrashLog::getLogFile().existsAsFile()) << CrashLog::getLogFile().loadFileAsString();
        CrashLog::getLogFile().deleteFile();
        browser.reset();
    }
}
