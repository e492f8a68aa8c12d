/*
 * Checks the upload form's character filters, length limits and trimmed submit, and the download
 * list's static reading of a file-list reply. The reading tests cover which elements count as
 * files, how the device filter narrows them, how dates are shown, and which oversized or typed
 * documents are refused. Tests that build form components use the GuiTest fixture, while the
 * reading tests call the static members directly without any component.
 */
#include "cloudpanel/CloudDownloadList.h"
#include "cloudpanel/CloudUploadForm.h"
#include "tests/support/net/HostileFileLists.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

class CloudForms : public GuiTest {};

TEST_F (CloudForms, UploadFieldsRefuseCharactersOutsideTheirSetsAndBeyondTheirLength)
{
    CloudUploadForm form;

    // Each case types into one field and names the text that must remain: the file name drops the
    // slash but keeps '-', '.' and '_', and keeps 32 of 40 characters; the user name drops '_' and
    // '!' but keeps the space; the description drops '&' and '=' and keeps 64 of 70.
    struct Case { TextFieldWithLabel* field; juce::String typed; juce::String kept; };
    const Case cases[] = {
        { form.fldFileName.get(), "my/show-1.v2_x", "myshow-1.v2_x" },
        { form.fldFileName.get(), juce::String::repeatedString ("a", 40), juce::String::repeatedString ("a", 32) },
        { form.fldUserName.get(), "Jo Ann_2!", "Jo Ann2" },
        { form.fldFileDesc.get(), "a/b*c&d=e?", "a/b*cde?" },
        { form.fldFileDesc.get(), juce::String::repeatedString ("d", 70), juce::String::repeatedString ("d", 64) },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // Clearing without notifying lets each case start from an empty field, so the length limit
        // counts only the text this case types.
        c.field->editor->setText ({}, false);
        // Typed input goes through the editor's input filter, which setText does not, so this is
        // the call that exercises the character sets and limits.
        c.field->editor->insertTextAtCaret (c.typed);
        EXPECT_EQ (c.field->editor->getText(), c.kept);
    }
}

TEST_F (CloudForms, SubmitHandsTheTrimmedTexts)
{
    CloudUploadForm form;
    juce::StringArray got;
    // The callback's three arguments arrive in the order user, file name, description.
    form.onUpload = [&] (juce::String u, juce::String f, juce::String d) { got = { u, f, d }; };
    // setText skips the input filter, so the untrimmed spaces do reach submit; an all-space user
    // name trims down to empty.
    form.fldUserName->editor->setText ("   ", false);
    form.fldFileName->editor->setText ("  Show 1 ", false);
    form.fldFileDesc->editor->setText (" notes", false);
    form.submit();
    EXPECT_EQ (got, juce::StringArray ({ "", "Show 1", "notes" }));
}

TEST (CloudFileList, ReadsFileElementsInAnyLetterCaseWithExactAttributeNames)
{
    // Element names are matched in any letter case, so "File" and "FILE" are read and "other" is
    // skipped; attribute names must match exactly, so the lower-case "filename" leaves FileName
    // empty.
    const juce::String document (
        "<filelist>"
        "<File ID=\"12abc\" FileName=\"A\" FileNotes=\"n\" UserName=\"Jo\" DeviceID=\"dev-1\" Date=\"5/3/2022\"/>"
        "<other ID=\"4\" DeviceID=\"dev-1\"/>"
        "<FILE filename=\"lower\" DeviceID=\"dev-1\"/>"
        "<FILE ID=\"5\" FileName=\"Theirs\" DeviceID=\"dev-2\"/>"
        "</filelist>");

    const auto all = CloudDownloadList::readListReply (document, false, "dev-1");
    ASSERT_EQ (all.kind, CloudFileListReading::Kind::list);
    ASSERT_EQ (all.files.size(), 3u);
    // An ID of "12abc" reads as 12, taken from its leading digits.
    EXPECT_EQ (all.files[0].ID, 12);
    EXPECT_EQ (all.files[0].FileNotes, "n");
    // The second file has no ID attribute, so it reads as 0.
    EXPECT_EQ (all.files[1].ID, 0);
    EXPECT_EQ (all.files[1].FileName, "");
    EXPECT_EQ (all.files[2].FileName, "Theirs");

    // Passing true keeps only files whose DeviceID equals the given id, so the "dev-2" file drops
    // and two remain.
    const auto own = CloudDownloadList::readListReply (document, true, "dev-1");
    ASSERT_EQ (own.kind, CloudFileListReading::Kind::list);
    EXPECT_EQ (own.files.size(), 2u);

    // A root element other than FILELIST gives notAList rather than failed, so this reply is told
    // apart from a refused document.
    EXPECT_EQ (CloudDownloadList::readListReply ("<FILES><FILE ID=\"1\"/></FILES>", false, "dev-1").kind,
               CloudFileListReading::Kind::notAList);
}

TEST (CloudFileList, DateTextIsTheSameForPaddedNumbersAndEmptyForNoDate)
{
    // Day comes first, then month, then year, and month 3 is shown as "Mar"; leading zeros make no
    // difference.
    EXPECT_EQ (CloudDownloadList::dateText ("05/03/2022"), "5 Mar 2022");
    EXPECT_EQ (CloudDownloadList::dateText ("5/3/2022"), "5 Mar 2022");
    // A date not in day/month/year form, or no date at all, gives empty text rather than a guess.
    EXPECT_EQ (CloudDownloadList::dateText ("2022-03-05"), "");
    EXPECT_EQ (CloudDownloadList::dateText (""), "");
}

TEST_F (CloudForms, ADeviceIdWithALineBreakStillMatchesItsFiles)
{
    // The id is given with a trailing CR LF; the text the list reports must still equal the
    // attribute "dev-1", or the own-files filter would drop the file.
    CloudDownloadList list ("dev-1\r\n", true);
    const auto own = CloudDownloadList::readListReply ("<FILELIST><FILE ID=\"1\" DeviceID=\"dev-1\"/></FILELIST>",
                                                       true, list.getDeviceIdText());
    ASSERT_EQ (own.kind, CloudFileListReading::Kind::list);
    EXPECT_EQ (own.files.size(), 1u);
}

TEST (CloudFileList, DeepWideOrTypedDocumentsAreRefusedAsAFailedReply)
{
    struct Case { const char* name; juce::String reply; CloudFileListReading::Kind kind; };
    // 200,000 levels, 200,000 attributes or any DOCTYPE declaration give failed, while 20 levels
    // and 40 attributes still read as a list with one own file.
    const Case cases[] = {
        { "200,000 levels", juce::String (velmora::test::deepFileList (200000)), CloudFileListReading::Kind::failed },
        { "200,000 attributes", juce::String (velmora::test::wideFileList (200000)), CloudFileListReading::Kind::failed },
        { "document type", "<!DOCTYPE FILELIST [<!ENTITY a \"aaaa\">]><FILELIST><FILE ID=\"1\" DeviceID=\"dev-1\"/></FILELIST>",
          CloudFileListReading::Kind::failed },
        { "20 levels", juce::String (velmora::test::deepFileList (20)), CloudFileListReading::Kind::list },
        { "40 attributes", juce::String (velmora::test::wideFileList (40)), CloudFileListReading::Kind::list },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto reading = CloudDownloadList::readListReply (c.reply, true, "dev-1");
        EXPECT_EQ (reading.kind, c.kind);
        // A failed reading carries no files, so nothing half-read reaches a table.
        EXPECT_EQ (reading.files.size(), c.kind == CloudFileListReading::Kind::list ? 1u : 0u);
    }
}
