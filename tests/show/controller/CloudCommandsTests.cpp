/*
 * Tests a real controller in its own desktop window whose cloud panel talks to a shared loopback
 * test server: uploading, downloading, payloads that are no project, the discard prompt, and
 * update checks. start creates the controller only after SetUp has fetched the server, then waits
 * for the first request. startWithStoredShow also puts a file on the server under the panel's
 * device id, so the download list shows it. downloadOnlyFile walks the download list, the confirm
 * box and the wait for the answer. Results are compared as project XML text of the event list.
 */
#include "net/cloud/CloudTexts.h"
#include "show/core/ProjectFile.h"
#include "show/core/ProjectTexts.h"
#include "show/core/Commands.h"
#include "tests/support/core/EventTestHelpers.h"
#include "tests/support/net/AnsweredDownloadList.h"
#include "tests/support/net/CloudTestServer.h"
#include "tests/support/controller/ControllerFixture.h"
#include "tests/support/DesktopInput.h"

using velmora::test::CloudTestServer;
using velmora::test::runUntil;

namespace
{
    /** Events with every kind of text to carry, and no media (which would ask for a folder). */
    EventList showEvents()
    {
        // Keeps the unusual texts of quirkyEvents but empties every media path.
        auto events = velmora::test::quirkyEvents();

        for (auto& e : events)
            e.MediaFile = {};

        return events;
    }

    juce::String base64Of (const juce::String& text)
    {
        const auto utf8 = text.toUTF8();
        // sizeInBytes of JUCE's UTF-8 pointer counts the terminating zero, so one byte less
        // encodes only the text.
        return juce::Base64::toBase64 (utf8.getAddress(), utf8.sizeInBytes() - 1);
    }
}

/** A real controller in a window of its own, its cloud panel talking to the loopback service. */
class CloudCommands : public ControllerTest
{
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        server = &CloudTestServer::shared();   // before the controller reads the address
    }

    void start()
    {
        // Kept out of SetUp so that a test can install a server handler before the controller
        // makes its first request, as the update-check test does.
        createController();
        window = std::make_unique<velmora::test::DesktopWindow> (*controller, juce::Point<int>());
        ASSERT_TRUE (window->isShowing());
        // Waits up to 10 s for at least one request, so the panel has contacted the server before
        // the test acts.
        ASSERT_TRUE (runUntil ([this] { return server->requestCount() >= 1; }, 10000));   // the find
    }

    /** Starts the controller with the service holding one file of this device: id 4, the
        given name, the events as a project.
    */
    void startWithStoredShow (const juce::String& fileName, const EventList& events)
    {
        // start has to come first: the stored file's device is taken from the panel, which exists
        // only once the controller does.
        start();
        CloudTestServer::StoredFile file;
        file.id = 4;
        file.fileName = fileName.toStdString();
        file.date = "5/3/2022";
        file.data = base64Of (ProjectFile::toXmlText (events)).toStdString();
        file.device = panel().getDeviceId().toStdString();
        server->addFile (file);
    }

    void TearDown() override
    {
        window = nullptr;
        ControllerTest::TearDown();
    }

    CloudManager& panel() { return *probe->cloudManager(); }
    CoveringBigDialog& box() { return panel().getMessageBox(); }
    OrvDialogWindow& dialog() { return *probe->dialogWindow(); }

    // The right square answers yes and the left answers no.
    void answerBox (bool yes)
    {
        velmora::test::click (box(), yes ? box().getRightSquare().getCentre() : box().getLeftSquare().getCentre());
    }

    /** Opens the download list and downloads the only listed file; returns once the service's
        answer has been handled.
    */
    void downloadOnlyFile()
    {
        // Returns once the list's answer has arrived; exactly one row is expected, so the server
        // must hold only one file for this device.
        ASSERT_TRUE (velmora::test::openAnsweredDownloadList (panel(), [this] { controller->handleCommand (Commands::downloadFromCloud); }));
        auto& list = panel().getDownloadList();
        ASSERT_EQ (list.getTable().getNumRows(), 1);
        // The row has to be selected before the download button, which then shows the confirm box
        // answered with yes.
        list.getTable().selectRow (0);
        velmora::test::click (list.getDownloadButton(), { 25, 25 });
        ASSERT_TRUE (box().isVisible());
        answerBox (true);
        // Waits until the panel has finished handling the file, whether it loaded, failed, or left
        // a discard prompt.
        ASSERT_TRUE (runUntil ([this] { return ! panel().isWaitingForFile(); }, 10000));
    }

    CloudTestServer* server = nullptr;
    std::unique_ptr<velmora::test::DesktopWindow> window;
};

