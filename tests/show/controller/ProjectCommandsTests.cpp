/*
 * Drives a real controller in a window of its own through its project commands, the way an
 * operator does: save and save as, open, new, CSV import and export, the recent-files menu, and
 * the search for missing media files. Tests start the controller with start(), give it a command
 * or key, and answer the dialogs and choosers that follow by clicking their buttons. state() and
 * expectUnchanged() show that a refused or failed command leaves the events, path, title, modified
 * flag and recent list as they were. MissingMediaOnStalledShare swaps the controller's media file
 * checks for ones that wait at a StallGate, which lets a test control when each answer comes.
 */
#include "tests/support/core/EventTestHelpers.h"

#include "show/core/MediaFileSurvey.h"
#include "show/core/ProjectFile.h"
#include "show/core/SettingsStore.h"
#include "show/core/Commands.h"
#include "tests/support/controller/ControllerFixture.h"
#include "tests/support/DesktopInput.h"
#include "tests/support/FileChooserDriver.h"
#include "tests/support/core/StallGate.h"

#include <sys/stat.h>

using namespace velmora::test;

namespace
{
    // expectAsked compares the dialog's message for equality, so these texts must match the
    // controller's wording character for character.
    const juce::String discardForNew = "All changes will be lost if you create a new project. Proceed anyway?";
    const juce::String discardForOpen = "All changes will be lost if you open another project. Proceed anyway?";
    const juce::String doesNotExist = "The file you're trying to open does not exist.";
    const juce::String importError = "There was an error while importing the CSV file. The data is not formatted correctly.";
    // The header the CSV import needs and the export writes. Tests join it to data rows with
    // "\r\n" to build files; a file without it is rejected with the "header of the eight columns
    // is missing" line.
    const juce::String csvHeader = "\"Event Number\",\"Event Duration\",\"Cue Name\",\"Description\",\"Annotation\","
                                   "\"Prompter\",\"CameraText\",\"Media file\"";

    /** The list as the controller holds it after a load: numbered 1 .. N. */
    EventList numbered (EventList events)
    {
        // The list is taken by value, so the caller's copy keeps its numbers. The counter is
        // pre-incremented, so a list of three events comes back numbered 1, 2, 3, which is how
        // probe->events() holds them after a load.
        int n = 0;

        for (auto& e : events)
            e.Number = ++n;

        return events;
    }

    EventList twoCues()
    {
        // Two events with different IDs, durations and cue names, so a load or save that drops or
        // reorders one shows up in expectSameEvents. The export test relies on the first cue being
        // written as "00:00:30" and "Walk-in".
        EventList events (2);
        events[0].ID = 11;
        events[0].DurationSeconds = 30;
        events[0].CueName = "Walk-in";
        events[1].ID = 12;
        events[1].DurationSeconds = 45;
        events[1].CueName = "Welcome";
        return events;
    }

    juce::File writeProject (const juce::File& file, const EventList& events)
    {
        // A failed write is reported, but the test goes on and the file is still returned. That
        // lets callers write the project inline, as in writeProject (temp["gala.VLMprj"],
        // twoCues()).
        EXPECT_TRUE (ProjectFile::writeFile (file, events).wasOk());
        return file;
    }
}

