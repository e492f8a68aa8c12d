#include <gtest/gtest.h>

#include "show/core/ProjectFile.h"
#include "cloudpanel/CloudManager.h"
#include "tests/support/core/EventTestHelpers.h"
#include "tests/support/net/HostileFileLists.h"
#include "tests/support/net/AnsweredDownloadList.h"
#include "tests/support/net/CloudTestServer.h"
#include "tests/support/controller/ControllerFixture.h"
#include "tests/support/core/EventLists.h"
#include "tests/support/DescriptorWatch.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/OperatorDesktop.h"
#include "tests/support/MainLayoutPlacement.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/ProgramWithRemoteTest.h"
#include "tests/support/RemoteListPage.h"
#include "tests/support/ShippedLayoutAreas.h"
#include "ui/dialogs/CoveringBigDialog.h"

#include <csignal>

using namespace velmora::test;

namespace
{
    /** Places in the program's main window, measured on a controller of this process built from
        the same layout, in a window framed like the program's.
    */
    struct Places
    {
        juce::Point<int> fileButton, downloadItem, uploadItem, updateItem, userField, uploadButton;
        juce::Point<int> firstListRow, downloadButton, deleteButton, yesSquare, messageCentre;
        int messageTextHeight = 0;
    };

    Places measurePlaces()
    {
        writeSettings ({ { "EnableWebserver", "0" } });
        MainComponent controller;
        MainComponentProbe probe (controller);
        Places p;

        for (auto* button : probe.pluginUI()->getWidgets().textButtons)
            if (button->getComponentID() == "btn_MainMenu")
                p.fileButton = controller.getLocalPoint (button, button->getLocalBounds().getCentre());

        auto* menu = probe.mainMenu();
        auto itemCentre = [&] (int index)
        {
            return controller.getLocalPoint (menu->getParentComponent(),
                                             menu->getShownBounds().getPosition() + menu->getEntryBounds (index).getCentre());
        };
        p.downloadItem = itemCentre (9);
        p.uploadItem = itemCentre (10);
        p.updateItem = itemCentre (13);

        // The cloud panel covers the main layout from its top left corner.
        auto& panel = *probe.cloudManager();
        const auto origin = controller.getLocalPoint (&panel, juce::Point<int>());
        const int w = panel.getWidth(), h = panel.getHeight();
        p.userField = origin + juce::Point<int> (10 + 120 + 100, 10 + 16);
        p.uploadButton = origin + juce::Point<int> (535, 95);
        p.firstListRow = origin + juce::Point<int> (300, 60);
        p.downloadButton = origin + juce::Point<int> (w - 95, h - 30);
        p.deleteButton = origin + juce::Point<int> (w - 155, h - 30);
        p.yesSquare = origin + panel.getMessageBox().getRightSquare().getCentre();
        // The covering box writes its message's first line on this base line.
        p.messageCentre = origin + juce::Point<int> (w / 2, h / 2 - panel.getMessageBox().getSquareSide());
        p.messageTextHeight = panel.getMessageBox().getTextHeight();

        juce::DocumentWindow frame ("Velmora", juce::Colour (0xFF000000), juce::DocumentWindow::allButtons, false);
        frame.setUsingNativeTitleBar (false);
        frame.setResizable (true, true);
        const juce::Point<int> border (frame.getContentComponentBorder().getLeft(), frame.getContentComponentBorder().getTop());

        for (auto* point : { &p.fileButton, &p.downloadItem, &p.uploadItem, &p.updateItem, &p.userField, &p.uploadButton,
                             &p.firstListRow, &p.downloadButton, &p.deleteButton, &p.yesSquare, &p.messageCentre })
            *point += border;

        return p;
    }

    /** Opens the main menu and picks an item, clicking again while the menu slides in. */
    bool pickMenuItem (ProgramWindow& window, juce::Point<int> fileButton, juce::Point<int> item,
                       const std::function<bool()>& done)
    {
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            if (! window.clickAt (fileButton))
                return false;

            // The item is clicked once the menu has slid in; a click that still misses is retried.
            const auto menuArea = layoutToWindow (window.getBounds(), ShippedLayoutAreas::menuPanelSample).reduced (2);
            window.captureUntil ([&] (const juce::Image& image)
            {
                return areaHasColour (image, menuArea, ShippedLayoutAreas::menuPanelColour, 4);
            }, 5000);
            window.clickAt (item);

            if (runUntil (done, 3000))
                return true;
        }