TEST_F (CloudCommands, UploadProposesANameAndSendsTheProjectText)
{
    start();

    // With an empty event list the upload command shows no panel at all.
    controller->handleCommand (Commands::uploadToCloud);
    EXPECT_FALSE (panel().isVisible());   // nothing to upload in an empty list

    probe->setEvents (showEvents());
    controller->handleCommand (Commands::uploadToCloud);
    ASSERT_TRUE (panel().isVisible());
    EXPECT_TRUE (panel().getUploadForm().isVisible());
    EXPECT_FALSE (panel().getDownloadList().isVisible());
    // With nothing downloaded yet, "New Project" is the proposed name.
    EXPECT_EQ (panel().getUploadForm().fldFileName->editor->getText(), "New Project");

    // The second argument makes the editor notify its listeners, as typing would.
    panel().getUploadForm().fldUserName->editor->setText ("Stage Manager", true);
    velmora::test::click (*panel().getUploadForm().uploadButton, { 25, 25 });
    ASSERT_TRUE (runUntil ([this] { return server->files().size() == 1; }, 10000));

    const auto stored = server->files()[0];
    EXPECT_EQ (stored.fileName, "New Project");
    EXPECT_EQ (stored.device, panel().getDeviceId().toStdString());

    juce::MemoryOutputStream decoded;
    // The stored data has to be Base64 of exactly the controller's project XML text.
    ASSERT_TRUE (juce::Base64::convertFromBase64 (decoded, stored.data));
    EXPECT_EQ (decoded.toUTF8(), controller->getProjectXmlText());
}

TEST_F (CloudCommands, DownloadReplacesTheListAndNamesTheNextUpload)
{
    const auto events = showEvents();
    startWithStoredShow ("Gala", events);
    // Marking the project unmodified makes the download replace the list without a discard prompt.
    probe->setProjectModified (false);

    downloadOnlyFile();
    EXPECT_FALSE (panel().isVisible());
    EXPECT_EQ (ProjectFile::toXmlText (probe->events()), ProjectFile::toXmlText (events));

    controller->handleCommand (Commands::uploadToCloud);
    // A name that came from a download becomes the proposed name for the next upload.
    EXPECT_EQ (panel().getUploadForm().fldFileName->editor->getText(), "Gala");
}

TEST_F (CloudCommands, AFinishedDownloadLeavesThePanelReadyForMoreDownloadsAndAnUpload)
{
    const auto events = showEvents();
    startWithStoredShow ("Gala", events);

    // The panel closes from inside the request's own result; the next requests follow at once.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        // Each round replaces the list first, so every download has to replace it again.
        probe->setEvents (makeEvents ({ 5, 6 }));
        probe->setProjectModified (false);
        downloadOnlyFile();
        EXPECT_FALSE (panel().isVisible());
        EXPECT_EQ (ProjectFile::toXmlText (probe->events()), ProjectFile::toXmlText (events));
    }

    controller->handleCommand (Commands::uploadToCloud);
    ASSERT_TRUE (panel().getUploadForm().isVisible());
    EXPECT_EQ (panel().getUploadForm().fldFileName->editor->getText(), "Gala");
    panel().getUploadForm().fldUserName->editor->setText ("Stage Manager", true);
    velmora::test::click (*panel().getUploadForm().uploadButton, { 25, 25 });
    // Two files: the stored "Gala" plus this upload.
    ASSERT_TRUE (runUntil ([this] { return server->files().size() == 2; }, 10000));
    ASSERT_TRUE (runUntil ([this] { return box().isVisible(); }, 10000));
    EXPECT_EQ (box().getMessage(), "Your file has been uploaded.");

    int loads = 0;

    // Requests whose "a" parameter is "load" are the downloads. Exactly two means each round
    // loaded once and none was repeated.
    for (auto& r : server->requests())
        loads += r.param ("a") == "load" ? 1 : 0;

    EXPECT_EQ (loads, 2);
}

TEST_F (CloudCommands, DownloadIntoAModifiedProjectAsksToDiscardFirst)
{
    const auto events = showEvents();
    startWithStoredShow ("Gala", events);

    const auto before = makeEvents ({ 5, 6 });
    probe->setEvents (before);   // marks the project modified

    // Cancel first, then OK. Cancel changes nothing, so the project is still modified and the
    // second round prompts again.
    for (bool ok : { false, true })
    {
        SCOPED_TRACE (ok);
        downloadOnlyFile();
        // The prompt is modal, and the list stays as it was until the prompt is answered.
        ASSERT_TRUE (runUntil ([this] { return dialog().isVisible() && dialog().isCurrentlyModal (false); }, 2000));
        EXPECT_EQ (dialog().getTitle(), ProjectTexts::discardChangesTitle);
        EXPECT_EQ (ProjectFile::toXmlText (probe->events()), ProjectFile::toXmlText (before));

        velmora::test::click (ok ? static_cast<juce::Component&> (dialog().getOkButton())
                                 : static_cast<juce::Component&> (dialog().getCancelButton()),
                              { 5, 5 });
        // Only OK brings in the downloaded events; Cancel keeps the earlier list.
        EXPECT_EQ (ProjectFile::toXmlText (probe->events()), ProjectFile::toXmlText (ok ? events : before));
    }
}

