// The settings window of the built program, reached the way an operator reaches it: the FILE
// button, then "Global Settings" in the menu; the web remote switched and moved from there.

#include <gtest/gtest.h>

#include "tests/support/MainLayoutPlacement.h"
#include "tests/support/controller/ControllerFixture.h"
#include "tests/support/LoopbackClient.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/ProgramWindow.h"
#include "tests/support/RealProgram.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WebSocketRecorder.h"

#include <csignal>

using namespace velmora::test;

namespace
{
    using velmora::test::layoutToWindow;

    const juce::Rectangle<float> fileButton { 10, 10, 60, 35 };
    const juce::Rectangle<float> globalSettingsItem { 12, 283, 288, 21 };   // the menu's thirteenth entry
    const juce::Rectangle<float> menuPanelSample { 100, 740, 100, 40 };     // below the menu's last entry
    const juce::Colour menuColour (0xFF666A77);

    // The settings layout (640 x 400, shown at its own size).
    const juce::Rectangle<int> toggleArea { 10, 240, 300, 30 };
    const juce::Rectangle<int> portEditorArea { 230, 280, 80, 30 };
    const juce::Rectangle<int> restartArea { 320, 280, 120, 30 };
    const juce::Rectangle<int> emptyPanelArea { 460, 215, 150, 50 };
    const juce::Colour panelColour (0xFF808898);

    // The texts of the layout, where they are drawn: the labels above the boxes, the field's label,
    // the toggle's and the button's own texts.
    const juce::Rectangle<int> textAreas[] = {
        { 10, 10, 300, 20 }, { 320, 10, 300, 20 }, { 320, 80, 300, 20 }, { 320, 150, 300, 20 },
        { 10, 340, 300, 20 }, { 10, 280, 220, 30 }, { 40, 240, 270, 30 }, { 320, 280, 120, 30 },
    };

    constexpr int reactionMs = 15000;

    bool listens (int port)
    {
        return LoopbackClient ((unsigned int) port).isConnected();
    }

    bool serves (int port)
    {
        const auto answer = juce::String (exchange ((unsigned int) port, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
        return answer.startsWith ("HTTP/1.1 200") && answer.contains ("<html");
    }
}

class SettingsWindowProgramTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        port = findFreePort();
        writeSettings ({ { "EnableWebserver", "1" }, { "WebserverPort", juce::String (port) } });

        ASSERT_TRUE (program.start());
        mainWindow = std::make_unique<ProgramWindow> (program.getPid(), "Velmora");
        ASSERT_TRUE (mainWindow->isValid()) << "the main window did not show";
        ASSERT_TRUE (runUntil ([this] { return listens (port); }, reactionMs)) << "no server on port " << port;
    }

    void TearDown() override
    {
        if (program.isRunning())
        {
            program.sendSignal (SIGINT);
            EXPECT_EQ (program.waitForExit (15000), 0) << "the program did not quit cleanly";
        }

        EXPECT_FALSE (getSettingsFolder().getChildFile ("CrashLog.txt").exists());
    }

    void openSettingsFromTheMenu()
    {
        const auto bounds = mainWindow->getBounds();

        // A click that lands while the menu still slides in hits the darkened cover and closes it,
        // so each click waits for the menu. A click sent while the program is still starting up
        // can go unseen (once in a loaded full run): a hand clicks again, and so does this.
        bool menuShown = false;

        for (int attempt = 0; attempt < 3 && ! menuShown; ++attempt)
        {
            ASSERT_TRUE (mainWindow->clickAt (layoutToWindow (bounds, fileButton).getCentre()));
            menuShown = runUntil ([&]
            {
                const auto image = mainWindow->capture();
                return image.isValid() && areaHasColour (image, layoutToWindow (bounds, menuPanelSample).reduced (2), menuColour, 4);
            }, reactionMs / 2);
        }

        ASSERT_TRUE (menuShown) << "the menu did not slide in";

        ASSERT_TRUE (mainWindow->clickAt (layoutToWindow (bounds, globalSettingsItem).getCentre()));
        ASSERT_TRUE (program.waitForWindowTitled ("Velmora - Global Settings", 1, reactionMs)) << "the settings window did not show";
    }

