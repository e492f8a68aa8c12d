// The controller's choosers answered the way an operator answers them: a name typed into the
// "file:" box is what Open (or Save) gives, also when the chooser started on a highlighted file
// (the open chooser starts on the current project) and when the operator clicked another entry
// of the list before typing.

#include <gtest/gtest.h>

#include "show/core/Commands.h"
#include "show/core/CsvFile.h"
#include "show/core/ProjectFile.h"
#include "show/core/SettingsKeys.h"
#include "tests/support/controller/ControllerFixture.h"
#include "tests/support/core/EventTestHelpers.h"
#include "tests/support/DesktopInput.h"
#include "tests/support/FileChooserDriver.h"
#include "ui/editors/OrvFileNameComponent.h"

using namespace velmora::test;

namespace
{
    // Column index of the event table's media cell; its file-name label opens the media chooser
    // when clicked.
    constexpr int mediaColumn = 8;

    // Builds one event per name, each from initNewEvent given the list built so far, then sets
    // only its CueName. For { "Other", "Two" } this gives two events in that order.
    EventList eventsNamed (std::initializer_list<const char*> cueNames)
    {
        EventList events;

        for (auto* name : cueNames)
        {
            events.push_back (EventRecords::initNewEvent (events));
            events.back().CueName = name;
        }

        return events;
    }

    // Text for failure messages: the focused component's runtime type name and its quoted name, or
    // "nothing" when no component holds the focus.
    juce::String describeFocus()
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        return focused != nullptr ? juce::String (typeid (*focused).name()) + " \"" + focused->getName() + "\"" : "nothing";
    }

    // Cue names in list order; comparing them with an expected StringArray shows which project or
    // CSV file actually loaded.
    juce::StringArray cueNamesOf (const EventList& events)
    {
        juce::StringArray names;

        for (auto& e : events)
            names.add (e.CueName);

        return names;
    }
}

/** The controller in a window of its own, with the current project "current.VLMprj" open; beside
    it in the folder the projects "other" and "third", two CSV files and two media files.
*/
class ChooserTypedName : public ControllerTest
{
protected:
    // Sets the last media path to a.wav so the media chooser opens in the test folder, and
    // switches to the framework's own chooser so the test can find it and drive it with clicks and
    // keys. It then writes three projects, two CSV files and two "RIFF" media files. Opening
    // current last means every test starts with it as the open project, which is where the open
    // chooser starts highlighted.
    void SetUp() override
    {
        ControllerTest::SetUp();
        createController ({ { SettingsKeys::lastMediaFilePath, folder.getChildFile ("a.wav").getFullPathName() } });
        probe->useFrameworkFileChooser();
        window = std::make_unique<DesktopWindow> (*controller, juce::Point<int>());
        ASSERT_TRUE (window->isShowing());

        ASSERT_TRUE (ProjectFile::writeFile (current, eventsNamed ({ "Current" })).wasOk());
        ASSERT_TRUE (ProjectFile::writeFile (folder.getChildFile ("other.VLMprj"), eventsNamed ({ "Other", "Two" })).wasOk());
        ASSERT_TRUE (ProjectFile::writeFile (folder.getChildFile ("third.VLMprj"), eventsNamed ({ "Third" })).wasOk());
        ASSERT_TRUE (CsvFile::writeFile (folder.getChildFile ("a.csv"), eventsNamed ({ "From a" })).wasOk());
        ASSERT_TRUE (CsvFile::writeFile (folder.getChildFile ("b.csv"), eventsNamed ({ "From b" })).wasOk());
        ASSERT_TRUE (folder.getChildFile ("a.wav").replaceWithText ("RIFF"));
        ASSERT_TRUE (folder.getChildFile ("b.wav").replaceWithText ("RIFF"));

        controller->openProjectFile (current);
        ASSERT_EQ (probe->currentProjectFile(), current.getFullPathName());
    }

    void TearDown() override
    {
        // A chooser left open by a failed assertion is closed before the window is destroyed, so
        // no modal state lasts into the next test.
        if (auto* chooser = findShownFileChooser())
            chooser->exitModalState (0);

        window = nullptr;
        ControllerTest::TearDown();
    }