/** A real controller in a window of its own, with the framework's chooser dialog, whose
    questions and choosers the tests answer through their buttons.
*/
class ProjectCommands : public ControllerTest,
                        private juce::ActionListener
{
protected:
    // The settings reach createController before any window exists. That is how tests put
    // LastProjectPath or MRU_0_n entries in place for the controller to read as it starts.
    void start (std::map<juce::String, juce::String> settings = {})
    {
        createController (std::move (settings));
        attach();
    }

    /** Shows the controller and listens to its action messages. */
    void attach()
    {
        // The framework's chooser is a component the test helpers can find and click. It is chosen
        // before the window is shown, so each chooser a command opens later is of that kind.
        probe->useFrameworkFileChooser();
        // The messages gathered here let choose() wait for the controller's "grabKeyboardFocus"
        // after a chooser closes.
        controller->addActionListener (this);
        window = std::make_unique<DesktopWindow> (*controller, juce::Point<int>());
        ASSERT_TRUE (window->isShowing());
    }

    void detach()
    {
        // A chooser left open stays modal. Ending it with result 0 before the window goes lets
        // teardown, or the attach() that follows in restart(), run with no modal component left.
        if (auto* chooser = findShownFileChooser())
            chooser->exitModalState (0);

        // The null check lets TearDown run for a test whose controller was never created.
        if (controller != nullptr)
            controller->removeActionListener (this);

        // The window was built on *controller, so it is destroyed here, before restart() or the
        // base TearDown resets the controller.
        window = nullptr;
    }

    void TearDown() override
    {
        // detach() comes first: it closes any chooser and unregisters the listener while the
        // controller still exists.
        detach();
        ControllerTest::TearDown();
    }

    /** Ends the controller (which saves the settings) and builds a new one from them. */
    void restart()
    {
        // The probe is reset before the controller because it was constructed on *controller. The
        // new MainComponent gets no settings map, so it starts from what the old one stored, and
        // that is what the MRU and LastProjectPath checks read.
        detach();
        probe.reset();
        controller.reset();
        controller = std::make_unique<MainComponent>();
        probe = std::make_unique<MainComponentProbe> (*controller);
        attach();
    }

    void actionListenerCallback (const juce::String& message) override
    {
        // Messages are kept in arrival order. choose() clears the list before answering, so a
        // "grabKeyboardFocus" found afterwards came after that chooser.
        actions.add (message);
    }

    //==============================================================================
    OrvDialogWindow& dialog() { return *probe->dialogWindow(); }

    /** True while the dialog window shows and waits for an answer. */
    bool asking() { return dialog().isVisible() && dialog().isCurrentlyModal (false); }

    // Waits up to two seconds for a modal dialog, then compares its kind, title and message. A
    // timeout is a fatal failure: it returns from this helper and skips the three comparisons.
    void expectAsked (DialogKind kind, const juce::String& title, const juce::String& message)
    {
        ASSERT_TRUE (runUntil ([this] { return asking(); }, 2000)) << "no \"" << title << "\" dialog";
        EXPECT_EQ (dialog().getDialogKind(), kind);
        EXPECT_EQ (dialog().getTitle(), title);
        EXPECT_EQ (dialog().getMessage(), message);
    }

    bool nothingAsked()
    {
        // A question or chooser may open on a later message, so messages are pumped for 100 ms
        // first. The result is false if either a modal dialog or a framework chooser is showing
        // after that.
        pumpFor (100);   // time for a question or a chooser, which must not come
        return ! asking() && findShownFileChooser() == nullptr;
    }

    /** Clicks OK or Cancel of the showing dialog, the way the operator does. */
    void answer (bool ok)
    {
        // The click is made only once the dialog is modal and fully opaque, that is, once it has
        // finished appearing.
        ASSERT_TRUE (runUntil ([this] { return asking() && dialog().getAlpha() == 1.0f; }, 2000));
        // click() takes a point in the controller's coordinates, so the button's centre is
        // converted into them.
        auto& button = ok ? dialog().getOkButton() : dialog().getCancelButton();
        click (*controller, controller->getLocalPoint (&button, button.getLocalBounds().getCentre()));
    }

    /** Waits for the chooser with the title, answers it and checks focus comes back. */
    void choose (const juce::String& title, const juce::File& folder, const juce::String& name, const juce::String& button)
    {
        // Checking the chooser's name confirms which command opened it. Empty folder and name keep
        // the chooser's own starting folder and offered name; the export test relies on this to
        // accept "gala.csv".
        auto* chooser = waitForFileChooser();
        ASSERT_NE (chooser, nullptr) << "no chooser \"" << title << "\"";
        EXPECT_EQ (chooser->getName(), title);
        actions.clear();
        ASSERT_TRUE (answerFileChooser (folder, name, button));
        // This is an EXPECT, so a missing focus message is reported but the test goes on.
        EXPECT_TRUE (runUntil ([this] { return actions.contains ("grabKeyboardFocus"); }, 2000))
            << "the keyboard focus is not taken back after the chooser";
    }

    //==============================================================================
    juce::String title() { return probe->projectInfoLabel()->getText(); }

    juce::String setting (const juce::String& key)
    {
        // Reads through a fresh SettingsStore on the settings folder, not through the controller.
        // The tests call it after restart(), when the old controller has saved. A key that is not
        // there gives an empty string, as the check of MRU_0_3 expects.
        return SettingsStore::get (*SettingsStore::open (SettingsStore::getSettingsFolder()), key, {});
    }

    /** The labels of the recent-file items 101 to 115 of the main menu. */
    juce::StringArray recentLabels()
    {
        // Ids 101 to 115 give fifteen slots; an id with no entry is skipped, so the array can be
        // shorter. An empty slot still shows its number, as in "2. ".
        juce::StringArray labels;

        for (int id = 101; id <= 115; ++id)
            if (auto* entry = menuEntry (id))
                labels.add (entry->getText());

        return labels;
    }

    juce::Label* menuEntry (int itemId)
    {
        // An entry counts only if it is a MenuLabel whose component ID is the item id written as
        // text. Other entry types fail the dynamic_cast and are passed over. A null menu or no
        // match gives nullptr.
        auto* menu = probe->mainMenu();

        for (int i = 0; menu != nullptr && i < menu->getNumEntries(); ++i)
            if (auto* item = dynamic_cast<OrvSlideMenu::MenuLabel*> (menu->getEntry (i)))
                if (item->getComponentID() == juce::String (itemId))
                    return item;

        return nullptr;
    }

    /** Opens the main menu and clicks the item; returns once the menu has reported it. */
    void pickMenuItem (int itemId)
    {
        // The menu slides in. The click waits until its panel is visible and at x == 0, so the
        // entry's position is final, and the test then waits until the menu has hidden itself
        // again.
        auto* menu = probe->mainMenu();
        ASSERT_NE (menu, nullptr);
        menu->open();
        ASSERT_TRUE (runUntil ([menu] { return menu->getPanel().isVisible() && menu->getPanel().getX() == 0; }, 3000));

        auto* entry = menuEntry (itemId);
        ASSERT_NE (entry, nullptr);
        click (*controller, controller->getLocalPoint (entry, entry->getLocalBounds().getCentre()));
        ASSERT_TRUE (runUntil ([menu] { return ! menu->isVisible(); }, 2000));
    }

    /** The whole observable project state, for "nothing changed" checks. */
    struct State
    {
        // state() fills this in before a command that must be refused or fail, and
        // expectUnchanged() then compares it part by part.
        EventList events;
        juce::String path, title;
        bool modified;
        juce::StringArray recent;
    };

    // The title is read from the project label, so a change in the shown title is caught even when
    // the path stays the same.
    State state() { return { probe->events(), probe->currentProjectFile(), title(), probe->projectModified(), probe->recentFiles() }; }

    // Events are compared with expectSameEvents and the other parts with EXPECT_EQ, so a single
    // call reports every part that differs.
    void expectUnchanged (const State& before)
    {
        const auto now = state();
        expectSameEvents (now.events, before.events);
        EXPECT_EQ (now.path, before.path);
        EXPECT_EQ (now.title, before.title);
        EXPECT_EQ (now.modified, before.modified);
        EXPECT_EQ (now.recent, before.recent);
    }

    /** Opens a project file through the controller and checks that it became current. */
    void openProject (const juce::File& file)
    {
        // Only the path is checked. A "Missing files!" question raised by the load is left for the
        // test to expect or answer.
        controller->openProjectFile (file);
        ASSERT_EQ (probe->currentProjectFile(), file.getFullPathName());
    }

    // The window is destroyed in detach(). choose() clears the action list, and tests name files
    // in the temporary folder as temp["name"].
    std::unique_ptr<DesktopWindow> window;
    juce::StringArray actions;
    TempFolder temp;
};

//==============================================================================
TEST_F (ProjectCommands, SaveAsWritesTheProjectByteForByteAndItOpensAgain)
{
    // A controller with no file shows "New Project"; setEvents marks the project changed, and the
    // title shows this with a trailing asterisk.
    start();
    EXPECT_EQ (title(), "New Project");
    probe->setEvents (quirkyEvents());
    EXPECT_EQ (title(), "New Project*");

    // Ctrl+S on a project without a file asks for a name.
    EXPECT_TRUE (controller->keyPressed (juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 0), controller.get()));
    // The chooser is given "show" with no extension. The file written is show.VLMprj, and its
    // bytes must equal the stored project-quirks.VLMprj.
    choose ("Save Project", temp.folder, "show", "Save");

    const auto saved = temp["show.VLMprj"];
    expectSameBytes (saved, "project-quirks.VLMprj");
    EXPECT_EQ (probe->currentProjectFile(), saved.getFullPathName());
    EXPECT_EQ (title(), saved.getFullPathName());
    EXPECT_FALSE (probe->projectModified());
    EXPECT_EQ (probe->recentFiles(), juce::StringArray (saved.getFullPathName()));
    // The recent list holds one path, but the menu still shows slot two with its number and no
    // name.
    EXPECT_EQ (recentLabels()[0], "1. show.VLMprj");
    EXPECT_EQ (recentLabels()[1], "2. ");
    // After the restart the stored settings give the folder saved into as LastProjectPath, and the
    // saved file as the first recent entry, MRU_0_1.
    restart();
    EXPECT_EQ (setting ("LastProjectPath"), temp.folder.getFullPathName());
    EXPECT_EQ (setting ("MRU_0_1"), saved.getFullPathName());

    EXPECT_EQ (recentLabels()[0], "1. show.VLMprj");
    openProject (saved);
    // A load numbers the events 1 .. N, so the list is compared with numbered().
    expectSameEvents (probe->events(), numbered (quirkyEvents()));
    EXPECT_EQ (title(), saved.getFullPathName());
    EXPECT_FALSE (probe->projectModified());

    // Its media paths name no file here.
    expectAsked (DialogKind::question, "Missing files!",
                 "Some of the media files in this project could not be found. Would you like to locate them?");
}

