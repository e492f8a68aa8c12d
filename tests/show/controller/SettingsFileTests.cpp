/*
 * Tests how the controller treats its global settings file at start-up and how start-up errors
 * queue behind the dialog. A damaged file written before construction must be set aside, reported
 * once after start-up, replaced by defaults and not reported on the next start. A readable file
 * keeps the web server's port. Errors posted while a dialog is open wait until it, and any dialog
 * its answer opens, closes, then show one by one in posting order.
 */
#include <gtest/gtest.h>

#include "show/core/ProjectTexts.h"
#include "tests/support/controller/ControllerFixture.h"
#include "tests/support/net/LoopbackClient.h"
#include "tests/support/net/WebSocketRecorder.h"

using velmora::test::runUntil;

namespace
{
    // Shared path so the file written and the file checked are the same.
    juce::File settingsFile() { return velmora::test::getSettingsFolder().getChildFile ("Velmora.globals"); }
}

class SettingsFile : public ControllerTest {};

TEST_F (SettingsFile, ADamagedFileIsKeptAsideAndReportedOnceAfterStartUp)
{
    // A file cut short while it was written: it names another port and a recent project.
    const juce::String damaged = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PROPERTIES>\r\n"
                                 "  <VALUE name=\"MRU_0_1\" val=\"/shows/Gala.VLMprj\"/>\r\n  <VALUE name=\"Webser";
    // Makes sure the folder exists before the file is written into it.
    velmora::test::getSettingsFolder().createDirectory();
    ASSERT_TRUE (settingsFile().replaceWithText (damaged));

    // Built directly, after the file is in place, so that construction reads the damaged file.
    controller = std::make_unique<MainComponent>();
    probe = std::make_unique<MainComponentProbe> (*controller);
    auto& dialog = *probe->dialogWindow();
    // Checked before the message loop runs, which proves the report is deferred.
    EXPECT_FALSE (dialog.isVisible()) << "told after start-up, not during it";

    ASSERT_TRUE (runUntil ([&] { return dialog.isVisible(); }));
    const auto keptAs = velmora::test::getSettingsFolder().getChildFile ("Velmora.globals.damaged");
    EXPECT_EQ (dialog.getTitle(), "Error!");
    EXPECT_EQ (dialog.getMessage(), "The settings file \"" + settingsFile().getFullPathName() + "\" could not be read. It was kept as \""
                                        + keptAs.getFullPathName() + "\"; Velmora runs with the default settings.");

    // The damaged file is kept as it was; the program runs on defaults, saved in a new file.
    EXPECT_EQ (keptAs.loadFileAsString(), damaged);
    // Neither the cut-short port entry nor the recent project from the damaged file survives;
    // getSetting falls back to the given default.
    EXPECT_EQ (controller->getSetting ("WebserverPort", "8080"), "8080");
    EXPECT_TRUE (controller->getSetting ("MRU_0_1", {}).isEmpty());
    EXPECT_TRUE (settingsFile().loadFileAsString().contains ("<PROPERTIES"));

    dialog.close();
    ASSERT_TRUE (runUntil ([&] { return ! dialog.isVisible(); }));
    // Shuts the first controller down so the second start reads the file it saved.
    controller = nullptr;
    probe = nullptr;

    // The next start reads the new file and says nothing.
    controller = std::make_unique<MainComponent>();
    probe = std::make_unique<MainComponentProbe> (*controller);
    ASSERT_TRUE (velmora::test::handlePostedMessages());
    EXPECT_FALSE (probe->dialogWindow()->isVisible());
    // Still exactly one kept copy: the second start set nothing aside.
    EXPECT_EQ (velmora::test::getSettingsFolder().getNumberOfChildFiles (juce::File::findFiles, "Velmora.globals.damaged*"), 1);
}

TEST_F (SettingsFile, AReadableFileKeepsTheWebServersPortAndSaysNothing)
{
    const auto port = createControllerWithWebRemote();
    ASSERT_TRUE (velmora::test::handlePostedMessages());

    EXPECT_FALSE (probe->dialogWindow()->isVisible());
    // A client connecting on the returned port shows the server listens there.
    EXPECT_TRUE (runUntil ([port] { return LoopbackClient ((unsigned int) port).isConnected(); }));
    EXPECT_EQ (controller->getSetting ("WebserverPort", "8080"), juce::String (port));
    EXPECT_EQ (velmora::test::getSettingsFolder().getNumberOfChildFiles (juce::File::findFiles, "Velmora.globals.damaged*"), 0);
}

TEST_F (SettingsFile, StartUpErrorsWaitForTheDialogAndShowOneAfterAnotherInOrder)
{
    createController();
    ASSERT_TRUE (velmora::test::handlePostedMessages());
    auto& dialog = *probe->dialogWindow();

    // A question on the screen, whose answer opens a message of its own.
    dialog.showDialog (DialogKind::question, "Question", "Proceed?",
                       [&dialog] (bool) { dialog.showDialog (DialogKind::message, "Answer", "Answered.", {}); });
    // Both errors are posted while the question is open, so each must wait.
    probe->showErrorWhenDialogFree ("First error.");
    probe->showErrorWhenDialogFree ("Second error.");
    ASSERT_TRUE (velmora::test::handlePostedMessages());
    EXPECT_EQ (dialog.getMessage(), "Proceed?");

    // The answer's callback opens "Answered." at once, and the queued errors must still wait
    // behind it.
    dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey), &dialog);   // answers OK
    ASSERT_TRUE (runUntil ([&] { return dialog.getMessage() == "Answered."; }));
    ASSERT_TRUE (velmora::test::handlePostedMessages());
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_EQ (dialog.getMessage(), "Answered.");

    // Each close frees the dialog for the next queued error, in the order posted.
    for (const juce::String expected : { "First error.", "Second error." })
    {
        dialog.close();
        ASSERT_TRUE (runUntil ([&] { return dialog.isVisible() && dialog.getMessage() == expected; })) << expected;
        EXPECT_EQ (dialog.getTitle(), "Error!");
    }

    // Nothing remains queued, so the dialog stays hidden.
    dialog.close();
    ASSERT_TRUE (velmora::test::handlePostedMessages());
    EXPECT_FALSE (dialog.isVisible());
}