    /** The chooser that a command opened, in the test's folder (as the operator picks it in the
        folder box), listed.
    */
    ::testing::AssertionResult chooserInFolder()
    {
        // Fails with "no chooser" when either the dialog or its file browser is missing. Otherwise
        // it moves the browser's root to the test folder if it started elsewhere, so that
        // clickFileInChooser finds the files by path.
        auto* dialog = waitForFileChooser();
        auto* browser = dialog != nullptr ? findFileBrowser (*dialog) : nullptr;

        if (browser == nullptr)
            return ::testing::AssertionFailure() << "no chooser";

        if (browser->getRoot() != folder)
            browser->setRoot (folder);

        return ::testing::AssertionSuccess();
    }

    // Names the folder's CSV files, sorted case-insensitively (sort(false)) and joined with ", ".
    // Export uses it only to report what was written when the typed file is missing.
    juce::String csvFilesInFolder() const
    {
        juce::StringArray names;

        for (auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.csv"))
            names.add (file.getFileName());

        names.sort (false);
        return names.joinIntoString (", ");
    }

    // folder and current are initialised from temp, so temp has to stay declared before them.
    TempFolder temp;
    const juce::File folder = temp.folder;
    const juce::File current = temp["current.VLMprj"];
    std::unique_ptr<DesktopWindow> window;
};

TEST_F (ChooserTypedName, TheOpenChooserOpensTheTypedProjectNotTheHighlightedCurrentOne)
{
    // Ctrl+O, as the operator opens it: the chooser starts on the current project, highlighted.
    pressKey (*controller, juce::KeyPress ('o', juce::ModifierKeys::ctrlModifier, 0x0f));
    // The chooser shows before its highlight settles, so the highlight is polled rather than read
    // once.
    ASSERT_NE (waitForFileChooser(), nullptr);
    ASSERT_TRUE (runUntil ([&] { return highlightedInFileChooser() == current; }))
        << "the chooser did not start on the current project: " << highlightedInFileChooser().getFullPathName();

    // The typed name has to win over the highlighted current project. Success is judged by which
    // project the controller then holds, allowing up to 3 s.
    ASSERT_TRUE (typeIntoFileChooser ("other.VLMprj", "Open"));

    EXPECT_TRUE (runUntil ([&] { return probe->currentProjectFile() == folder.getChildFile ("other.VLMprj").getFullPathName(); }, 3000))
        << "opened " << probe->currentProjectFile();
    // "Other" and "Two" prove the file's contents were loaded, not only its path recorded.
    EXPECT_EQ (cueNamesOf (probe->events()), juce::StringArray ("Other", "Two"));
}

TEST_F (ChooserTypedName, ANameTypedAsSoonAsTheOpenChooserShowsIsTheFileReturnOpens)
{
    pressKey (*controller, juce::KeyPress ('o', juce::ModifierKeys::ctrlModifier, 0x0f));
    auto* dialog = waitForFileChooser();
    // Every step is checked before the next, because the keys below depend on the dialog, browser
    // and name box all existing.
    ASSERT_NE (dialog, nullptr);
    auto* browser = findFileBrowser (*dialog);
    ASSERT_NE (browser, nullptr);
    auto* box = findFileNameBox (*browser);
    ASSERT_NE (box, nullptr);
    ASSERT_TRUE (runUntil ([&] { return highlightedInFileChooser() == current; }));

    // No click first: the operator types where the window puts the keys.
    ASSERT_TRUE (runUntil ([dialog] { return dialog->hasKeyboardFocus (true); }, 5000))
        << "the keys go to " << describeFocus();

    // Each character goes to whatever component holds the focus, not to the box itself, so the
    // box's text shows whether the focus really landed there.
    for (auto character : juce::String ("other.VLMprj"))
        pressKey (juce::KeyPress ((int) character, {}, character));

    EXPECT_EQ (box->getText(), "other.VLMprj") << "the keys went to " << describeFocus();
    pressKey (juce::KeyPress (juce::KeyPress::returnKey));

    EXPECT_TRUE (runUntil ([&] { return probe->currentProjectFile() == folder.getChildFile ("other.VLMprj").getFullPathName(); }, 3000))
        << "opened " << probe->currentProjectFile();
}

TEST_F (ChooserTypedName, EveryChooserGivesTheTypedNameAfterAClickOnAnotherEntry)
{
    // One row per chooser: the command that opens it, the entry clicked first, the name typed, the
    // button pressed, a check that the typed file was used, and a description of what was used
    // instead for the failure message.
    struct ChooserCase
    {
        const char* name;
        std::function<void()> open;
        juce::String clicked, typed, button;
        std::function<bool()> gaveTheTypedName;
        std::function<juce::String()> gave;
    };

    // Looked up again on every call, since the table may rebuild its cell components when the
    // events change.
    auto mediaCell = [this] { return dynamic_cast<OrvFileNameComponent*> (probe->eventTable()->getTable().getCellComponent (mediaColumn, 0)); };
    const auto typedMedia = folder.getChildFile ("b.wav").getFullPathName();

    // In every case the clicked entry is an existing file other than the typed one, so a pass
    // shows the typed name beat the click. For save as and export the typed name is a new file.
    const ChooserCase cases[] = {
        { "open project",
          [this] { controller->handleCommand (Commands::openProject); },
          "third.VLMprj", "other.VLMprj", "Open",
          [this] { return probe->currentProjectFile() == folder.getChildFile ("other.VLMprj").getFullPathName(); },
          [this] { return probe->currentProjectFile(); } },
        { "import CSV",
          [this] { controller->handleCommand (Commands::importCsv); },
          "a.csv", "b.csv", "Open",
          [this] { return cueNamesOf (probe->events()) == juce::StringArray ("From b"); },
          [this] { return cueNamesOf (probe->events()).joinIntoString (", "); } },
        { "media file of an event",
          [&] { auto* cell = mediaCell(); if (cell != nullptr) click (cell->getFileNameLabel(), cell->getFileNameLabel().getLocalBounds().getCentre()); },
          "a.wav", "b.wav", "Open",
          [&] { return probe->events()[0].MediaFile == typedMedia; },
          [this] { return probe->events()[0].MediaFile; } },
        { "save as",
          [this] { controller->handleCommand (Commands::saveProjectAs); },
          "third.VLMprj", "renamed.VLMprj", "Save",
          [this] { return probe->currentProjectFile() == folder.getChildFile ("renamed.VLMprj").getFullPathName(); },
          [this] { return probe->currentProjectFile(); } },
        { "export CSV",
          [this] { controller->handleCommand (Commands::exportCsv); },
          "a.csv", "typed.csv", "Save",
          [this] { return folder.getChildFile ("typed.csv").existsAsFile(); },
          [this] { return csvFilesInFolder(); } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Reopening current before each case undoes the previous case, which may have opened,
        // imported or saved another file.
        controller->openProjectFile (current);
        ASSERT_EQ (probe->currentProjectFile(), current.getFullPathName());

        c.open();
        ASSERT_TRUE (chooserInFolder());
        ASSERT_TRUE (clickFileInChooser (folder.getChildFile (c.clicked)));
        ASSERT_TRUE (typeIntoFileChooser (c.typed, c.button));

        // gave() is called only to describe a failure.
        EXPECT_TRUE (runUntil (c.gaveTheTypedName, 3000)) << "the chooser gave: " << c.gave();
    }
}

TEST_F (ChooserTypedName, TheFolderChooserForMissingFilesGivesTheTypedFolder)
{
    // A project whose clip was moved from folder "a" to folder "b".
    const auto a = folder.getChildFile ("a"), b = folder.getChildFile ("b");
    ASSERT_TRUE (a.createDirectory());
    ASSERT_TRUE (b.createDirectory());
    ASSERT_TRUE (b.getChildFile ("clip.wav").replaceWithText ("RIFF"));
    auto events = eventsNamed ({ "Clip" });
    events[0].MediaFile = a.getChildFile ("clip.wav").getFullPathName();
    const auto moved = folder.getChildFile ("moved.VLMprj");
    ASSERT_TRUE (ProjectFile::writeFile (moved, events).wasOk());

    // The stored clip path is in folder "a" but the file is only in "b", so opening shows the
    // "Missing files!" dialog. Its OK button leads to a folder chooser.
    controller->openProjectFile (moved);
    auto& dialog = *probe->dialogWindow();
    // An alpha of 1.0 means the dialog has finished fading in, so the click lands on a shown
    // button.
    ASSERT_TRUE (runUntil ([&] { return dialog.isVisible() && dialog.getTitle() == "Missing files!" && dialog.getAlpha() == 1.0f; }));
    click (dialog.getOkButton(), dialog.getOkButton().getLocalBounds().getCentre());

    ASSERT_TRUE (chooserInFolder());
    // Clicking folder "a" and then typing "b" checks that the typed folder wins. The clip is then
    // relocated to b/clip.wav under its own file name.
    ASSERT_TRUE (clickFileInChooser (a));
    ASSERT_TRUE (typeIntoFileChooser ("b", "Open"));

    EXPECT_TRUE (runUntil ([&] { return probe->events()[0].MediaFile == b.getChildFile ("clip.wav").getFullPathName(); }, 3000))
        << "relocated to " << probe->events()[0].MediaFile;
}
