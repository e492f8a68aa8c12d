/*
 * Drives the cloud panel against a shared local test server that records each request and answers
 * by its "a" action, either as the protocol does or through a handler a test sets. Static tests
 * cover the find reply's user-name rule, the device id digest and the file name proposed for the
 * upload field. The CloudPanel fixture shows the panel in a window and waits until the find a new
 * panel sends has been answered; tests then open the upload form or download list, click through
 * the message box and shape replies by status, delay, trickle or a cut. Many tests check not only
 * what is shown but that answers arriving after a close or destruction change nothing.
 */
#include "cloudpanel/CloudManager.h"
#include "net/cloud/CloudTexts.h"
#include "net/cloud/CloudTransport.h"
#include "tests/support/net/AnsweredDownloadList.h"
#include "tests/support/net/CloudTestServer.h"
#include "tests/support/DesktopInput.h"
#include "tests/support/net/HostileFileLists.h"

#include <gtest/gtest.h>


using velmora::test::CloudTestServer;
using velmora::test::runUntil;

namespace
{
    using Reply = CloudTestServer::Reply;

    /** Answers one action with a status and body; everything else as the protocol does. */
    CloudTestServer::Handler answerAction (const std::string& action, int status, const std::string& body)
    {
        // Returning nullopt for every other action lets the server answer those as normal, so a
        // test can fail one action and still have its find succeed.
        return [=] (const CloudTestServer::Request& request) -> std::optional<Reply>
        {
            if (request.param ("a") != action)
                return std::nullopt;

            Reply reply;
            reply.status = status;
            reply.body = body;
            return reply;
        };
    }

    // Each stored file has the same user and date "5/3/2022", which the list shows as "5 Mar
    // 2022"; its notes are built from its name so the details text can be checked.
    CloudTestServer::StoredFile storedFile (int id, const std::string& name, const std::string& device,
                                            const std::string& data = "QUJD")
    {
        CloudTestServer::StoredFile f;
        f.id = id;
        f.fileName = name;
        f.notes = "Notes of " + name;
        f.user = "Jo";
        f.device = device;
        f.date = "5/3/2022";
        f.data = data;
        return f;
    }
}

TEST (CloudProtocol, FindReplyNamesAUserOnlyWhenShortAndFreeOfMarkup)
{
    struct Case { juce::String reply; bool isUser; };
    // 32 characters count as a user name and 33 do not; any '<' or '>' refuses the reply, as does
    // the error marker; an empty reply counts as a user name, meaning online with no user known.
    const Case cases[] = {
        { juce::String::repeatedString ("u", 32), true },
        { juce::String::repeatedString ("u", 33), false },
        { "<html><body>Server error</body></html>", false },
        { "a>b", false },
        { "", true },
        { "***ERROR***", false },
        { "Jo Ann", true },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.reply);
        EXPECT_EQ (CloudManager::isUserNameReply (c.reply), c.isUser);
    }
}

TEST (CloudProtocol, DeviceIdentifierIsAStableHexDigest)
{
    // The id must be 64 lower-case hex digits and equal across two calls, so a device keeps
    // finding its own files.
    const auto id = CloudManager::deriveDeviceId();
    EXPECT_EQ (id.length(), 64);
    EXPECT_TRUE (id.containsOnly ("0123456789abcdef"));
    EXPECT_EQ (CloudManager::deriveDeviceId(), id);
}