TEST_F (ProjectCommands, SaveWritesTheCurrentFileWithoutAsking)
{
    // Opening the file and adding an event puts the asterisk in the title. Save then writes to the
    // same path with no chooser.
    const auto file = writeProject (temp["gala.VLMprj"], twoCues());
    start();
    openProject (file);

    controller->handleCommand (Commands::add);
    ASSERT_EQ (title(), file.getFullPathName() + "*");
    controller->handleCommand (Commands::saveProject);

    EXPECT_TRUE (nothingAsked());
    EXPECT_EQ (title(), file.getFullPathName());
    EXPECT_FALSE (probe->projectModified());
    // The expected text is the two cues plus the event initNewEvent makes for that list, compared
    // as the whole XML text.
    auto expected = twoCues();
    expected.push_back (EventRecords::initNewEvent (expected));
    EXPECT_EQ (file.loadFileAsString(), ProjectFile::toXmlText (expected));
}

TEST_F (ProjectCommands, SaveWhileAPopUpEditorIsOpenHoldsWhatWasTyped)
{
    const auto file = writeProject (temp["gala.VLMprj"], twoCues());
    start();
    openProject (file);

    // Opens the annotation editor of the first event. Keys are sent straight to the editor, not
    // through the window.
    controller->editAnnotationCell (0);
    auto* editor = probe->annotationEditor();
    ASSERT_TRUE (runUntil ([editor] { return editor->hasKeyboardFocus (true); }, 2000));

    for (auto c : juce::String ("Bows at 8"))
        pressKey (*editor, juce::KeyPress ((int) c, {}, c));

    // Ctrl+S typed in the editor saves the text as it stands and leaves the editor open.
    EXPECT_TRUE (pressKey (*editor, juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_TRUE (file.loadFileAsString().contains ("Annotation=\"Bows at 8\""));
    // The title loses its asterisk although the editor is still open with the text uncommitted.
    EXPECT_EQ (title(), file.getFullPathName());
    EXPECT_TRUE (editor->isVisible());

    // Typing on marks the project again, so closing the program asks first.
    for (auto c : juce::String (" sharp"))
        pressKey (*editor, juce::KeyPress ((int) c, {}, c));

    // The modified flag is waited for rather than checked at once, because it may be set after the
    // key is handled.
    EXPECT_TRUE (runUntil ([this] { return probe->projectModified(); }, 2000));
    EXPECT_EQ (title(), file.getFullPathName() + "*");
    // The commit stores the editor's whole text, including what was typed after the save.
    controller->commitAnnotationEdit();
    EXPECT_EQ (probe->events()[0].Annotation, "Bows at 8 sharp");
}

TEST_F (ProjectCommands, SavingAnEmptyListDoesNothing)
{
    // A new controller has no events. Each of the three commands must neither ask nor open a
    // chooser, and the probe must report no chooser.
    start();

    for (auto* command : { Commands::saveProject, Commands::saveProjectAs, Commands::exportCsv })
    {
        // SCOPED_TRACE names the command in any failure inside the loop.
        SCOPED_TRACE (command);
        controller->handleCommand (command);
        EXPECT_TRUE (nothingAsked());
        EXPECT_EQ (probe->fileChooser(), nullptr);
    }
}

TEST_F (ProjectCommands, ChangedNameIsReplacedOnlyAfterAsking)
{
    // The existing file is plain text, so after a cancel its content can be compared byte for
    // byte.
    const auto existing = temp["show.VLMprj"];
    ASSERT_TRUE (existing.replaceWithText ("an older show"));
    start();
    probe->setEvents (twoCues());

    // Chosen "show.txt": the file written is show.VLMprj, which the chooser did not warn about.
    controller->handleCommand (Commands::saveProjectAs);
    choose ("Save Project", temp.folder, "show.txt", "Save");
    expectAsked (DialogKind::question, "Replace file?",
                 "A file named \"show.VLMprj\" already exists in this folder. Do you want to replace it?");
    // The state is taken while the question is showing, so only the effect of Cancel is compared.
    const auto before = state();
    answer (false);
    EXPECT_EQ (existing.loadFileAsString(), "an older show");
    expectUnchanged (before);

    controller->handleCommand (Commands::saveProjectAs);
    choose ("Save Project", temp.folder, "show.txt", "Save");
    answer (true);
    // After OK the old file holds exactly the XML of twoCues(), the title is its path, and no
    // show.txt exists: the extension is replaced, not added to.
    EXPECT_EQ (existing.loadFileAsString(), ProjectFile::toXmlText (twoCues()));
    EXPECT_EQ (title(), existing.getFullPathName());
    EXPECT_FALSE (temp["show.txt"].exists());

    // An extension in another letter case is kept as chosen.
    controller->handleCommand (Commands::add);
    controller->handleCommand (Commands::saveProjectAs);
    choose ("Save Project", temp.folder, "other.vlmprj", "Save");
    // No file of that name exists, so nothing is asked, and the title keeps the lower-case
    // extension.
    EXPECT_TRUE (nothingAsked());
    EXPECT_EQ (title(), temp["other.vlmprj"].getFullPathName());
}

TEST_F (ProjectCommands, FailedWritesAreReportedAndChangeNothing)
{
    // A plain file named not-a-folder makes "not-a-folder/show" a path under a file, so both
    // writes must fail. The project is opened and changed first, and its state and LastProjectPath
    // are taken to show that failing changes neither.
    const auto file = writeProject (temp["gala.VLMprj"], twoCues());
    ASSERT_TRUE (temp["not-a-folder"].replaceWithText ("a plain file"));
    start();
    openProject (file);
    controller->handleCommand (Commands::add);
    const auto before = state();
    const auto settingsBefore = setting ("LastProjectPath");

    struct WriteCase { const char* command; const char* chooserTitle; };
    const WriteCase cases[] = { { Commands::saveProjectAs, "Save Project" }, { Commands::exportCsv, "Export CSV" } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.command);
        controller->handleCommand (c.command);
        // The same bad path goes to both commands. Each error must name the path and say it could
        // not be written; OK closes it.
        choose (c.chooserTitle, temp.folder, "not-a-folder/show", "Save");
        ASSERT_TRUE (runUntil ([this] { return asking(); }, 2000));
        EXPECT_EQ (dialog().getDialogKind(), DialogKind::errorMessage);
        EXPECT_EQ (dialog().getTitle(), "Error!");
        EXPECT_TRUE (dialog().getMessage().contains ("not-a-folder")) << dialog().getMessage();
        EXPECT_TRUE (dialog().getMessage().contains ("could not be written")) << dialog().getMessage();
        answer (true);
        expectUnchanged (before);
    }

    // The plain file keeps its text, so nothing was written through it.
    EXPECT_EQ (temp["not-a-folder"].loadFileAsString(), "a plain file");
    EXPECT_EQ (setting ("LastProjectPath"), settingsBefore);

    // The next Save still writes the project's own file.
    controller->handleCommand (Commands::saveProject);
    EXPECT_EQ (title(), file.getFullPathName());
    // Three events: the file's two plus the one added before the failed writes.
    EXPECT_EQ (ProjectFile::readFile (file)->size(), 3u);
}

TEST_F (ProjectCommands, FailedOpensKeepTheProjectAndItsPath)
{
    // A named pipe and a directory, both with the project extension, exist but cannot be read as
    // project files. mkfifo returns 0 when the pipe is created.
    const auto good = writeProject (temp["good.VLMprj"], twoCues());
    const auto pipe = temp["pipe.VLMprj"];
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    temp["folder.VLMprj"].createDirectory();

    // A null content means the test writes no file: missing never exists, and pipe and folder were
    // made above. reported chooses between the "does not exist" notice and the "damaged" error.
    struct OpenCase { const char* name; const char* content; bool reported; };
    const OpenCase cases[] = {
        { "malformed.VLMprj", "<VelmoraProject><TimelineEntries><Event", false },
        { "empty.VLMprj", "", false },
        { "other-root.VLMprj", "<Project><TimelineEntries><Event ID=\"1\"/></TimelineEntries></Project>", false },
        { "no-entries.VLMprj", "<VelmoraProject><Events><Event ID=\"1\"/></Events></VelmoraProject>", false },
        { "doctype.VLMprj", "<!DOCTYPE x [<!ENTITY a \"b\">]><VelmoraProject><TimelineEntries/></VelmoraProject>", false },
        { "missing.VLMprj", nullptr, true },
        { "pipe.VLMprj", nullptr, true },
        { "folder.VLMprj", nullptr, true },
    };

    start();
    openProject (good);
    // The added event makes the open project changed, and state() records that, so every failed
    // open must leave it changed too.
    controller->handleCommand (Commands::add);
    const auto before = state();

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = temp[c.name];

        // Only cases with text write their file. The empty string still gives a zero-length file.
        if (c.content != nullptr)
        {
            ASSERT_TRUE (file.replaceWithText (c.content));
        }

        controller->openProjectFile (file);

        if (c.reported)
        {
            // Missing, pipe and folder all give the same self-closing "does not exist" message,
            // which OK answers.
            expectAsked (DialogKind::selfClosingMessage, "Error!", doesNotExist);
            answer (true);
        }
        else
        {
            // A damaged or foreign file is named, not passed over in silence, and the recent
            // list does not keep it.
            expectAsked (DialogKind::errorMessage, "Error!",
                         "The file \"" + file.getFullPathName() + "\" is not a Velmora project or is damaged.");
            answer (true);
            EXPECT_FALSE (probe->recentFiles().contains (file.getFullPathName()));
        }

        expectUnchanged (before);

        // A failed open must not rewrite the file it could not read.
        if (c.content != nullptr)
        {
            EXPECT_EQ (file.loadFileAsString(), c.content);
        }
    }

    // Save writes the project that is still open, never the file that failed.
    controller->handleCommand (Commands::saveProject);
    // Three events: good's two plus the one added. The malformed file still holds its own text.
    EXPECT_EQ (ProjectFile::readFile (good)->size(), 3u);
    EXPECT_EQ (temp["malformed.VLMprj"].loadFileAsString(), cases[0].content);
}

