/*
 * Tests the path-to-name helper and the field that shows a media file's name next to a clear
 * button and an information button. MediaFolder makes real entries of each kind in the test home.
 * The owner passes the field a path together with what it knows of the file's existence, and the
 * field picks the shown name and its colour from both. Clicking the name opens the framework's own
 * file chooser unless the owner has set onChooseFile. Choices, clears and presses of the info
 * button reach the owner through onFileChanged, onPreview and onInfo, which the fixture records in
 * order.
 */
#include <gtest/gtest.h>

#include "tests/support/DesktopInput.h"
#include "tests/support/FileChooserDriver.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/core/TestHome.h"
#include "ui/editors/MediaPathText.h"
#include "ui/editors/OrvFileNameComponent.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

using namespace velmora::test;

namespace
{
    /** A temporary folder with a media file, a second file, a sub-folder, a pipe and a link. */
    struct MediaFolder
    {
        MediaFolder()
        {
            // The folder is made first since every other entry lies inside it; the two files get a
            // few bytes so they exist as regular files.
            folder.createDirectory();
            clip.replaceWithText ("RIFF");
            other.replaceWithText ("RIFF");
            subFolder.createDirectory();
            // A named pipe with a .wav name exists but is not a regular file, so
            // std::filesystem::is_regular_file reports false for it.
            mkfifo (pipe.getFullPathName().toRawUTF8(), 0600);
            // Makes linked.wav a symbolic link to intro.wav.
            clip.createSymbolicLink (link, true);
        }

        // Removes the folder and everything made in it when the fixture is destroyed.
        ~MediaFolder() { folder.deleteRecursively(); }

        // In this test process's own home: the system's temporary folder is shared by the test
        // programs that run at once, and one's name check races another's.
        juce::File folder = velmora::test::getTestHome().getNonexistentChildFile ("media", {});
        // Members are initialised in declaration order, so folder already holds its path when
        // these children are named after it.
        juce::File clip = folder.getChildFile ("intro.wav");
        juce::File other = folder.getChildFile ("walk-in.wav");
        // A folder given a .wav name, so its name alone cannot tell it from a media file.
        juce::File subFolder = folder.getChildFile ("Stings.wav");
        juce::File pipe = folder.getChildFile ("stream.wav");
        juce::File link = folder.getChildFile ("linked.wav");
    };
}

//==============================================================================
TEST (MediaPathText, NamesSplitOnBothSeparators)
{
    struct NameCase { const char* path; const char* name; };
    // Paths of both systems, a mixed one, a network share, a bare name, a trailing separator,
    // which leaves an empty name, and the empty path.
    const NameCase cases[] = {
        { "C:\\Shows\\Gala\\intro.wav", "intro.wav" },
        { "/home/stage/media/walk-in.mp4", "walk-in.mp4" },
        { "D:/Shows\\mixed/closing.ogg", "closing.ogg" },
        { "\\\\server\\share\\cue.wav", "cue.wav" },
        { "clip.wav", "clip.wav" },
        { "folder/", "" },
        { "", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        EXPECT_EQ (MediaPathText::fileNameOf (c.path), c.name);
    }
}

//==============================================================================
class FileNameComponentTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // The field is not shown on screen until a test calls show(); tests that only set files
        // and read the label do without it.
        WindowTest::SetUp();
        host.setSize (400, 60);
        host.addAndMakeVisible (field);
        field.setBounds (10, 10, 360, 25);
        // The three vectors record every call with the file passed, in the order the calls arrive.
        field.onFileChanged = [this] (const juce::File& f) { changes.push_back (f); };
        field.onPreview = [this] (const juce::File& f) { previews.push_back (f); };
        field.onInfo = [this] (const juce::File& f) { infos.push_back (f); };
    }



    juce::String shownName() { return field.getFileNameLabel().getText(); }
    juce::Colour shownColour() { return field.getFileNameLabel().findColour (juce::Label::textColourId); }

    /** Clicks the name, waits for the framework's chooser and presses one of its buttons, after
        typing a file name into it when one is given.
    */
    void choose (const juce::String& fileName, const juce::String& buttonText)
    {
        auto& label = field.getFileNameLabel();
        click (label, label.getLocalBounds().getCentre());

        auto* dialog = waitForFileChooser();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getName(), "Select a file");
        // An empty first argument leaves the chooser in the folder it opened on; a non-empty file
        // name is typed in before the button is pressed.
        ASSERT_TRUE (answerFileChooser ({}, fileName, buttonText));
        // The chooser hands its answer back through the message queue, so the field's reaction can
        // be seen only after the posted messages have run.
        ASSERT_TRUE (handlePostedMessages());   // the chooser's answer
    }

    MediaFolder media;
    // The pattern lists both extensions for the chooser; the second text is what the label shows,
    // in grey, while no file is set.
    OrvFileNameComponent field { "*.wav;*.mp4", "Choose a media file" };
    std::vector<juce::File> changes, previews, infos;
};