        return false;
    }

    /** How many light pixels (text on the panel's black) lie in the area. */
    int lightPixelsIn (const juce::Image& image, juce::Rectangle<int> area)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.5f)
                    ++count;

        return count;
    }

    int countRequests (CloudTestServer& server, const std::string& action)
    {
        int count = 0;

        for (auto& r : server.requests())
            count += r.param ("a") == action ? 1 : 0;

        return count;
    }

    /** Whether more than 200 pixels of the area differ from the earlier picture's. */
    bool areaChanged (const juce::Image& now, const juce::Image& before, juce::Rectangle<int> area)
    {
        int changed = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                changed += now.getPixelAt (x, y) != before.getPixelAt (x, y) ? 1 : 0;

        return changed > 200;
    }

    /** The area where the covering message box writes its message's first line. */
    juce::Rectangle<int> messageArea (const Places& places)
    {
        const int textHeight = places.messageTextHeight;
        return { places.messageCentre.x - 300, places.messageCentre.y - textHeight - 4, 600, textHeight + 8 };
    }

    /** Opens the download list and waits until its first row shows its file name.

        The program gives the service one second to answer each request. A machine starved
        enough to hold the exchange past that bound makes it say, as it should, that the service
        is unavailable (its find at start-up or the list got no answer in time): then the test
        does as the operator told to "retry later" does, answers the message (which closes the
        panel) and opens the list again; three tries in all, each retry said on the output. Opened
        while the program thinks itself offline, the panel asks for the user name again, so a
        later try finds it online.
    */
    ::testing::AssertionResult openDownloadList (ProgramWindow& window, const Places& places, CloudTestServer& server)
    {
        const auto row = juce::Rectangle<int> (places.firstListRow.x - 280, places.firstListRow.y - 15, 580, 30);
        const auto message = messageArea (places);
        juce::Image picture;

        for (int attempt = 1; attempt <= 3; ++attempt)
        {
            const int before = countRequests (server, "list");

            if (! pickMenuItem (window, places.fileButton, places.downloadItem,
                                [&] { return countRequests (server, "list") > before; }))
                return ::testing::AssertionFailure() << "the download list asked for no list";

            bool unavailable = false;
            const bool shown = runUntil ([&]
            {
                picture = window.capture();
                unavailable = lightPixelsIn (picture, message) > 50;
                return unavailable || lightPixelsIn (picture, row) > 20;
            }, 10000);

            if (shown && ! unavailable)
                return ::testing::AssertionSuccess();

            if (! shown)
                break;

            saveImage (picture, "cloud-list-unavailable-" + juce::String (attempt));
            sayCloudServiceAskedAgain (attempt);

            if (! window.clickAt (places.yesSquare)
                || ! runUntil ([&] { return areaChanged (window.capture(), picture, message); }, 10000))
                return ::testing::AssertionFailure() << "the answered message did not close the panel";
        }

        saveImage (picture, "cloud-list-missing");
        return ::testing::AssertionFailure() << "the list's first row did not show";
    }
}

class CloudProgram : public ProgramWithRemoteTest {};

TEST_F (CloudProgram, UploadsTheOpenShowListsItAndDownloadsItIntoAnEmptyProgram)
{
    auto& server = CloudTestServer::shared();   // the program inherits its address
    const auto places = measurePlaces();
    server.reset();

    TempFolder temp;
    EventList events (3);
    const char* names[] = { "Doors", "Overture", "Curtain" };

    for (int i = 0; i < 3; ++i)
    {
        events[(size_t) i].ID = i + 1;
        events[(size_t) i].DurationSeconds = 30 * (i + 1);
        events[(size_t) i].CueName = names[i];
        events[(size_t) i].Description = "Part " + juce::String (i + 1);
    }

    const auto project = temp["gala.VLMprj"];
    ASSERT_TRUE (ProjectFile::writeFile (project, events).wasOk());

    {
        ASSERT_TRUE (startProgram ({ project.getFullPathName() }));
        ASSERT_TRUE (listPageShows (port, 3, { listRow (1, "00:00:30", "Doors") }));
        ASSERT_TRUE (runUntil ([&] { return server.requestCount() >= 1; }, 10000));   // the find at start-up

        auto& window = *mainWindow;

        // The upload form shows: a click into the user field puts the caret there.
        ASSERT_TRUE (pickMenuItem (window, places.fileButton, places.uploadItem, [&]
        {
            window.clickAt (places.userField);
            window.pressKey ("J");
            window.pressKey ("o");
            window.clickAt (places.uploadButton);
            return runUntil ([&] { return server.files().size() == 1; }, 3000);
        }));

        const auto stored = server.files()[0];
        EXPECT_EQ (stored.fileName, "gala");
        EXPECT_EQ (stored.user, "Jo");
        EXPECT_EQ (stored.device.size(), 64u);

        juce::MemoryOutputStream decoded;
        ASSERT_TRUE (juce::Base64::convertFromBase64 (decoded, stored.data));
        EXPECT_EQ (decoded.toUTF8(), ProjectFile::toXmlText (events));

        saveImage (window.capture(), "cloud-uploaded");
        program.sendSignal (SIGTERM);
        ASSERT_EQ (program.waitForExit (15000), 0);
    }

    // An empty program, with the settings as the first run left them.
    ASSERT_TRUE (startProgram ({}, false));
    ASSERT_TRUE (runUntil ([&] { return listPage (port).isNotEmpty(); }, 15000));
    EXPECT_FALSE (listPage (port).contains ("ListRow_1'"));

    auto& window = *mainWindow;

    ASSERT_TRUE (openDownloadList (window, places, server));
    saveImage (window.capture(), "cloud-list");

    ASSERT_TRUE (window.clickAt (places.firstListRow));
    ASSERT_TRUE (window.clickAt (places.downloadButton));
    ASSERT_TRUE (window.clickAt (places.yesSquare));

    EXPECT_TRUE (listPageShows (port, 3, { listRow (1, "00:00:30", "Doors"), listRow (2, "00:01:00", "Overture"),
                                           listRow (3, "00:01:30", "Curtain") }))
        << listPage (port);
    saveImage (window.capture(), "cloud-downloaded");

    quitProgram();
}