class CloudPanel : public velmora::test::WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        server = &CloudTestServer::shared();
    }

    /** The panel over a 1400 x 800 host, shown; waits for its "find" to be answered.

        The panel gives the service one second to answer. A machine starved enough to hold the
        find past that bound leaves the panel offline, as it should: unless the test means the
        find to fail, the panel is then made again (a new find), three tries in all, each retry
        said on the output.
    */
    void createPanel (const std::string& userName = "", bool findMayFail = false)
    {
        // Set before the panel is made, since the panel sends its find as it is created and the
        // server answers it with this name.
        server->setUserName (userName);
        host.setSize (1400, 800);

        for (int attempt = 1; attempt <= 3; ++attempt)
        {
            // Taken before each attempt so the wait below sees this panel's own find rather than
            // any earlier request.
            const auto before = server->requestCount();
            // Assigning the new panel destroys the one from a failed attempt.
            panel = std::make_unique<CloudManager> ("dev-1");
            panel->setBounds (host.getLocalBounds());
            // Added without being made visible; open() is what shows the panel.
            host.addChildComponent (*panel);

            // The window is shown on the first attempt only; later attempts reuse it.
            if (window == nullptr)
                show();

            // Two waits: first for the find to reach the server, then for the panel to have taken
            // its answer, so offline is read only after the answer has been handled.
            ASSERT_TRUE (runUntil ([&] { return server->requestCount() > before; }, 10000));
            ASSERT_TRUE (runUntil ([this] { return ! panel->isFinding(); }, 10000));   // its answer is stored

            // A test expecting the find to fail accepts an offline panel at once instead of
            // retrying.
            if (findMayFail || ! panel->isOffline())
                return;

            velmora::test::sayCloudServiceAskedAgain (attempt);
        }

        FAIL() << "the cloud service was unavailable at each of three tries";
    }

    void TearDown() override
    {
        panel = nullptr;
        WindowTest::TearDown();
    }

    // The message box belongs to the panel; answering yes clicks its right square and no its left.
    CoveringBigDialog& box() { return panel->getMessageBox(); }

    bool showsMessage (const juce::String& text) { return box().isVisible() && box().getMessage() == text; }

    void answer (bool yes)
    {
        velmora::test::click (box(), yes ? box().getRightSquare().getCentre() : box().getLeftSquare().getCentre());
    }

    void typeInto (TextFieldWithLabel& field, const juce::String& text)
    {
        // Sends the change notification as typing would, yet skips the input filter, so untrimmed
        // or empty text reaches the upload checks.
        field.editor->setText (text, true);
    }

    void openDownloadList()
    {
        // File type 1 is the type the list request carries as ftp=1.
        panel->prepareDownload (1);
        panel->open();
    }

    /** Opens the download list and waits until it shows, asking again when a starved machine
        held the service past the panel's bound (see velmora::test::openAnsweredDownloadList).
    */
    ::testing::AssertionResult openAnsweredDownloadList()
    {
        return velmora::test::openAnsweredDownloadList (*panel, [this] { openDownloadList(); });
    }

    /** Opens the upload form for a pending project "Show" and uploads it as Jo. */
    void uploadShowAsJo()
    {
        // Non-empty pending data, so the upload passes the pending check and sends its request.
        panel->prepareUpload (1, "Show", "QUJD");
        panel->open();
        typeInto (*panel->getUploadForm().fldUserName, "Jo");
        velmora::test::click (*panel->getUploadForm().uploadButton, { 25, 25 });
    }

    CloudTestServer* server = nullptr;
    std::unique_ptr<CloudManager> panel;
};

TEST_F (CloudPanel, FindAtStartSendsTheDeviceIdAndAUserNameLocksTheUserField)
{
    createPanel ("Alice");
    ASSERT_TRUE (runUntil ([this] { return panel->getUserName() == "Alice"; }));
    // The first request recorded is the find, carrying the device id in the query.
    EXPECT_EQ (server->requests()[0].target, "/Products/Velmora/cloud/cloud.asp?a=find&did=dev-1");
    EXPECT_FALSE (panel->isOffline());

    panel->prepareUpload (1, "Show", "QUJD");
    panel->open();
    auto& user = *panel->getUploadForm().fldUserName->editor;
    EXPECT_EQ (user.getText(), "Alice");
    // A user name known from the find fills the field and locks it both read-only and disabled.
    EXPECT_TRUE (user.isReadOnly());
    EXPECT_FALSE (user.isEnabled());
}

TEST_F (CloudPanel, AnEmptyFindReplyIsOnlineWithAnEditableUserField)
{
    createPanel ("");
    EXPECT_FALSE (panel->isOffline());
    panel->prepareUpload (1, "Show", "QUJD");
    panel->open();
    EXPECT_FALSE (box().isVisible());
    EXPECT_FALSE (panel->getUploadForm().fldUserName->editor->isReadOnly());
}

TEST_F (CloudPanel, OpeningWhileOfflineShowsUnavailabilityClosesOnTheAnswerAndFindsAgain)
{
    // A markup reply longer than 32 characters fails the user-name rule, so the panel goes
    // offline; findMayFail stops createPanel from retrying.
    server->setHandler (answerAction ("find", 200, "<html>" + std::string (40, 'x') + "</html>"));
    createPanel ("", true);
    ASSERT_TRUE (runUntil ([this] { return panel->isOffline(); }));

    panel->prepareUpload (1, "Show", "QUJD");
    panel->open();
    // Opening while offline shows unavailability at once and sends a second find.
    EXPECT_TRUE (showsMessage (CloudTexts::serviceUnavailable));
    ASSERT_TRUE (runUntil ([this] { return server->requestCount() == 2; }));

    // Answering no closes the whole panel.
    answer (false);
    EXPECT_FALSE (panel->isVisible());
    EXPECT_EQ (panel->getFileType(), 0);   // the failed find dropped the pending upload
}

TEST_F (CloudPanel, UploadChecksItsFieldsInOrderAndStaysOpen)
{
    createPanel();

    struct Case { const char* user; const char* file; const char* data; const char* message; };
    // The checks run in order, user name, file name, then pending data: an all-space user counts
    // as missing because the texts are trimmed, and empty data gives the nothing-pending message.
    const Case cases[] = {
        { "", "", "QUJD", CloudTexts::insertUserName },
        { "   ", "Show", "QUJD", CloudTexts::insertUserName },
        { "Jo", "  ", "QUJD", CloudTexts::insertFileName },
        { "Jo", "Show", "", CloudTexts::nothingPending },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.message);
        panel->prepareUpload (1, "Show", c.data);
        panel->open();
        typeInto (*panel->getUploadForm().fldUserName, c.user);
        typeInto (*panel->getUploadForm().fldFileName, c.file);
        velmora::test::click (*panel->getUploadForm().uploadButton, { 25, 25 });
        EXPECT_TRUE (showsMessage (c.message)) << box().getMessage();

        // Each message is dismissed with no, and the panel stays open for the user to correct the
        // fields.
        answer (false);
        EXPECT_TRUE (panel->isVisible());
    }

    velmora::test::pumpFor (200);   // time for a request, which must not come
    EXPECT_EQ (server->requestCount(), 1u);   // only the find
}