TEST_F (FileNameComponentTest, ShowsNamesWhiteWhenPresentRedWhenMissingGreyWhenNone)
{
    EXPECT_EQ (shownName(), "");   // nothing until the owner first sets a file
    EXPECT_FALSE (field.getClearButton().isVisible());

    const auto white = juce::Colour (0xFFFFFFFF), red = juce::Colour (0xFFFF0000), grey = juce::Colour (0xFF606060);

    // The owner tells the field what it found out about the file (the field asks the file system
    // nothing); what it says is in "told", as the file system's answer for the path would be.
    const auto told = [] (const juce::String& path) { std::error_code error; return std::optional<bool> (std::filesystem::is_regular_file (path.toStdString(), error)); };

    // buttons says whether both the clear button and the info button are visible.
    struct ShowCase { const char* what; juce::String path; std::optional<bool> told; const char* name; juce::Colour colour; bool buttons; };
    // The rows trace the colour rule: an absolute path told present is white and one told absent
    // is red; a row with nothing new keeps the verdict the same path last had, so intro.wav stays
    // white while walk-in.wav, new and not yet known, starts red and turns white only once told
    // true; a Windows path with nothing known and a bare name told present are both red; no path
    // shows the placeholder in grey without buttons.
    const ShowCase cases[] = {
        { "no file",          {}, {},                                          "Choose a media file", grey,  false },
        { "existing file",    media.clip.getFullPathName(), told (media.clip.getFullPathName()), "intro.wav", white, true },
        { "the same, nothing new known",  media.clip.getFullPathName(), {},    "intro.wav",           white, true },
        { "missing file",     media.folder.getFullPathName() + "/gone.wav", told (media.folder.getFullPathName() + "/gone.wav"),
                                                                               "gone.wav",            red,   true },
        { "folder",           media.subFolder.getFullPathName(), told (media.subFolder.getFullPathName()), "Stings.wav", red, true },
        { "named pipe",       media.pipe.getFullPathName(), told (media.pipe.getFullPathName()), "stream.wav", red, true },
        { "existing, not known yet",      media.other.getFullPathName(), {},   "walk-in.wav",         red,   true },
        { "existing, answered at last",   media.other.getFullPathName(), true, "walk-in.wav",         white, true },
        { "the same, nothing new known",  media.other.getFullPathName(), {},   "walk-in.wav",         white, true },
        { "Windows path",     "C:\\Shows\\Gala\\closing.wav", {},               "closing.wav",         red,   true },
        { "bare name, even said present", "intro.wav", true,                   "intro.wav",           red,   true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The rows run in order and each depends on the one before, since the field keeps what it
        // last knew for a path.
        field.setFile (c.path, c.told);
        EXPECT_EQ (shownName(), c.name);
        EXPECT_EQ (shownColour(), c.colour);
        EXPECT_EQ (field.getClearButton().isVisible(), c.buttons);
        EXPECT_EQ (field.getInfoButton().isVisible(), c.buttons);
    }

    EXPECT_TRUE (changes.empty()); // setting a file reports nothing

    // What the operator sees: the name of a missing file is painted in red.
    field.setFile (media.folder.getFullPathName() + "/gone.wav", false);
    const auto image = snapshot (field.getFileNameLabel());
    int redPixels = 0;

    // Counts pixels that are nearly opaque, strongly red and hardly green, so anti-aliased edges
    // and the background are left out; more than 10 of them means the name was drawn in red.
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (const auto p = image.getPixelAt (x, y); p.getAlpha() > 200 && p.getRed() > 200 && p.getGreen() < 60)
                ++redPixels;

    EXPECT_GT (redPixels, 10);

    // The stored path is kept as given when absolute; a relative one is never resolved.
    field.setFile (media.clip.getFullPathName());
    EXPECT_EQ (field.getCurrentFile(), media.clip);
    // A bare name gives an empty File rather than one built from the working folder.
    field.setFile ("intro.wav");
    EXPECT_EQ (field.getCurrentFile(), juce::File());
}

TEST_F (FileNameComponentTest, IsLaidOutAsNameThenTheTwoButtons)
{
    // The 360-pixel field is split into 300 for the name and 30 for each button, all at its full
    // height of 25.
    EXPECT_EQ (field.getFileNameLabel().getBounds(), juce::Rectangle<int> (0, 0, 300, 25));
    EXPECT_EQ (field.getClearButton().getBounds(), juce::Rectangle<int> (300, 0, 30, 25));
    EXPECT_EQ (field.getInfoButton().getBounds(), juce::Rectangle<int> (330, 0, 30, 25));
    EXPECT_EQ (field.getClearButton().getButtonText(), "-");
    EXPECT_EQ (field.getInfoButton().getButtonText(), "?");
    // The hand pointer over the name marks it as something to click.
    EXPECT_EQ (field.getFileNameLabel().getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST_F (FileNameComponentTest, MinusClearsTheFieldAndReportsAnEmptyFile)
{
    field.setFile (media.clip.getFullPathName());
    // show() comes after setFile, so the clear button is already visible when it is clicked.
    show();

    auto& minus = field.getClearButton();
    click (minus, minus.getLocalBounds().getCentre());

    // Exactly one report, of an empty File, and nothing else.
    EXPECT_EQ (changes, (std::vector<juce::File> { juce::File() }));
    EXPECT_EQ (shownName(), "Choose a media file");
    EXPECT_EQ (shownColour(), juce::Colour (0xFF606060));
    EXPECT_FALSE (minus.isVisible());
    EXPECT_EQ (field.getCurrentFile(), juce::File());
}

TEST_F (FileNameComponentTest, QuestionMarkAsksForPreviewOrInformationByButton)
{
    field.setFile (media.clip.getFullPathName());
    show();
    auto& info = field.getInfoButton();
    const auto centre = info.getLocalBounds().getCentre();

    struct ButtonCase { const char* what; juce::ModifierKeys::Flags button; size_t previews, infos; };
    // The counts are totals after each click: the left click adds a preview, the right click an
    // info request, and the middle click a second preview.
    const ButtonCase cases[] = {
        { "left",   juce::ModifierKeys::leftButtonModifier,   1, 0 },
        { "right",  juce::ModifierKeys::rightButtonModifier,  1, 1 },
        { "middle", juce::ModifierKeys::middleButtonModifier, 2, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Waiting between clicks keeps two of them from joining into a double click.
        waitPastDoubleClickTime();
        click (info, centre, juce::ModifierKeys (c.button));
        EXPECT_EQ (previews.size(), c.previews);
        EXPECT_EQ (infos.size(), c.infos);
    }

    // Both callbacks receive the field's current file.
    EXPECT_EQ (previews.front(), media.clip);
    EXPECT_EQ (infos.front(), media.clip);
}

TEST_F (FileNameComponentTest, ChoosingAFileShowsAndReportsItEveryTime)
{
    // The test driver works only the framework's own chooser component, which is not the one shown
    // when a platform dialog is available.
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "a desktop file dialog is installed here; this test drives the framework's own chooser";

    field.setFile (media.clip.getFullPathName());
    show();

    // The chooser opens in the folder of intro.wav, so typing walk-in.wav picks media.other, which
    // is then shown in white.
    choose ("walk-in.wav", "Open");
    EXPECT_EQ (changes, (std::vector<juce::File> { media.other }));
    EXPECT_EQ (shownName(), "walk-in.wav");
    EXPECT_EQ (shownColour(), juce::Colour (0xFFFFFFFF));
    EXPECT_EQ (field.getCurrentFile(), media.other);

    // The same file again is reported again; the chooser starts where the last file is.
    waitPastDoubleClickTime();
    // With no name typed, Open takes what the chooser has highlighted, which is the file chosen
    // before.
    choose ({}, "Open");
    EXPECT_EQ (changes, (std::vector<juce::File> { media.other, media.other }));
}

TEST_F (FileNameComponentTest, ANameTypedIntoTheChooserWinsOverTheHighlightedFile)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "a desktop file dialog is installed here; this test drives the framework's own chooser";

    field.setFile (media.clip.getFullPathName());
    show();

    // The chooser starts on the field's file, highlighted in its list; the operator types another.
    auto& label = field.getFileNameLabel();
    click (label, label.getLocalBounds().getCentre());
    ASSERT_NE (waitForFileChooser(), nullptr);
    // The typed name must win over the highlighted intro.wav, so the test waits until that
    // highlight is in place before typing.
    ASSERT_TRUE (runUntil ([&] { return highlightedInFileChooser() == media.clip; }));
    ASSERT_TRUE (typeIntoFileChooser ("walk-in.wav", "Open"));
    ASSERT_TRUE (handlePostedMessages());   // the chooser's answer

    EXPECT_EQ (changes, (std::vector<juce::File> { media.other }));
    EXPECT_EQ (field.getCurrentFile(), media.other);
}

TEST_F (FileNameComponentTest, AnOwnerWithAChooserOfItsOwnHearsTheClickAndTheFieldOpensNone)
{
    int clicks = 0;
    // With onChooseFile set, the click goes to the owner and the field builds no chooser of its
    // own.
    field.onChooseFile = [&] { ++clicks; };
    field.setFile (media.clip.getFullPathName());
    show();

    auto& label = field.getFileNameLabel();
    click (label, label.getLocalBounds().getCentre());
    EXPECT_TRUE (runUntil ([&] { return clicks == 1; }, 2000));
    pumpFor (200);   // time for a chooser, which must not open

    EXPECT_EQ (clicks, 1);
    // Both the field's own chooser and any chooser window on screen are checked, since either
    // would show a chooser opened by the click.
    EXPECT_EQ (field.getChooser(), nullptr);
    EXPECT_EQ (findShownFileChooser(), nullptr);
    EXPECT_TRUE (changes.empty());
}

TEST_F (FileNameComponentTest, CancelledChooserChangesNothing)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "a desktop file dialog is installed here; this test drives the framework's own chooser";

    field.setFile (media.clip.getFullPathName());
    show();

    // Cancelling after typing a name keeps the earlier file and its name, and reports nothing.
    choose ("walk-in.wav", "Cancel");
    EXPECT_TRUE (changes.empty());
    EXPECT_EQ (shownName(), "intro.wav");
    EXPECT_EQ (field.getCurrentFile(), media.clip);
}

TEST_F (FileNameComponentTest, ADragOverTheNameOpensNoChooser)
{
    bool opened = false;
    field.onChooseFile = [&] { opened = true; };
    field.setFile (media.clip.getFullPathName());
    show();

    // As when the table under the field scrolls by dragging.
    auto& label = field.getFileNameLabel();
    // A press and release with 40 pixels of movement between them is a drag, not a click, so
    // neither the owner's callback nor the field's chooser may answer it.
    drag (label, label.getLocalBounds().getCentre(), label.getLocalBounds().getCentre().translated (0, -40));
    pumpFor (200);   // time for a chooser, which must not open

    EXPECT_FALSE (opened);
    EXPECT_EQ (field.getChooser(), nullptr);
}
