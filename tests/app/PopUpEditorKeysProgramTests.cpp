// The built program's pop-up editors typed into on the display's keyboard, under a window manager,
// as an operator types: the keys that are commands of the main view stay in the editor (the
// remote page hears no command), and what follows a Tab lands in the text and in the saved file.

#include <gtest/gtest.h>

#include "show/core/ProjectFile.h"
#include "tests/support/core/EventLists.h"
#include "tests/support/MainLayoutPlacement.h"
#include "tests/support/OperatorDesktop.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/ProgramWithRemoteTest.h"
#include "tests/support/ShippedLayoutAreas.h"

using namespace velmora::test;

namespace
{
    /** Keys pressed on the display's keyboard, one after another: they go where the input focus is. */
    bool typeOnKeyboard (const juce::StringArray& keyNames)
    {
        juce::StringArray command { "xdotool", "key", "--delay", "40" };
        command.addArray (keyNames);
        return runTool (command, 60000).has_value();
    }

    /** Whether the remote heard a command of the main view: a start, a jump, a stop, a list
        change, or another event than the second becoming current.
    */
    juce::String firstCommandHeard (const juce::StringArray& messages)
    {
        for (auto& m : messages)
            if (m == "Transport=start" || m == "ReloadList" || m.startsWith ("JumpTime=") || m.startsWith ("Prompt=0|")
                || (m.startsWith ("Event=") && m != "Event=2"))
                return m;

        return {};
    }
}

class PopUpEditorKeysProgram : public ProgramWithRemoteTest
{
};

TEST_F (PopUpEditorKeysProgram, KeysTypedIntoEachEditorStayThereAndTheTextAfterATabIsKept)
{
    WindowManager manager;
    ASSERT_TRUE (manager.started) << "openbox is not installed";

    const auto project = getTestHome().getChildFile ("keys.VLMprj");
    ASSERT_TRUE (ProjectFile::writeFile (project, makeEvents ({ 100, 200, 300 })).wasOk());
    ASSERT_TRUE (startProgram ({ project.getFullPathName() }));
    ASSERT_TRUE (connectBrowser());

    // "abc", Tab, "def", Space as the operator who found the fault typed them; then every other key
    // the main view takes as a command, the caret brought back to the end before the last letter.
    const juce::StringArray keys { "a", "b", "c", "Tab", "d", "e", "f", "space", "g", "Delete", "Return", "h",
                                   "Up", "Down", "Left", "Right", "Home", "shift+Home", "ctrl+End", "ctrl+space",
                                   "ctrl+n", "ctrl+o", "shift+Tab", "z" };
    const juce::String typed ("abc\tdef g\nhz");   // Shift+Tab has no text: it types nothing

    // The "+" of each long text in the second row: Annotation left of Prompter, Camera right of it.
    using namespace ShippedLayoutAreas;
    const auto secondRowPrompter = firstRowPrompterCell.translated (0.0f, cueTableRowHeight);

    struct EditorCase { const char* name; juce::Point<float> button; juce::String TimelineEvent::* field; };
    const EditorCase editors[] = {
        { "Annotation", secondRowPrompter.translated (-cueTableLongTextColumnWidth, 0.0f), &TimelineEvent::Annotation },
        { "Prompter", secondRowPrompter, &TimelineEvent::Prompter },
        { "Camera", secondRowPrompter.translated (cueTableLongTextColumnWidth, 0.0f), &TimelineEvent::CameraText },
    };

    for (auto& e : editors)
    {
        SCOPED_TRACE (e.name);
        const auto bounds = mainWindow->getBounds();
        const auto status = layoutToWindow (bounds, longTextEditorStatusSample);
        auto editorShows = [&] (const juce::Image& image)
        {
            return areaHasColour (image, status, longTextEditorStatusColour, 4);
        };

        // The second event current, as the remote says; from here on it hears every command.
        ASSERT_TRUE (mainWindow->clickAt (layoutToWindow (bounds, secondRowCueName)));
        ASSERT_TRUE (browser->waitFor ("Event=2", reactionMs)) << "the click selected no second row";
        browser->clear();

        ASSERT_TRUE (mainWindow->clickAt (layoutToWindow (bounds, e.button)));
        ASSERT_TRUE (editorShows (mainWindow->captureUntil (editorShows, reactionMs)))
            << "the editor did not open: " << saveImage (captureScreen(), juce::String ("no-editor-") + e.name).getFullPathName();

        ASSERT_TRUE (typeOnKeyboard (keys));
        ASSERT_TRUE (typeOnKeyboard ({ "Escape" }));
        EXPECT_FALSE (editorShows (mainWindow->captureUntil ([&] (const juce::Image& image) { return ! editorShows (image); },
                                                             reactionMs)))
            << "Escape did not close the editor";

        // Every key before the Escape has been handled by now.
        EXPECT_EQ (firstCommandHeard (browser->messages()), juce::String()) << "a key typed into the editor reached the show";

        // Space in the main view now starts the show, and Ctrl+S saves (and stops it): the
        // first commands the remote hears.
        const auto before = project.loadFileAsString();
        ASSERT_TRUE (typeOnKeyboard ({ "space" }));
        ASSERT_TRUE (browser->waitFor ("Transport=start", reactionMs))
            << "Space after the editor started nothing (a question or chooser in the way?)";
        ASSERT_TRUE (typeOnKeyboard ({ "ctrl+s" }));
        ASSERT_TRUE (runUntil ([&] { return project.loadFileAsString() != before; }, reactionMs)) << "Ctrl+S saved nothing";

        // A Space typed into the editor would have started the show already: the last one paused it.
        auto heard = browser->messages();
        EXPECT_FALSE (heard.contains ("Transport=stop")) << "a key typed into the editor started the show";
        heard.removeRange (heard.indexOf ("Transport=start"), heard.size());
        EXPECT_EQ (firstCommandHeard (heard), juce::String()) << "a key typed into the editor reached the show";

        // The text, its Tabs with it, is in the file.
        const auto saved = ProjectFile::parse (project.loadFileAsString());
        ASSERT_TRUE (saved.has_value());
        ASSERT_EQ (saved->size(), (size_t) 3);
        EXPECT_EQ ((*saved)[1].*e.field, typed);
        EXPECT_EQ ((*saved)[0].*e.field, "");
    }
}