TEST_F (CloudPanel, UploadSendsTheSaveBodyByteForByteAndASuccessClosesOnTheAnswer)
{
    createPanel();
    // Data holding '+', '/' and '=' shows that the body encodes them rather than sending them raw.
    panel->prepareUpload (1, "Show A", "PD94bWw+/w==");
    panel->open();
    EXPECT_EQ (panel->getUploadForm().fldFileName->editor->getText(), "Show A");
    typeInto (*panel->getUploadForm().fldUserName, "Jo Ann");
    typeInto (*panel->getUploadForm().fldFileDesc, "a/b*c");
    velmora::test::click (*panel->getUploadForm().uploadButton, { 25, 25 });

    ASSERT_TRUE (runUntil ([this] { return showsMessage ("Your file has been uploaded."); }, 10000)) << box().getMessage();
    const auto save = server->requests().back();
    EXPECT_EQ (save.method, "POST");
    EXPECT_EQ (save.path, "/Products/Velmora/cloud/cloud.asp");
    // Fields go in the order a, did, unm, ftp, fnm, fnt, fdt, each percent-encoded: a space as
    // %20, '/' as %2F, '*' as %2A, '+' as %2B, '=' as %3D; the server decodes the data back to
    // what was given.
    EXPECT_EQ (save.body, "a=save&did=dev-1&unm=Jo%20Ann&ftp=1&fnm=Show%20A&fnt=a%2Fb%2Ac&fdt=PD94bWw%2B%2Fw%3D%3D");
    ASSERT_EQ (server->files().size(), 1u);
    EXPECT_EQ (server->files()[0].data, "PD94bWw+/w==");

    // A success clears the file name and description and drops the pending type to 0.
    EXPECT_EQ (panel->getUploadForm().fldFileName->editor->getText(), "");
    EXPECT_EQ (panel->getUploadForm().fldFileDesc->editor->getText(), "");
    EXPECT_EQ (panel->getFileType(), 0);

    answer (false);
    EXPECT_FALSE (panel->isVisible());

    panel->prepareUpload (1, "Next", "QUJD");
    panel->open();
    // The user name typed before the success is kept and now locked, as if the find had returned
    // it.
    EXPECT_EQ (panel->getUploadForm().fldUserName->editor->getText(), "Jo Ann");
    EXPECT_TRUE (panel->getUploadForm().fldUserName->editor->isReadOnly());
}

TEST_F (CloudPanel, AFailedUploadShowsTheUploadErrorAndStaysOpen)
{
    struct Case { int status; const char* body; };
    // A success text under status 500 still fails, as does the error marker under 200, so both
    // status and body must be right.
    const Case cases[] = { { 500, "Your file has been uploaded." }, { 200, "***ERROR***\r\n" } };

    createPanel();

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.status);
        server->setHandler (answerAction ("save", c.status, c.body));
        uploadShowAsJo();
        ASSERT_TRUE (runUntil ([this] { return showsMessage (CloudTexts::uploadFailed); }, 10000)) << box().getMessage();

        answer (false);
        EXPECT_TRUE (panel->isVisible());
        // The file name stays so the user can try the upload again.
        EXPECT_EQ (panel->getUploadForm().fldFileName->editor->getText(), "Show");
    }
}

TEST_F (CloudPanel, TheListShowsOnlyThisComputersFilesWithTheirDetails)
{
    server->addFile (storedFile (3, "Other show", "dev-2"));
    server->addFile (storedFile (7, "Our show", "dev-1"));
    server->addFile (storedFile (9, "Third", "dev-3"));
    createPanel();
    ASSERT_TRUE (openAnsweredDownloadList());

    auto& list = panel->getDownloadList();
    // The list request carries only the action and file type; narrowing to this device's files
    // happens on reading the reply.
    EXPECT_EQ (server->requests().back().target, "/Products/Velmora/cloud/cloud.asp?a=list&ftp=1");
    // Of the three stored files, only the one from "dev-1" makes a row.
    ASSERT_EQ (list.getTable().getNumRows(), 1);
    EXPECT_EQ (list.getInfoLabel().getText(), CloudTexts::selectFile);
    EXPECT_EQ (list.getCellText (1, 0), "Our show");
    EXPECT_EQ (list.getCellText (2, 0), "Jo");
    EXPECT_EQ (list.getCellText (3, 0), "5 Mar 2022");
    // Download stays hidden until a row is selected.
    EXPECT_FALSE (list.getDownloadButton().isVisible());

    list.getTable().selectRow (0);
    EXPECT_TRUE (list.getDeleteButton().isVisible());
    EXPECT_TRUE (list.getDownloadButton().isVisible());
    // The selected id comes from the row's FILE ID attribute.
    EXPECT_EQ (list.getSelectedFileId(), 7);
    EXPECT_EQ (list.getInfoLabel().getText(),
               "File Name: Our show\nDescription: Notes of Our show\nUploaded on: 5 Mar 2022 by Jo");
}