TEST_F (ProjectCommands, DiscardQuestionsGuardEveryCommandThatReplacesTheProject)
{
    struct QuestionCase
    {
        const char* command;
        juce::String question;
        const char* chooserTitle;   // what OK opens; null: the project is cleared at once
    };

    // Import uses the same question text as Open.
    const QuestionCase cases[] = {
        { Commands::newProject, discardForNew, nullptr },
        { Commands::openProject, discardForOpen, "Open Project" },
        { Commands::importCsv, discardForOpen, "Import from CSV" },
    };

    const auto file = writeProject (temp["gala.VLMprj"], twoCues());
    start();

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.command);
        // Each case reopens the file and adds an event, so the project has unsaved changes when
        // the command comes.
        openProject (file);
        controller->handleCommand (Commands::add);
        const auto before = state();

        controller->handleCommand (c.command);
        expectAsked (DialogKind::question, "Discard changes?", c.question);
        // After Cancel nothing else may open, and the state must be as before.
        answer (false);
        EXPECT_TRUE (nothingAsked());
        expectUnchanged (before);

        controller->handleCommand (c.command);
        answer (true);

        if (c.chooserTitle == nullptr)
        {
            // OK on New clears to an empty list titled "New Project", not marked changed.
            EXPECT_TRUE (probe->events().empty());
            EXPECT_EQ (title(), "New Project");
            EXPECT_FALSE (probe->projectModified());
        }
        else
        {
            // Cancelling the chooser changes nothing either.
            choose (c.chooserTitle, {}, {}, "Cancel");
            expectUnchanged (before);
        }

        // Without unsaved changes nothing is asked.
        openProject (file);
        controller->handleCommand (c.command);

        if (c.chooserTitle == nullptr)
        {
            EXPECT_TRUE (nothingAsked());
            EXPECT_EQ (title(), "New Project");
        }
        else
        {
            // Cancelling leaves the freshly opened project for the next case.
            choose (c.chooserTitle, {}, {}, "Cancel");
        }
    }
}

TEST_F (ProjectCommands, OpenChooserStartsAtTheLastSavedFolderAndOpens)
{
    // LastProjectPath is set to a second temporary folder before the controller starts, and the
    // chooser's browser must open there.
    TempFolder shows;
    const auto file = writeProject (shows["tour.VLMprj"], twoCues());
    start ({ { "LastProjectPath", shows.folder.getFullPathName() } });

    controller->handleCommand (Commands::openProject);
    auto* chooser = waitForFileChooser();
    ASSERT_NE (chooser, nullptr);
    auto* browser = findFileBrowser (*chooser);
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (browser->getRoot(), shows.folder);

    // The empty folder keeps that starting folder, so "tour.VLMprj" is found by name in it.
    choose ("Open Project", {}, "tour.VLMprj", "Open");
    expectSameEvents (probe->events(), numbered (twoCues()));
    EXPECT_EQ (title(), file.getFullPathName());
    // The opened file goes to the top of the recent list.
    EXPECT_EQ (probe->recentFiles()[0], file.getFullPathName());
}

