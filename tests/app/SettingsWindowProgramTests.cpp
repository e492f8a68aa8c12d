// The settings window of the built program, reached the way an operator reaches it: the FILE
// button, then "Global Settings" in the menu; the web remote switched and moved from there.

#include <gtest/gtest.h>

#include "tests/support/net/LoopbackClient.h"
#include "tests/support/MainLayoutPlacement.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/ProgramWithRemoteTest.h"
#include "tests/support/ShippedLayoutAreas.h"

#include <csignal>

using namespace velmora::test;

namespace
{
    using velmora::test::layoutToWindow;
    using namespace velmora::test::ShippedLayoutAreas;

    const juce::Colour panelColour (0xFF808898);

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

class SettingsWindowProgramTest : public ProgramWithRemoteTest
{
protected:
    void SetUp() override
    {
        ProgramWithRemoteTest::SetUp();
        ASSERT_TRUE (startProgram());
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
            const auto image = mainWindow->captureUntil ([&] (const juce::Image& picture)
            {
                return areaHasColour (picture, layoutToWindow (bounds, menuPanelSample).reduced (2), menuPanelColour, 4);
            }, reactionMs / 2);
            menuShown = areaHasColour (image, layoutToWindow (bounds, menuPanelSample).reduced (2), menuPanelColour, 4);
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

    std::unique_ptr<ProgramWindow> settingsWindow;
};

TEST_F (SettingsWindowProgramTest, MenuOpensTheWindowWhoseToggleAndRestartActOnTheServer)
{
    openSettingsFromTheMenu();
    settingsWindow = std::make_unique<ProgramWindow> (program.getPid(), "Velmora - Global Settings");
    ASSERT_TRUE (settingsWindow->isValid());

    // Its first paint may come a while after the window shows on a busy machine.
    auto image = settingsWindow->captureUntil ([&] (const juce::Image& picture)
    {
        return areaHasColour (picture, contentArea (settingsEmptyPanel), panelColour, 4);
    }, reactionMs);
    ASSERT_TRUE (image.isValid());
    saveImage (image, "settings-window-program");

    EXPECT_EQ (settingsWindow->getBounds().getWidth() % 2, 0);
    EXPECT_TRUE (areaHasColour (image, contentArea (settingsEmptyPanel), panelColour, 4)) << "no settings panel";

    for (auto& area : settingsTextAreas)
    {
        const auto inWindow = contentArea (area);
        EXPECT_GT (inWindow.getWidth() * inWindow.getHeight() - countPixels (image, inWindow, panelColour, 4), 30)
            << "nothing drawn at " << area.toString();
    }

    // Off: the port closes.
    ASSERT_TRUE (settingsWindow->clickAt (contentPoint (settingsWebserverToggle.getCentre())));
    EXPECT_TRUE (runUntil ([this] { return ! listens (port); }, reactionMs)) << "the server still listens";

    // On again: the page is served.
    ASSERT_TRUE (settingsWindow->clickAt (contentPoint (settingsWebserverToggle.getCentre())));
    EXPECT_TRUE (runUntil ([this] { return serves (port); }, reactionMs)) << "the server did not come back";

    // A new port typed and Restart pressed: the server moves there.
    const auto newPort = findFreePort();
    ASSERT_TRUE (settingsWindow->clickAt (contentPoint (settingsPortEditor.getCentre())));
    ASSERT_TRUE (settingsWindow->pressKey ("ctrl+a"));

    for (auto digit : juce::String (newPort))
        ASSERT_TRUE (settingsWindow->pressKey (juce::String::charToString (digit)));

    ASSERT_TRUE (settingsWindow->clickAt (contentPoint (settingsRestartButton.getCentre())));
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