    /** The settings content's origin inside its window: the frame around it is even, the title
        bar above it.
    */
    juce::Point<int> contentPoint (juce::Point<int> layoutPoint) const
    {
        const auto bounds = settingsWindow->getBounds();
        const auto border = (bounds.getWidth() - 640) / 2;
        return layoutPoint + juce::Point<int> (border, bounds.getHeight() - border - 400);
    }

    juce::Rectangle<int> contentArea (juce::Rectangle<int> layoutArea) const
    {
        return layoutArea + contentPoint ({});
    }

    int port = 0;
    RealProgram program;
    std::unique_ptr<ProgramWindow> mainWindow;
    std::unique_ptr<ProgramWindow> settingsWindow;
};

TEST_F (SettingsWindowProgramTest, MenuOpensTheWindowWhoseToggleAndRestartActOnTheServer)
{
    openSettingsFromTheMenu();
    settingsWindow = std::make_unique<ProgramWindow> (program.getPid(), "Velmora - Global Settings");
    ASSERT_TRUE (settingsWindow->isValid());

    auto image = settingsWindow->capture();
    ASSERT_TRUE (image.isValid());
    saveImage (image, "settings-window-program");

    EXPECT_EQ (settingsWindow->getBounds().getWidth() % 2, 0);
    EXPECT_TRUE (areaHasColour (image, contentArea (emptyPanelArea), panelColour, 4)) << "no settings panel";

    for (auto& area : textAreas)
    {
        const auto inWindow = contentArea (area);
        EXPECT_GT (inWindow.getWidth() * inWindow.getHeight() - countPixels (image, inWindow, panelColour, 4), 30)
            << "nothing drawn at " << area.toString();
    }

    // Off: the port closes.
    ASSERT_TRUE (settingsWindow->clickAt (contentPoint (toggleArea.getCentre())));
    EXPECT_TRUE (runUntil ([this] { return ! listens (port); }, reactionMs)) << "the server still listens";

    // On again: the page is served.
    ASSERT_TRUE (settingsWindow->clickAt (contentPoint (toggleArea.getCentre())));
    EXPECT_TRUE (runUntil ([this] { return serves (port); }, reactionMs)) << "the server did not come back";

    // A new port typed and Restart pressed: the server moves there.
    const auto newPort = findFreePort();
    ASSERT_TRUE (settingsWindow->clickAt (contentPoint (portEditorArea.getCentre())));
    ASSERT_TRUE (settingsWindow->pressKey ("ctrl+a"));

    for (auto digit : juce::String (newPort))
        ASSERT_TRUE (settingsWindow->pressKey (juce::String::charToString (digit)));

    ASSERT_TRUE (settingsWindow->clickAt (contentPoint (restartArea.getCentre())));
    EXPECT_TRUE (runUntil ([&] { return serves (newPort); }, reactionMs)) << "nothing serves on port " << newPort;
    EXPECT_FALSE (listens (port));

    // Closed by its close button and asked for again: the one window comes back.
    const auto windowSize = settingsWindow->getBounds();
    const auto border = (windowSize.getWidth() - 640) / 2;
    ASSERT_TRUE (settingsWindow->clickAt ({ windowSize.getWidth() - border - 12, border + 12 }));
    ASSERT_TRUE (runUntil ([this] { return program.countWindowsTitled ("Velmora - Global Settings") == 0; }, reactionMs))
        << "the close button did not hide the window";

    openSettingsFromTheMenu();
    EXPECT_EQ (program.countWindowsTitled ("Velmora - Global Settings"), 1);

    program.sendSignal (SIGTERM);
    EXPECT_EQ (program.waitForExit (15000), 0);
    EXPECT_TRUE (getSettingsFolder().getChildFile ("Velmora.globals").loadFileAsString()
                     .contains ("\"" + juce::String (newPort) + "\""));
}