TEST_F (CloudPanel, AFailedListShowsUnavailabilityAndOtherDocumentsGiveAnEmptyTable)
{
    struct Case { int status; std::string body; bool message; };
    // A non-200 status, an empty or whitespace-only body or the error marker count as a failed
    // list and show unavailability; a cut-off document, an HTML page or plain text read as no list
    // and show an empty table with no message.
    const Case cases[] = {
        { 500, "<FILELIST></FILELIST>", true },
        { 200, "", true },
        { 200, "  \r\n", true },
        { 200, "***ERROR***", true },
        { 200, "<FILELIST><FILE ID=\"1\"", false },
        { 200, "<html><body>oops</body></html>", false },
        { 200, "not xml at all", false },
    };

    createPanel();

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.body);
        server->setHandler (answerAction ("list", c.status, c.body));
        const auto before = server->requestCount();
        openDownloadList();
        ASSERT_TRUE (runUntil ([&] { return server->requestCount() > before; }, 10000));
        auto& list = panel->getDownloadList();

        if (c.message)
        {
            ASSERT_TRUE (runUntil ([this] { return showsMessage (CloudTexts::serviceUnavailable); }, 10000));
            EXPECT_FALSE (list.getTable().isVisible());
            answer (false);
            EXPECT_FALSE (panel->isVisible());
        }
        else
        {
            ASSERT_TRUE (runUntil ([&] { return list.getTable().isVisible(); }, 10000));
            EXPECT_EQ (list.getTable().getNumRows(), 0);
            EXPECT_EQ (list.getInfoLabel().getText(), "");
            EXPECT_FALSE (box().isVisible());
            // The empty-table case leaves the panel open, so it is closed here for the next case
            // to open afresh.
            panel->close();
        }
    }
}

TEST_F (CloudPanel, OpeningRightAfterAClosingShowsThePanel)
{
    createPanel();
    panel->prepareUpload (1, "Show", "QUJD");
    panel->open();
    panel->close();
    EXPECT_FALSE (panel->isVisible());
    panel->open();
    // Reopening straight after a close must end fully shown with alpha 1, even though a fade-out
    // had begun.
    ASSERT_TRUE (runUntil ([this] { return panel->isShowing() && panel->getAlpha() == 1.0f; }, 5000));
    velmora::test::pumpFor (400);   // the earlier fade-out would have ended by now
    // Still showing after the old fade would have ended, so that fade did not hide the reopened
    // panel.
    EXPECT_TRUE (panel->isShowing());
}

TEST_F (CloudPanel, DownloadAsksThenLoadsAndHandsTheDataOver)
{
    server->addFile (storedFile (7, "Our show", "dev-1", "PD94bWw/Pg=="));
    createPanel();
    std::vector<std::pair<int, juce::String>> loaded;
    // The outer callback takes the type and data and returns an intake; the intake gets
    // whenReplaced, which it calls once the current project has been replaced, and here it does so
    // at once.
    panel->onFileLoaded = [&] (int type, const juce::String& data) -> CloudManager::FileIntake
    {
        return [&, type, data] (std::function<void()> whenReplaced)
        {
            loaded.emplace_back (type, data);
            whenReplaced();
        };
    };
    ASSERT_TRUE (openAnsweredDownloadList());
    auto& list = panel->getDownloadList();
    list.getTable().selectRow (0);

    velmora::test::click (list.getDownloadButton(), { 25, 25 });
    // Download asks for confirmation before any request is sent.
    EXPECT_TRUE (showsMessage (CloudTexts::confirmDownload));
    answer (false);
    EXPECT_TRUE (loaded.empty());

    velmora::test::click (list.getDownloadButton(), { 25, 25 });
    // Yes sends the load request with both the device id and file id 7.
    answer (true);
    ASSERT_TRUE (runUntil ([&] { return ! loaded.empty(); }, 10000));
    ASSERT_EQ (loaded.size(), 1u);
    EXPECT_EQ (loaded[0].first, 1);
    EXPECT_EQ (loaded[0].second, "PD94bWw/Pg==");
    EXPECT_EQ (server->requests().back().target, "/Products/Velmora/cloud/cloud.asp?a=load&did=dev-1&fid=7");
    // After the handover the panel closes and the downloaded file's name becomes the pending name.
    EXPECT_FALSE (panel->isVisible());
    EXPECT_EQ (panel->getPendingFileName(), "Our show");
}