TEST_F (CloudCommands, APayloadThatIsNoProjectShowsTheDownloadErrorAndKeepsTheList)
{
    start();
    const auto before = makeEvents ({ 5, 6 });
    probe->setEvents (before);
    probe->setProjectModified (false);

    // Three payloads, none of them a project text, each on its own.
    for (auto* payload : { "not Base64 at all!", "QUJD", "" })
    {
        SCOPED_TRACE (payload);
        // Resetting the server leaves only this round's file, which downloadOnlyFile needs as the
        // list's single row.
        server->reset();
        CloudTestServer::StoredFile file;
        file.id = 1;
        file.fileName = "Broken";
        file.device = panel().getDeviceId().toStdString();
        file.data = payload;
        server->addFile (file);

        downloadOnlyFile();
        EXPECT_TRUE (box().isVisible());
        EXPECT_EQ (box().getMessage(), CloudTexts::downloadFailed);
        EXPECT_EQ (ProjectFile::toXmlText (probe->events()), ProjectFile::toXmlText (before));
        EXPECT_FALSE (dialog().isVisible());
        // Answering no and closing the panel means every round starts from a closed panel.
        answerBox (false);
        panel().close();
    }
}

TEST_F (CloudCommands, TwoQuickUpdateChecksLeaveOneReport)
{
    // Each answer names another version, so a second report would change the dialog's text.
    std::atomic<int> checks { 0 };
    const auto handling = server->useHandler ([&checks] (const CloudTestServer::Request& request) -> std::optional<CloudTestServer::Reply>
    {
        // Requests to other paths get the server's normal handling.
        if (request.path != "/verifyversion.asp")
            return std::nullopt;

        CloudTestServer::Reply reply;
        // The first check answers "1.1" and later checks "1.2". The 300 ms delay keeps both
        // requests in flight at once.
        reply.body = ++checks == 1 ? "1.1" : "1.2";
        reply.delayMs = 300;
        return reply;
    });
    start();

    controller->mainMenuItemSelected (MainMenuItems::checkForUpdates);
    controller->mainMenuItemSelected (MainMenuItems::checkForUpdates);

    ASSERT_TRUE (runUntil ([this] { return dialog().isVisible(); }, 10000));
    EXPECT_EQ (dialog().getDialogKind(), DialogKind::message);
    EXPECT_EQ (dialog().getTitle(), "Version check");
    const auto shown = dialog().getMessage();
    // Either version is accepted, because which reply is handled first is not fixed.
    EXPECT_TRUE (shown == "A new update is available (version: 1.1)." || shown == "A new update is available (version: 1.2).") << shown;

    velmora::test::pumpFor (1500);   // time for the second report, which must not replace the first
    EXPECT_TRUE (dialog().isVisible());
    EXPECT_EQ (dialog().getMessage(), shown);
}

TEST_F (CloudCommands, ADownloadedNameIsProposedHeldToTheFieldAndOnlyWhenTheListWasReplaced)
{
    // The stored name holds path separators, and the project is then marked modified so every
    // download prompts.
    startWithStoredShow ("../../etc/evil", showEvents());
    probe->setEvents (makeEvents ({ 5, 6 }));   // marks the project modified

    // Before any download the default name is proposed.
    controller->handleCommand (Commands::uploadToCloud);
    EXPECT_EQ (panel().getUploadForm().fldFileName->editor->getText(), "New Project");
    panel().close();

    // On Cancel the list was kept, so the name is not proposed. On discard it is, with the slashes
    // removed: "../../etc/evil" becomes "....etcevil".
    for (bool discard : { false, true })
    {
        SCOPED_TRACE (discard);
        downloadOnlyFile();
        ASSERT_TRUE (runUntil ([this] { return dialog().isVisible() && dialog().isCurrentlyModal (false); }, 10000));
        velmora::test::click (discard ? static_cast<juce::Component&> (dialog().getOkButton())
                                      : static_cast<juce::Component&> (dialog().getCancelButton()),
                              { 5, 5 });

        controller->handleCommand (Commands::uploadToCloud);
        EXPECT_EQ (panel().getUploadForm().fldFileName->editor->getText(), discard ? "....etcevil" : "New Project");
        panel().close();
        // Marks the project modified again so the next round meets the discard prompt too.
        probe->setProjectModified (true);
    }
}