TEST_F (ProjectCommands, ProjectTextRoundTripsThroughTheController)
{
    start();
    probe->setEvents (quirkyEvents());
    controller->handleCommand (Commands::play);
    const auto text = controller->getProjectXmlText();
    EXPECT_FALSE (probe->clockRunning());   // building the text stops the show
    EXPECT_EQ (text, fixture ("project-quirks.VLMprj").loadFileAsString());

    // Both a foreign root element and empty text are rejected with false, and the state stays as
    // it was.
    const auto before = state();
    EXPECT_FALSE (controller->loadProjectXml ("<Other/>"));
    EXPECT_FALSE (controller->loadProjectXml (""));
    expectUnchanged (before);

    // The project is cleared before loading, so the check proves the load itself brings back the
    // events.
    controller->clearProject();
    ASSERT_TRUE (controller->loadProjectXml (text));
    expectSameEvents (probe->events(), numbered (quirkyEvents()));
    EXPECT_EQ (title(), "New Project*");   // a loaded text has no file yet
}

//==============================================================================
class RecentProjects : public ProjectCommands
{
protected:
    // show (3) is show3.VLMprj in the temporary folder.
    juce::File show (int n) { return temp[("show" + juce::String (n) + ".VLMprj").toRawUTF8()]; }

    // Each file holds twoCues() with the first cue named "Show n", so the loaded events tell which
    // file was opened.
    void writeShows (int count)
    {
        for (int n = 1; n <= count; ++n)
        {
            auto events = twoCues();
            events[0].CueName = "Show " + juce::String (n);
            writeProject (show (n), events);
        }
    }

    // Full paths in the order given; { 3, 1 } gives show3 then show1.
    juce::StringArray expectedPaths (std::initializer_list<int> numbers)
    {
        juce::StringArray paths;

        for (auto n : numbers)
            paths.add (show (n).getFullPathName());

        return paths;
    }
};

TEST_F (RecentProjects, SixteenOpensLeaveTheFifteenNewestInTheMenu)
{
    // Sixteen opens, newest first: show1, the oldest, falls off a list of fifteen.
    writeShows (16);
    start();

    for (int n = 1; n <= 16; ++n)
        openProject (show (n));

    EXPECT_EQ (probe->recentFiles(), expectedPaths ({ 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2 }));

    juce::StringArray labels;

    // Position 1 is show16 and position 15 is show2, each as "position. file name".
    for (int position = 1, n = 16; position <= 15; ++position, --n)
        labels.add (juce::String (position) + ". show" + juce::String (n) + ".VLMprj");

    EXPECT_EQ (recentLabels(), labels);

    // Item 103 (show14) opens through the menu and moves to the top.
    pickMenuItem (103);
    // Opening through the menu is waited for, because it happens after the click has been handled.
    ASSERT_TRUE (runUntil ([this] { return probe->currentProjectFile() == show (14).getFullPathName(); }, 2000));
    EXPECT_EQ (probe->events()[0].CueName, "Show 14");
    // show14 moves to the front and the others keep their order, so position 3 is now show15.
    EXPECT_EQ (probe->recentFiles(), expectedPaths ({ 14, 16, 15, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2 }));
    EXPECT_EQ (recentLabels()[0], "1. show14.VLMprj");
    EXPECT_EQ (recentLabels()[2], "3. show15.VLMprj");

    // The list is kept in the settings and shown again at the next start.
    restart();

    // Settings MRU_0_1 to MRU_0_15 hold the list in order; position p is compared with index p -
    // 1.
    for (int position = 1; position <= 15; ++position)
        EXPECT_EQ (setting ("MRU_0_" + juce::String (position)), expectedPaths ({ 14, 16, 15, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2 })[position - 1]);

    EXPECT_EQ (probe->recentFiles(), expectedPaths ({ 14, 16, 15, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2 }));
    EXPECT_EQ (recentLabels()[0], "1. show14.VLMprj");
}

TEST_F (RecentProjects, DeletedOrForeignEntriesLeaveTheList)
{
    // The stored list has a .txt path at position 2 and nothing at 4. After the start the menu
    // shows four entries: show3, notes.txt, show2, show1.
    writeShows (3);
    start ({ { "MRU_0_1", show (3).getFullPathName() },
             { "MRU_0_2", temp.folder.getChildFile ("notes.txt").getFullPathName() },
             { "MRU_0_3", show (2).getFullPathName() },
             { "MRU_0_5", show (1).getFullPathName() } });

    // The gap at position 4 closes up; the labels follow the list.
    EXPECT_EQ (recentLabels()[3], "4. show1.VLMprj");
    // Slot five is empty.
    EXPECT_EQ (recentLabels()[4], "5. ");

    // A path of another kind leaves silently.
    pickMenuItem (102);
    // Item 102 was notes.txt: it goes without a question, and the list becomes show3, show2,
    // show1.
    EXPECT_TRUE (nothingAsked());
    EXPECT_EQ (probe->recentFiles(), expectedPaths ({ 3, 2, 1 }));

    // A deleted file is reported and leaves the menu and the settings.
    ASSERT_TRUE (show (2).deleteFile());
    // Item 102 is now show2, whose file was just deleted.
    pickMenuItem (102);
    expectAsked (DialogKind::selfClosingMessage, "Error!", doesNotExist);
    answer (true);
    EXPECT_EQ (probe->recentFiles(), expectedPaths ({ 3, 1 }));
    EXPECT_EQ (recentLabels()[1], "2. show1.VLMprj");
    EXPECT_EQ (recentLabels()[2], "3. ");
    // No project was open before, so the path stays empty.
    EXPECT_EQ (probe->currentProjectFile(), "");   // nothing was opened
    restart();
    // After the restart the settings are renumbered: show1 is at 2 and slot 3 is empty.
    EXPECT_EQ (setting ("MRU_0_2"), show (1).getFullPathName());
    EXPECT_EQ (setting ("MRU_0_3"), "");
}

TEST_F (RecentProjects, UnsavedChangesAreAskedAboutFirst)
{
    writeShows (2);
    start();
    // Opening show1 then show2 makes item 102 show1. The added event makes the project changed, so
    // picking it must ask first.
    openProject (show (1));
    openProject (show (2));
    controller->handleCommand (Commands::add);
    const auto before = state();

    pickMenuItem (102);
    expectAsked (DialogKind::question, "Discard changes?", discardForOpen);
    answer (false);
    expectUnchanged (before);   // the entry keeps its place

    pickMenuItem (102);
    ASSERT_TRUE (runUntil ([this] { return asking(); }, 2000));
    // OK opens show1, moves it to the top, and the project is no longer marked changed.
    answer (true);
    EXPECT_EQ (probe->currentProjectFile(), show (1).getFullPathName());
    EXPECT_EQ (probe->recentFiles(), expectedPaths ({ 1, 2 }));
    EXPECT_FALSE (probe->projectModified());
}