TEST_F (CloudPanel, AFailedOrRefusedDownloadShowsTheErrorAndRefreshesTheList)
{
    struct Case { int status; bool accepted; };
    // A 404 with an accepting intake and a 200 whose intake is refused both end in the download
    // error.
    const Case cases[] = { { 404, true }, { 200, false } };

    server->addFile (storedFile (7, "Our show", "dev-1"));
    createPanel();

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.status);
        server->setHandler (answerAction ("load", c.status, "QUJD"));
        panel->onFileLoaded = [&] (int, const juce::String&) -> CloudManager::FileIntake
        {
            if (! c.accepted)
                return {};

            return [] (std::function<void()>) {};
        };
        ASSERT_TRUE (openAnsweredDownloadList());

        panel->downloadFile (7, "Our show");
        ASSERT_TRUE (runUntil ([this] { return showsMessage (CloudTexts::downloadFailed); }, 10000));
        EXPECT_TRUE (panel->isVisible());

        const auto before = server->requestCount();
        // Dismissing the error sends a fresh list request, one and no more.
        answer (false);
        ASSERT_TRUE (runUntil ([&] { return server->requestCount() == before + 1; }, 10000));
        EXPECT_EQ (server->requests().back().param ("a"), "list");
        panel->close();
    }
}

TEST_F (CloudPanel, DeleteAsksShowsTheReplyAndRefreshesOrStaysSilentOnFailure)
{
    server->addFile (storedFile (7, "Our show", "dev-1"));
    createPanel();
    ASSERT_TRUE (openAnsweredDownloadList());
    auto& list = panel->getDownloadList();

    // A failed delete: nothing shown, nothing asked again.
    server->setHandler (answerAction ("del", 500, "oops"));
    list.getTable().selectRow (0);
    velmora::test::click (list.getDeleteButton(), { 25, 25 });
    EXPECT_TRUE (showsMessage (CloudTexts::confirmDelete));
    answer (true);
    // The delete request ends with the wait cleared, and the list must stay as it was.
    ASSERT_TRUE (runUntil ([&] { return ! panel->isWaitingForFile(); }, 10000));
    EXPECT_FALSE (box().isVisible());
    EXPECT_TRUE (list.getTable().isVisible());
    EXPECT_EQ (list.getTable().getNumRows(), 1);
    EXPECT_EQ (server->requests().back().target, "/Products/Velmora/cloud/cloud.asp?a=del&did=dev-1&fid=7");

    // An empty handler lets the server answer every action as normal, so this delete succeeds and
    // the file is removed.
    server->setHandler ({});
    velmora::test::click (list.getDeleteButton(), { 25, 25 });
    answer (true);
    ASSERT_TRUE (runUntil ([this] { return showsMessage ("The file has been deleted."); }, 10000));
    EXPECT_TRUE (server->files().empty());

    answer (false);
    // Dismissing the success reply lists again, now without the deleted file.
    ASSERT_TRUE (runUntil ([&] { return list.getTable().isVisible() && list.getTable().getNumRows() == 0; }, 10000));
}

TEST_F (CloudPanel, DestroyingThePanelDuringRequestsEndsThemWithNothingDelivered)
{
    // The find is answered normally so the panel comes online; every other request is held without
    // an answer.
    server->setHandler ([] (const CloudTestServer::Request& request) -> std::optional<Reply>
    {
        if (request.param ("a") == "find")
            return std::nullopt;

        Reply reply;
        reply.neverAnswer = true;
        return reply;
    });

    createPanel();
    openDownloadList();
    // The second request is the held list.
    ASSERT_TRUE (runUntil ([this] { return server->requestCount() == 2; }, 10000));
    // The form is submitted straight away without opening the panel, so a third request is held
    // beside the list.
    panel->prepareUpload (1, "Show", "QUJD");
    typeInto (*panel->getUploadForm().fldUserName, "Jo");
    panel->getUploadForm().submit();
    ASSERT_TRUE (runUntil ([this] { return server->requestCount() == 3; }, 10000));

    panel = nullptr;   // returns once the three request threads have ended
    velmora::test::pumpFor (300);   // time for a late answer, which must find nothing to call
}

TEST (CloudProtocol, ANameFromTheServiceIsHeldToTheFileNameField)
{
    struct Case { const char* fromService; const char* proposed; };
    // Slashes, backslash and colon are dropped while dots stay, outer spaces are trimmed, a
    // leading non-ASCII character is dropped, 40 digits are cut to 32, and markup characters drop
    // to an empty name.
    const Case cases[] = {
        { "Gala 2024", "Gala 2024" },
        { "../../etc/evil", "....etcevil" },
        { "a/b\\c:d", "abcd" },
        { "  spaced  ", "spaced" },
        { "\xc3\x9c" "ber-Show_1.v2", "ber-Show_1.v2" },
        { "0123456789012345678901234567890123456789", "01234567890123456789012345678901" },
        { "<>&\"'", "" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.fromService);
        // Read as UTF-8 so a multi-byte character reaches the function as one character.
        const auto proposed = CloudManager::fileNameForUploadField (juce::String::fromUTF8 (c.fromService));
        EXPECT_EQ (proposed, c.proposed);
        EXPECT_LE (proposed.length(), 32);
        // Whatever comes in, the result fits the field's own character set and length limit.
        EXPECT_TRUE (proposed.containsOnly (CloudUploadForm::fileNameCharacters));
    }
}