TEST_F (CloudProgram, ASignalWhileADownloadADeleteOrAnUpdateCheckWaitsEndsTheProgramAtOnce)
{
    enum class Action { download, remove, updateCheck };
    struct Case { const char* name; Action action; int signal; };
    const Case cases[] = {
        { "download, SIGTERM", Action::download, SIGTERM },
        { "delete, SIGINT", Action::remove, SIGINT },
        { "update check, SIGTERM", Action::updateCheck, SIGTERM },
        { "download, SIGINT", Action::download, SIGINT },
    };

    auto& server = CloudTestServer::shared();
    const auto places = measurePlaces();
    const auto device = CloudManager::deriveDeviceId().toStdString();

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        server.reset();

        CloudTestServer::StoredFile file;
        file.id = 3;
        file.fileName = "Gala";
        file.device = device;
        file.date = "5/3/2022";
        server.addFile (file);

        // Every answer but the find and the list trickles in at 200 bytes a second (twice the
        // slowest transfer the requests bear for a second); the version stays within the update
        // check's bound, so that only the signal can end the check.
        server.setHandler ([] (const CloudTestServer::Request& request) -> std::optional<CloudTestServer::Reply>
        {
            const auto action = request.param ("a");

            if (action == "find" || action == "list")
                return std::nullopt;

            CloudTestServer::Reply slow;
            slow.body = std::string (request.path == "/verifyversion.asp" ? 1000 : 20000, '1');
            slow.bytesPerSecond = 200;
            return slow;
        });

        ASSERT_TRUE (startProgram());
        ASSERT_TRUE (runUntil ([&] { return countRequests (server, "find") >= 1; }, reactionMs));
        auto& window = *mainWindow;

        if (c.action == Action::updateCheck)
        {
            ASSERT_TRUE (pickMenuItem (window, places.fileButton, places.updateItem, [&]
            {
                for (auto& r : server.requests())
                    if (r.path == "/verifyversion.asp")
                        return true;

                return false;
            }));
        }
        else
        {
            ASSERT_TRUE (openDownloadList (window, places, server));
            ASSERT_TRUE (window.clickAt (places.firstListRow));
            const auto action = c.action == Action::download ? "load" : "del";
            ASSERT_TRUE (runUntil ([&]
            {
                window.clickAt (c.action == Action::download ? places.downloadButton : places.deleteButton);
                return runUntil ([&]
                {
                    window.clickAt (places.yesSquare);
                    return countRequests (server, action) == 1;
                }, 2000);
            }, reactionMs));
        }

        // The program is still taking the answer in: a request that had given up would take no more.
        // Checked right before the signal: the answer of the update check ends within seconds,
        // and on a loaded machine one look at the screen took seconds. The screen is kept only
        // when the check fails.
        ASSERT_TRUE (runUntil ([&] { return server.bytesTrickled() >= 100; }, reactionMs));

        if (server.answersSent() >= server.requestCount())
            saveImage (window.capture(), "cloud-waiting-" + juce::String ((int) c.action));

        EXPECT_LT (server.answersSent(), server.requestCount());
        program.sendSignal (c.signal);
        EXPECT_EQ (program.waitForExit (3000), 0);

        if (program.isRunning())
        {
            program.sendSignal (SIGKILL);
            program.waitForExit (5000);
        }
    }
}