//==============================================================================
class MissingMedia : public ProjectCommands
{
protected:
    void SetUp() override
    {
        ProjectCommands::SetUp();
        // Only the files' names matter to relocation; the short text content is enough for them to
        // exist.
        media.folder.getChildFile ("intro.wav").replaceWithText ("RIFF");
        media.folder.getChildFile ("walk-in.wav").replaceWithText ("RIFF");
        kept.folder.getChildFile ("present.wav").replaceWithText ("RIFF");

        // Four media paths: a Windows path and an old Unix path whose names are in the media
        // folder, a path that exists as stored, and a path whose name is nowhere.
        EventList events (4);
        events[0].MediaFile = "C:\\Shows\\Gala\\intro.wav";        // made on Windows
        events[1].MediaFile = "/old/disk/walk-in.wav";
        events[2].MediaFile = kept.folder.getChildFile ("present.wav").getFullPathName();
        events[3].MediaFile = missingAfterwards;
        writeProject (project, events);
    }

    // The index is not checked; the tests use only the project's four events.
    juce::String mediaOf (size_t index) { return probe->events()[index].MediaFile; }

    TempFolder media, kept;
    juce::String missingAfterwards = "/old/disk/finale.wav";
    juce::File project = temp["gala.VLMprj"];
};

TEST_F (MissingMedia, FoundFilesAreRelocatedAndTheRestReported)
{
    start();
    openProject (project);
    expectAsked (DialogKind::question, "Missing files!",
                 "Some of the media files in this project could not be found. Would you like to locate them?");
    answer (true);

    choose ("Set directory to locate missing files", media.folder, {}, "Open");
    EXPECT_EQ (mediaOf (0), media.folder.getChildFile ("intro.wav").getFullPathName());
    EXPECT_EQ (mediaOf (1), media.folder.getChildFile ("walk-in.wav").getFullPathName());
    EXPECT_EQ (mediaOf (2), kept.folder.getChildFile ("present.wav").getFullPathName());
    EXPECT_EQ (mediaOf (3), missingAfterwards);   // not in the folder: kept as stored
    // Relocating paths marks the project changed.
    EXPECT_TRUE (probe->projectModified());
    // finale.wav is still missing, so a self-closing notice follows.
    expectAsked (DialogKind::selfClosingMessage, "Missing files!", "Some files are still missing.");
}

TEST_F (MissingMedia, EverythingFoundNeedsNoNotice)
{
    // With finale.wav in the media folder, all four paths are found.
    media.folder.getChildFile ("finale.wav").replaceWithText ("RIFF");
    start();
    openProject (project);
    // answer() waits for the question itself, so no expectAsked is needed before it.
    answer (true);
    choose ("Set directory to locate missing files", media.folder, {}, "Open");
    EXPECT_EQ (mediaOf (3), media.folder.getChildFile ("finale.wav").getFullPathName());
    EXPECT_TRUE (nothingAsked());
}

TEST_F (MissingMedia, CancelKeepsThePathsAsStored)
{
    start();

    // Cancel is tried at the question and in the chooser, and the project is reopened each time.
    for (bool atTheQuestion : { true, false })
    {
        SCOPED_TRACE (atTheQuestion ? "Cancel at the question" : "Cancel in the chooser");
        openProject (project);
        const auto before = state();

        if (atTheQuestion)
        {
            answer (false);
        }
        else
        {
            answer (true);
            choose ("Set directory to locate missing files", media.folder, {}, "Cancel");
        }

        EXPECT_TRUE (nothingAsked());
        expectUnchanged (before);
        // The Windows path stays exactly as stored.
        EXPECT_EQ (mediaOf (0), "C:\\Shows\\Gala\\intro.wav");
    }
}

//==============================================================================
/** Media on a share that stopped answering: questions about files in the share folder wait at the
    gate (on the media questions' threads), then answer as the disk does. The gate opens at the
    end, so that no thread is left waiting.
*/
class MissingMediaOnStalledShare : public ProjectCommands
{
protected:
    void TearDown() override
    {
        // The gate is opened while the controller still exists, before the base TearDown.
        gate->open();
        ProjectCommands::TearDown();
    }

    /** Starts the controller with the share's questions held at a new gate. */
    void startStalled()
    {
        start();
        stallShare();
    }

    void stallShare()
    {
        // The previous gate is opened first, so any thread held at it can go on. The lambda keeps
        // its own shared pointer to the new gate, so swapping the fixture's pointer later does not
        // free the gate a thread waits at.
        gate->open();
        gate = std::make_shared<StallGate>();
        auto real = MediaFileProbes::realFileSystem();
        const auto sharePath = share.folder.getFullPathName();

        // Paths under the share folder first wait at the gate, then get the real regular-file
        // answer. Other paths are answered at once, and opening audio is left as it is.
        probe->useMediaFileSystem ({ [real, held = gate, sharePath] (const juce::String& path)
                                     {
                                         if (path.startsWith (sharePath))
                                             held->pass();

                                         return real.isRegularFile (path);
                                     },
                                     real.openAudio });
    }

    // One ten-second event for each media path; an empty list gives a project with no events.
    juce::File projectOf (const char* name, const juce::StringArray& mediaFiles)
    {
        EventList events;

        for (auto& media : mediaFiles)
        {
            events.push_back ({});
            events.back().DurationSeconds = 10;
            events.back().MediaFile = media;
        }

        return writeProject (temp[name], events);
    }

    /** Waits until the share's file has had its answer, and what the answer sets off has run. */
    void waitForAnswer (const juce::String& path)
    {
        // mediaFileAsked stays true while the path's answer is pending; the wait ends after five
        // seconds, and the posted messages are then run.
        ASSERT_TRUE (runUntil ([&] { return ! probe->mediaFileAsked (path); }, 5000)) << "no answer about " << path;
        ASSERT_TRUE (handlePostedMessages());
    }

    /** Long enough for every file to have answered or to count as silent. */
    static void passTheAnswerTime() { pumpFor (MediaFileSurvey::answerDueMs + 300); }

    void expectMissingFilesQuestion()
    {
        // The timeout grows with slowdown() on a slow machine.
        ASSERT_TRUE (runUntil ([this] { return asking(); }, 5000 * slowdown())) << "no \"Missing files!\" question";
        EXPECT_EQ (dialog().getDialogKind(), DialogKind::question);
        EXPECT_EQ (dialog().getTitle(), "Missing files!");
        EXPECT_EQ (dialog().getMessage(),
                   "Some of the media files in this project could not be found. Would you like to locate them?");
    }

    juce::String mediaOf (size_t index) { return probe->events()[index].MediaFile; }

    // A gate exists from the start, so TearDown can open it even in a test that never stalled the
    // share.
    std::shared_ptr<StallGate> gate = std::make_shared<StallGate>();
    TempFolder share, local;
};