TEST_F (CloudPanel, ADownloadProposesTheHeldNameOnlyOnceTheProjectIsReplaced)
{
    server->addFile (storedFile (7, "../../etc/evil", "dev-1"));
    createPanel();
    // A pending name "Earlier" shows whether the download's name took its place.
    panel->prepareUpload (1, "Earlier", "QUJD");

    for (bool replaced : { false, true })
    {
        SCOPED_TRACE (replaced);
        bool handedOver = false;
        panel->onFileLoaded = [&] (int, const juce::String&) -> CloudManager::FileIntake
        {
            return [&] (std::function<void()> whenReplaced)
            {
                handedOver = true;

                if (replaced)
                    whenReplaced();   // declined at "Discard changes?" otherwise
            };
        };

        ASSERT_TRUE (openAnsweredDownloadList());
        panel->downloadFile (7, "../../etc/evil");
        ASSERT_TRUE (runUntil ([&] { return handedOver; }, 10000));
        // The held name becomes pending only when the intake calls whenReplaced; declining leaves
        // "Earlier".
        EXPECT_EQ (panel->getPendingFileName(), replaced ? "....etcevil" : "Earlier");
    }
}

TEST_F (CloudPanel, ADeepOrWideListReplyIsRefusedWithTheUnavailabilityMessage)
{
    createPanel();

    // 200,000 levels or attributes make a large body, hence the longer wait of 20 seconds.
    for (const auto& body : { velmora::test::deepFileList (200000), velmora::test::wideFileList (200000) })
    {
        SCOPED_TRACE (body.size());
        server->setHandler (answerAction ("list", 200, body));
        openDownloadList();
        ASSERT_TRUE (runUntil ([this] { return showsMessage (CloudTexts::serviceUnavailable); }, 20000));
        EXPECT_FALSE (panel->getDownloadList().getTable().isVisible());
        answer (false);
        EXPECT_FALSE (panel->isVisible());
    }
}

TEST_F (CloudPanel, ADownloadOrDeleteWaitsOnItsOwnThreadShowsItAndEndsWhenThePanelCloses)
{
    struct Case { const char* action; bool download; };
    const Case cases[] = { { "load", true }, { "del", false } };

    server->addFile (storedFile (7, "Our show", "dev-1"));
    createPanel();
    bool loaded = false;
    panel->onFileLoaded = [&] (int, const juce::String&) -> CloudManager::FileIntake
    {
        return [&] (std::function<void()>) { loaded = true; };
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.action);

        // The service answers only after the panel has been closed.
        Reply late;
        // 600 milliseconds, so the close below happens while the request still waits.
        late.delayMs = 600;
        late.body = c.download ? "QUJD" : "The file has been deleted.";
        server->setHandler ([late, action = std::string (c.action)] (const CloudTestServer::Request& request) -> std::optional<Reply>
        {
            if (request.param ("a") != action)
                return std::nullopt;

            return late;
        });

        ASSERT_TRUE (openAnsweredDownloadList());
        auto& list = panel->getDownloadList();
        list.getTable().selectRow (0);
        const auto before = server->requestCount();
        // Cast so that either button can be passed as a Component.
        velmora::test::click (c.download ? static_cast<juce::Component&> (list.getDownloadButton())
                                         : static_cast<juce::Component&> (list.getDeleteButton()),
                              { 25, 25 });
        answer (true);

        // The message thread runs on while the request waits; the list says it is waiting.
        ASSERT_TRUE (runUntil ([&] { return server->requestCount() == before + 1; }, 10000));
        // While the request waits, the table and both action buttons hide and only Close stays
        // visible.
        EXPECT_TRUE (panel->isWaitingForFile());
        EXPECT_FALSE (list.getTable().isVisible());
        EXPECT_FALSE (list.getDownloadButton().isVisible());
        EXPECT_FALSE (list.getDeleteButton().isVisible());
        EXPECT_TRUE (list.getCloseButton().isVisible());

        velmora::test::click (list.getCloseButton(), { 25, 25 });
        // Closing ends the wait at once, without waiting for the service.
        EXPECT_FALSE (panel->isVisible());
        EXPECT_FALSE (panel->isWaitingForFile());

        // Once the service has sent its late answer, time for a result, which must change nothing.
        ASSERT_TRUE (runUntil ([this] { return server->answersSent() == server->requestCount(); }, 10000));
        velmora::test::pumpFor (200);
        // The late answer reaches no intake and shows no message.
        EXPECT_FALSE (loaded);
        EXPECT_FALSE (box().isVisible());
    }
}