TEST_F (CloudProgram, ADeepOrAWideListReplyLeavesTheProgramRunningWithTheUnavailabilityMessage)
{
    auto& server = CloudTestServer::shared();
    const auto places = measurePlaces();
    server.reset();

    ASSERT_TRUE (startProgram());
    ASSERT_TRUE (runUntil ([&] { return countRequests (server, "find") >= 1; }, reactionMs));
    auto& window = *mainWindow;
    const auto device = CloudManager::deriveDeviceId().toStdString();
    int shown = 0;

    for (const auto& body : { deepFileList (200000, device), wideFileList (200000, device) })
    {
        SCOPED_TRACE (body.size());
        server.setHandler ([body] (const CloudTestServer::Request& request) -> std::optional<CloudTestServer::Reply>
        {
            if (request.param ("a") != "list")
                return std::nullopt;

            CloudTestServer::Reply reply;
            reply.body = body;
            return reply;
        });

        const int before = countRequests (server, "list");
        ASSERT_TRUE (pickMenuItem (window, places.fileButton, places.downloadItem,
                                   [&] { return countRequests (server, "list") > before; }));

        juce::Image picture;
        const auto message = messageArea (places);
        const bool messageShows = runUntil ([&]
        {
            picture = window.capture();
            return lightPixelsIn (picture, message) > 50;
        }, reactionMs);
        saveImage (picture, "cloud-hostile-list-" + juce::String (++shown));
        ASSERT_TRUE (messageShows);
        EXPECT_TRUE (program.isRunning());
        EXPECT_TRUE (listPage (port).isNotEmpty());   // the program still answers

        // Answering the message closes the panel: the main layout shows there again.
        ASSERT_TRUE (window.clickAt (places.yesSquare));
        ASSERT_TRUE (runUntil ([&] { return areaChanged (window.capture(), picture, message); }, reactionMs))
            << saveImage (window.capture(), "cloud-hostile-list-answered").getFullPathName();
    }

    quitProgram();
}

TEST_F (CloudProgram, AShowWithSoundVideoAndAPictureAndTheOpenedPanelCloseNoDescriptorTwiceWhileThreadsRun)
{
    // Under a window manager the framework also asks the desktop for its scale at start-up.
    WindowManager manager;
    ASSERT_TRUE (manager.started) << "openbox is not installed";

    auto& server = CloudTestServer::shared();
    const auto places = measurePlaces();
    server.reset();

    const auto media = MediaFiles::makeFolder();
    const auto tone = MediaFiles::makeToneWav (media, "tone.wav", 0.5f, 3.0);
    const auto clip = MediaFiles::makeAvi (media, "clip.avi", juce::Colour (0xFFE01010), 320, 240, 50);
    const auto still = MediaFiles::makePng (media, "still.png", 320, 240, juce::Colour (0xFF1010E0));
    ASSERT_TRUE (tone.existsAsFile() && clip.existsAsFile() && still.existsAsFile()) << "the media could not be made";

    TempFolder temp;
    const auto project = temp["media.VLMprj"];
    ASSERT_TRUE (ProjectFile::writeFile (project, makeMediaEvents ({ { 2, "Tone", tone }, { 2, "Clip", clip },
                                                                     { 2, "Still", still } })).wasOk());
    const auto log = temp["descriptors.log"];

    ASSERT_TRUE (startProgram ({ project.getFullPathName() }, true, DescriptorWatch::environment (log)));
    ASSERT_TRUE (DescriptorWatch::wasLoaded (log));
    ASSERT_TRUE (connectBrowser());

    auto& window = *mainWindow;
    ASSERT_TRUE (window.clickAt (layoutToWindow (window.getBounds(), ShippedLayoutAreas::countdownLabel.getCentre())));
    ASSERT_TRUE (window.pressKey ("space"));
    ASSERT_TRUE (browser->waitFor ("Transport=start", reactionMs)) << "Space did not start the show";
    ASSERT_TRUE (browser->waitFor ("Event=3", reactionMs)) << "the show did not reach the picture";
    ASSERT_TRUE (browser->waitFor ("Line5=00:00:05", reactionMs)) << "the picture's event did not run on";

    const int lists = countRequests (server, "list");
    ASSERT_TRUE (pickMenuItem (window, places.fileButton, places.downloadItem,
                               [&] { return countRequests (server, "list") > lists; }))
        << "the cloud panel's list was never asked for";

    program.sendSignal (SIGTERM);
    ASSERT_EQ (program.waitForExit (reactionMs), 0);

    EXPECT_EQ (DescriptorWatch::whileOtherThreadsRan (log, "close"), juce::StringArray())
        << log.loadFileAsString();
}