TEST_F (MissingMediaOnStalledShare, AFileThatDoesNotAnswerCountsAsMissingOnceItsTimeIsUp)
{
    // intro.wav is on both the share and the local folder, and the share's copy is held at the
    // gate. walk-in.wav exists only locally.
    ASSERT_TRUE (share["intro.wav"].replaceWithText ("RIFF"));
    ASSERT_TRUE (local["intro.wav"].replaceWithText ("RIFF"));
    ASSERT_TRUE (local["walk-in.wav"].replaceWithText ("RIFF"));
    const auto stalled = share["intro.wav"].getFullPathName();
    const auto present = local["walk-in.wav"].getFullPathName();
    const auto project = projectOf ("gala.VLMprj", { stalled, present });

    startStalled();

    // The project opens while the share's file keeps its answer; nothing is asked yet.
    openProject (project);
    EXPECT_EQ (probe->events().size(), 2u);
    // One thread is waiting at the gate, so the share's file was asked about. The open itself did
    // not wait for it.
    ASSERT_TRUE (gate->waitForWaiting (1, 5000)) << "the share's file was not asked about";
    EXPECT_FALSE (asking());

    expectMissingFilesQuestion();
    answer (true);

    // It is still silent when the folder is looked into, and so counts as missing there too.
    choose ("Set directory to locate missing files", local.folder, {}, "Open");
    // The share file is still silent, so it counts as missing and is replaced by the local
    // intro.wav.
    ASSERT_TRUE (runUntil ([&] { return mediaOf (0) != stalled; }, 5000 * slowdown())) << "never relocated";
    EXPECT_EQ (mediaOf (0), local["intro.wav"].getFullPathName());
    EXPECT_EQ (mediaOf (1), present);
    EXPECT_TRUE (probe->projectModified());
    EXPECT_TRUE (nothingAsked()) << "every missing file was found";
    // Still one waiter: looking in the folder did not start a second wait on the same path.
    EXPECT_EQ (gate->getNumWaiting(), 1) << "the silent file was asked about more than once at a time";
}

TEST_F (MissingMediaOnStalledShare, TheFolderChooserStartsBesideTheLastMediaFileOnlyWhereItsStorageAnswers)
{
    // The file is not there: once it answers, the answer says missing.
    const auto gone = share["gone.wav"].getFullPathName();
    const auto project = projectOf ("gala.VLMprj", { gone });

    // If the desktop folder does not exist, the nearest existing parent is used. The loop stops at
    // the root, whose parent is itself.
    auto desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);

    while (! desktop.isDirectory() && desktop.getParentDirectory() != desktop)
        desktop = desktop.getParentDirectory();

    struct StartCase { const char* name; bool answers; juce::File expectedStart; };
    const StartCase cases[] = {
        { "its storage answers", true, share.folder },
        { "its storage is silent", false, desktop },
    };

    start();

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets a fresh gate; in the answering case it opens at once.
        stallShare();

        if (c.answers)
            gate->open();

        openProject (project);
        expectMissingFilesQuestion();
        ASSERT_EQ (probe->lastMediaPath(), gone) << "the cue table did not show the file";
        answer (true);

        auto* chooser = waitForFileChooser (5000 * slowdown());
        ASSERT_NE (chooser, nullptr) << "OK opened no chooser";
        auto* browser = findFileBrowser (*chooser);
        ASSERT_NE (browser, nullptr);
        // The chooser starts in the share folder when its storage answers, and at the desktop when
        // it is silent.
        EXPECT_EQ (browser->getRoot(), c.expectedStart);
        choose ("Set directory to locate missing files", {}, {}, "Cancel");
        EXPECT_EQ (mediaOf (0), gone);
    }
}

TEST_F (MissingMediaOnStalledShare, AProjectReplacedBeforeTheAnswersAsksNothingAboutTheOldOne)
{
    const auto gone = share["gone.wav"].getFullPathName();   // no such file: its late answer says missing
    const auto first = projectOf ("first.VLMprj", { gone });
    const auto second = projectOf ("second.VLMprj", { local["none.wav"].getFullPathName() });
    ASSERT_TRUE (local["none.wav"].replaceWithText ("RIFF"));
    // A one-row CSV file for the import case.
    ASSERT_TRUE (temp["list.csv"].replaceWithText (csvHeader + "\r\n\"1\",\"00:00:10\",\"Cue\",\"\",\"\",\"\",\"\",\"\"\r\n"));

    struct ReplaceCase
    {
        const char* name;
        std::function<void()> replace;
        bool answerComes;   // the first project's file answers after the replacement; else it stays silent
    };

    const ReplaceCase cases[] = {
        { "another project, then the answer", [&] { openProject (second); }, true },
        { "another project, the file silent", [&] { openProject (second); }, false },
        { "New, then the answer", [&] { controller->handleCommand (Commands::newProject); }, true },
        { "New, the file silent", [&] { controller->handleCommand (Commands::newProject); }, false },
        { "a CSV import, then the answer", [&] { ASSERT_TRUE (controller->importCsv (temp["list.csv"])); }, true },
    };

    start();

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        stallShare();
        openProject (first);
        // The first project's file is held at the gate, and no question has come yet.
        ASSERT_TRUE (gate->waitForWaiting (1, 5000));
        ASSERT_FALSE (asking());

        c.replace();

        if (c.answerComes)
        {
            gate->open();
            // In answering cases the late answer arrives after the replacement and is fully
            // handled.
            waitForAnswer (gone);
        }

        // Past the answer time, a silent file would count as missing; still no question may come
        // about the replaced project.
        passTheAnswerTime();
        EXPECT_TRUE (nothingAsked());
        EXPECT_TRUE (dialog().getTitle() != "Missing files!" || ! dialog().isVisible());
    }
}

TEST_F (MissingMediaOnStalledShare, TheQuestionWaitsForTheMessageThatShows)
{
    const auto gone = share["gone.wav"].getFullPathName();
    const auto project = projectOf ("gala.VLMprj", { gone });
    startStalled();

    openProject (project);
    ASSERT_TRUE (gate->waitForWaiting (1, 5000));
    // An error shown while the dialog is free takes the dialog before the missing-files question.
    probe->showErrorWhenDialogFree ("The sound output is gone.");
    expectAsked (DialogKind::errorMessage, "Error!", "The sound output is gone.");

    // The answer comes while the message shows: the message stays until it is answered.
    gate->open();
    waitForAnswer (gone);
    passTheAnswerTime();
    // The answer has come and its time has passed, yet the error is still the message shown.
    EXPECT_EQ (dialog().getTitle(), "Error!");
    EXPECT_EQ (dialog().getMessage(), "The sound output is gone.");

    answer (true);
    // Once the error is answered, the held question appears.
    expectMissingFilesQuestion();
    answer (false);
    EXPECT_TRUE (nothingAsked());
    EXPECT_EQ (mediaOf (0), gone);
}

TEST_F (MissingMediaOnStalledShare, AQuestionWaitingBehindTheOpenChooserGoesWithTheProjectChosenThere)
{
    const auto gone = share["gone.wav"].getFullPathName();
    const auto first = projectOf ("first.VLMprj", { gone });
    const auto second = projectOf ("second.VLMprj", {});
    startStalled();

    openProject (first);
    ASSERT_TRUE (gate->waitForWaiting (1, 5000));
    controller->handleCommand (Commands::openProject);
    ASSERT_NE (waitForFileChooser(), nullptr);

    // The question comes while the chooser is open: it waits behind it for its turn.
    gate->open();
    waitForAnswer (gone);
    ASSERT_TRUE (runUntil ([this] { return dialog().isVisible(); }, 2000));
    EXPECT_EQ (dialog().getTitle(), "Missing files!");
    // The question is visible but not modal: it waits behind the open chooser.
    EXPECT_FALSE (asking());

    // Another project chosen there: the question was about the first one.
    choose ("Open Project", temp.folder, "second.VLMprj", "Open");
    EXPECT_EQ (probe->currentProjectFile(), second.getFullPathName());
    EXPECT_TRUE (nothingAsked());
    EXPECT_FALSE (dialog().isVisible());
}