TEST_F (CloudPanel, ClosingDuringAnUploadDropsItsLateAnswer)
{
    struct Case { int status; const char* body; };
    const Case cases[] = { { 500, "oops" }, { 200, "Your file has been uploaded." } };

    createPanel();

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.status);
        Reply late;
        late.status = c.status;
        late.body = c.body;
        late.delayMs = 600;
        server->setHandler ([late] (const CloudTestServer::Request& request) -> std::optional<Reply>
        {
            if (request.param ("a") != "save")
                return std::nullopt;

            return late;
        });

        panel->prepareUpload (1, "Show", "QUJD");
        panel->open();
        typeInto (*panel->getUploadForm().fldUserName, "Jo");
        typeInto (*panel->getUploadForm().fldFileDesc, "Notes");
        const auto before = server->requestCount();
        velmora::test::click (*panel->getUploadForm().uploadButton, { 25, 25 });
        ASSERT_TRUE (runUntil ([&] { return server->requestCount() == before + 1; }, 10000));

        // Cancel closes the panel while the save request still waits.
        velmora::test::click (*panel->getUploadForm().cancelButton, { 25, 25 });
        EXPECT_FALSE (panel->isVisible());
        // Once the service has sent its late answer, time for a result, which must change nothing.
        ASSERT_TRUE (runUntil ([this] { return server->answersSent() == server->requestCount(); }, 10000));
        velmora::test::pumpFor (200);

        EXPECT_FALSE (box().isVisible());
        // The dropped answer leaves everything as before the upload: the type still pending, the
        // description kept, and no user name taken even from a success reply.
        EXPECT_EQ (panel->getFileType(), 1);
        EXPECT_EQ (panel->getUploadForm().fldFileDesc->editor->getText(), "Notes");
        EXPECT_TRUE (panel->getUserName().isEmpty());

        // Reopening shows the form without a stale message from the dropped answer.
        panel->open();
        EXPECT_FALSE (box().isVisible());
        panel->close();
    }
}

TEST_F (CloudPanel, ClosingDuringAListRequestEndsItAndReopeningListsAfresh)
{
    server->addFile (storedFile (7, "Our show", "dev-1"));
    createPanel();
    server->setHandler ([] (const CloudTestServer::Request& request) -> std::optional<Reply>
    {
        if (request.param ("a") != "list")
            return std::nullopt;

        // Under way for over a minute, above the slowest transfer a request bears, and past the
        // connection time-out however slowly this test runs.
        Reply slow;
        // 20,000 bytes at 200 a second take 100 seconds to send.
        slow.body = std::string (20000, ' ');
        slow.bytesPerSecond = 200;
        return slow;
    });

    openDownloadList();
    // Waits until bytes flow, so the close happens in the middle of the transfer.
    ASSERT_TRUE (runUntil ([this] { return server->bytesTrickled() > 0; }, 10000));
    panel->close();

    // An empty handler restores normal answers for the reopened list.
    server->setHandler ({});
    ASSERT_TRUE (openAnsweredDownloadList());
    auto& list = panel->getDownloadList();
    EXPECT_EQ (list.getTable().getNumRows(), 1);
    // Three requests in all: the find, the slow list and the new list, so reopening made one fresh
    // request.
    EXPECT_EQ (server->requestCount(), 3u);
    EXPECT_FALSE (box().isVisible()) << box().getMessage();
}

namespace
{
    /** Answers one action with a body that stops short: the connection closes halfway through
        its announced length, or it comes a byte a second until the transfer gives up.
    */
    CloudTestServer::Handler answerActionShort (const std::string& action, const std::string& body, bool trickle)
    {
        // Other actions get normal answers, so only the named action stops short.
        return [=] (const CloudTestServer::Request& request) -> std::optional<Reply>
        {
            if (request.param ("a") != action)
                return std::nullopt;

            Reply reply;
            reply.body = body;

            if (trickle)
                reply.bytesPerSecond = 1;
            else
                reply.cutAfterBytes = (int) body.size() / 2;

            return reply;
        };
    }
}

TEST_F (CloudPanel, AReplyThatStopsShortFailsWithTheMessageOfItsRequest)
{
    enum class Kind { list, download, remove, upload };
    struct Case { const char* name; Kind kind; bool trickle; };
    const Case cases[] = {
        { "list, cut", Kind::list, false },
        { "list, trickled", Kind::list, true },
        { "download, cut", Kind::download, false },
        { "download, trickled", Kind::download, true },
        { "delete, cut", Kind::remove, false },
        { "delete, trickled", Kind::remove, true },
        { "upload, cut", Kind::upload, false },
        { "upload, trickled", Kind::upload, true },
    };

    server->addFile (storedFile (7, "Our show", "dev-1"));
    createPanel();
    bool loaded = false;
    panel->onFileLoaded = [&] (int, const juce::String&) -> CloudManager::FileIntake
    {
        return [&] (std::function<void()>) { loaded = true; };
    };

    // What the service would have said whole; each part of it reads as something.
    const std::string listReply = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FILELIST>\n  <FILE ID=\"7\" FileName=\"Our show\""
                             " FileNotes=\"Notes\" UserName=\"Jo\" DeviceID=\"dev-1\" Date=\"5/3/2022\"/>\n"
                             "  <FILE ID=\"8\" FileName=\"Matinee\" FileNotes=\"Notes\" UserName=\"Jo\" DeviceID=\"dev-1\""
                             " Date=\"6/3/2022\"/>\n</FILELIST>\n";

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& downloadList = panel->getDownloadList();

        if (c.kind == Kind::list)
        {
            // Each case sets its own handler, so earlier cases' shortened replies do not linger.
            server->setHandler (answerActionShort ("list", listReply, c.trickle));
            openDownloadList();
            ASSERT_TRUE (runUntil ([this] { return showsMessage (CloudTexts::serviceUnavailable); }, 10000)) << box().getMessage();
            EXPECT_FALSE (downloadList.getTable().isVisible());
            answer (false);
            EXPECT_FALSE (panel->isVisible());
            continue;
        }

        if (c.kind == Kind::upload)
        {
            server->setHandler (answerActionShort ("save", "Your file has been uploaded.", c.trickle));
            uploadShowAsJo();
            ASSERT_TRUE (runUntil ([this] { return showsMessage (CloudTexts::uploadFailed); }, 10000)) << box().getMessage();
            answer (false);
            EXPECT_TRUE (panel->isVisible());
            EXPECT_EQ (panel->getFileType(), 1);   // still pending
            EXPECT_EQ (panel->getUploadForm().fldFileName->editor->getText(), "Show");
            panel->close();
            continue;
        }

        const bool download = c.kind == Kind::download;
        server->setHandler (answerActionShort (download ? "load" : "del",
                                               download ? "QUJDQUJDQUJD" : "The file has been deleted.", c.trickle));
        ASSERT_TRUE (openAnsweredDownloadList());
        ASSERT_EQ (downloadList.getTable().getNumRows(), 1);
        const auto before = server->requestCount();

        if (download)
            panel->downloadFile (7, "Our show");
        else
            panel->deleteFile (7);

        // Waits for the request to be sent and its wait to end, whichever way it fails.
        ASSERT_TRUE (runUntil ([&] { return server->requestCount() > before && ! panel->isWaitingForFile(); }, 10000));

        if (download)
        {
            EXPECT_TRUE (showsMessage (CloudTexts::downloadFailed)) << box().getMessage();
            EXPECT_FALSE (loaded);
            EXPECT_TRUE (panel->isVisible());
            answer (false);
        }
        else
        {
            // A failed delete says nothing and leaves the list as it was.
            EXPECT_FALSE (box().isVisible()) << box().getMessage();
            EXPECT_TRUE (downloadList.getTable().isVisible());
            EXPECT_EQ (downloadList.getTable().getNumRows(), 1);
        }

        panel->close();
    }
}

TEST_F (CloudPanel, AFindReplyThatStopsShortLeavesThePanelOffline)
{
    // Cut: the find at construction.
    server->setHandler (answerActionShort ("find", "Alice Cooper", false));
    createPanel ("", true);
    // The cut reply's first half would pass the user-name rule, yet a short transfer leaves the
    // panel offline with no name.
    EXPECT_TRUE (panel->isOffline());
    EXPECT_EQ (panel->getUserName(), "");

    // Trickled until the transfer gives up: the find made on opening while offline.
    server->setHandler (answerActionShort ("find", "Alice Cooper", true));
    panel->prepareUpload (1, "Show", "QUJD");
    panel->open();
    // The second request is the find sent on opening while offline.
    ASSERT_TRUE (runUntil ([this] { return server->requestCount() == 2 && ! panel->isFinding(); }, 10000));
    EXPECT_TRUE (panel->isOffline());
    EXPECT_EQ (panel->getUserName(), "");
}

TEST_F (CloudPanel, ADownloadedFileIsReadOnItsRequestsThreadAndTakenInOnTheMessageThread)
{
    server->addFile (storedFile (7, "Our show", "dev-1", "PD94bWw/Pg=="));
    createPanel();

    // Records which thread ran each stage and whether the panel had closed before the data was
    // taken in.
    struct Seen { bool readOffTheMessageThread = false, takenOnTheMessageThread = false, panelClosedFirst = false; };
    Seen seen;
    std::vector<std::pair<int, juce::String>> read;
    panel->onFileLoaded = [&] (int type, const juce::String& data) -> CloudManager::FileIntake
    {
        // The outer callback runs on the request's own thread, while the intake it returns runs
        // later on the message thread.
        seen.readOffTheMessageThread = ! juce::MessageManager::getInstance()->isThisTheMessageThread();
        read.emplace_back (type, data);

        return [&] (std::function<void()> whenReplaced)
        {
            seen.takenOnTheMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            // The panel must already be hidden when the intake runs.
            seen.panelClosedFirst = ! panel->isVisible();
            whenReplaced();
        };
    };

    ASSERT_TRUE (openAnsweredDownloadList());
    panel->downloadFile (7, "Our show");
    ASSERT_TRUE (runUntil ([&] { return seen.takenOnTheMessageThread; }, 10000));

    ASSERT_EQ (read.size(), 1u);
    EXPECT_EQ (read[0].first, 1);
    EXPECT_EQ (read[0].second, "PD94bWw/Pg==");
    EXPECT_TRUE (seen.readOffTheMessageThread);
    EXPECT_TRUE (seen.panelClosedFirst);
    EXPECT_EQ (panel->getPendingFileName(), "Our show");
    EXPECT_FALSE (box().isVisible());
}