//==============================================================================
TEST_F (ProjectCommands, CsvExportThenImportThroughTheChoosers)
{
    const auto file = writeProject (temp["gala.VLMprj"], quirkyEvents());
    start();
    openProject (file);
    const auto before = state();

    // "list.txt" becomes list.csv; the export changes no project state.
    controller->handleCommand (Commands::exportCsv);
    choose ("Export CSV", temp.folder, "list.txt", "Save");
    // list.txt is written as list.csv with the bytes of export-quirks.csv.
    expectSameBytes (temp["list.csv"], "export-quirks.csv");
    EXPECT_FALSE (temp["list.txt"].exists());
    expectUnchanged (before);

    // The project was opened and only exported, so New clears it without a question.
    controller->handleCommand (Commands::newProject);
    controller->handleCommand (Commands::importCsv);
    choose ("Import from CSV", temp.folder, "list.csv", "Open");

    auto expected = numbered (quirkyEvents());

    // The import gives IDs 1 .. N in row order.
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i].ID = (juce::int32) i + 1;

    expected[0].Description = "Line one\r\nLine two";   // a line feed is written as CR LF

    expectSameEvents (probe->events(), expected);
    // An imported list has no file; the path reads "New Project" and the title is marked changed.
    EXPECT_EQ (probe->currentProjectFile(), "New Project");
    EXPECT_EQ (title(), "New Project*");
    EXPECT_FALSE (probe->clockRunning());
}

TEST_F (ProjectCommands, BadCsvLeavesTheProjectUntouched)
{
    // Eight quoted fields, with a duration of 00:00:05.
    const auto row = juce::String ("\"1\",\"00:00:05\",\"c\",\"d\",\"a\",\"p\",\"k\",\"\"");
    struct ImportCase { const char* name; juce::String text; const char* where; };
    // Each bad file goes with the exact line added to the error.
    const ImportCase cases[] = {
        { "bad-row.csv", csvHeader + "\r\n" + row + "\r\n\"only\",\"two\"\r\n" + row + "\r\n", "Line 3: 2 fields instead of 8." },
        { "no-header.csv", row + "\r\n", "Line 1: the header of the eight columns is missing." },
        { "empty.csv", {}, "The file is empty." },
    };

    const auto file = writeProject (temp["gala.VLMprj"], twoCues());
    start();
    openProject (file);
    const auto before = state();

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The empty case is made with create(), which gives a zero-length file.
        ASSERT_TRUE (c.text.isEmpty() ? temp[c.name].create().wasOk() : temp[c.name].replaceWithText (c.text));

        // Through the chooser...
        controller->handleCommand (Commands::importCsv);
        choose ("Import from CSV", temp.folder, c.name, "Open");
        expectAsked (DialogKind::errorMessage, "Import error", importError + "\n" + c.where);
        answer (true);
        expectUnchanged (before);

        // ... and dropped on the window.
        controller->filesDropped ({ temp[c.name].getFullPathName() }, 10, 10);
        // A dropped file gives the same error as one chosen.
        expectAsked (DialogKind::errorMessage, "Import error", importError + "\n" + c.where);
        answer (true);
        expectUnchanged (before);
    }

    // A good file dropped replaces the project at once.
    ASSERT_TRUE (temp["good.csv"].replaceWithText (csvHeader + "\r\n" + row + "\r\n"));
    controller->filesDropped ({ temp["good.csv"].getFullPathName() }, 10, 10);
    ASSERT_EQ (probe->events().size(), 1u);
    // 00:00:05 comes in as five seconds.
    EXPECT_EQ (probe->events()[0].DurationSeconds, 5);
    EXPECT_EQ (title(), "New Project*");
}

TEST_F (ProjectCommands, ExportOffersTheProjectNameAndAsksBeforeReplacingAChangedName)
{
    const auto file = writeProject (temp["gala.VLMprj"], twoCues());
    start();
    openProject (file);

    // The chooser offers the project's name as a CSV file beside it.
    controller->handleCommand (Commands::exportCsv);
    // An empty folder and name accept the offered gala.csv beside the project.
    choose ("Export CSV", {}, {}, "Save");
    EXPECT_TRUE (nothingAsked());
    EXPECT_TRUE (temp["gala.csv"].loadFileAsString().startsWith (csvHeader + "\r\n\"1\",\"00:00:30\",\"Walk-in\""));
    EXPECT_EQ (ProjectFile::readFile (file)->size(), 2u);   // the project file is never touched

    // A name whose extension is changed hits the existing file: asked first.
    ASSERT_TRUE (temp["gala.csv"].replaceWithText ("keep me"));
    controller->handleCommand (Commands::exportCsv);
    // gala.txt becomes gala.csv, which exists, so a question is asked.
    choose ("Export CSV", {}, "gala.txt", "Save");
    expectAsked (DialogKind::question, "Replace file?",
                 "A file named \"gala.csv\" already exists in this folder. Do you want to replace it?");
    answer (false);
    EXPECT_EQ (temp["gala.csv"].loadFileAsString(), "keep me");

    controller->handleCommand (Commands::exportCsv);
    choose ("Export CSV", {}, "gala.txt", "Save");
    answer (true);
    EXPECT_TRUE (temp["gala.csv"].loadFileAsString().startsWith (csvHeader));
    EXPECT_FALSE (temp["gala.txt"].exists());
}

TEST_F (ProjectCommands, KeysWorkAgainAfterAChooser)
{
    ASSERT_TRUE (temp["broken.csv"].replaceWithText ("no header here"));
    start();

    controller->handleCommand (Commands::importCsv);
    choose ("Import from CSV", temp.folder, "broken.csv", "Open");
    expectAsked (DialogKind::errorMessage, "Import error",
                 importError + "\nLine 1: the header of the eight columns is missing.");
    ASSERT_TRUE (handlePostedMessages());   // the controller's own take of the focus after the chooser

    // Return answers the message, though the focus went back to the controller after the chooser.
    pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    // Return closes the error message.
    EXPECT_FALSE (asking());

    // Without a message the controller has the keys again.
    controller->handleCommand (Commands::importCsv);
    choose ("Import from CSV", {}, {}, "Cancel");
    // After a cancelled chooser the controller takes the keyboard focus back.
    EXPECT_TRUE (runUntil ([this] { return controller->hasKeyboardFocus (false); }, 2000));
}
