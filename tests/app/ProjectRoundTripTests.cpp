#include <gtest/gtest.h>

#include "show/core/ProjectFile.h"
#include "tests/support/core/EventTestHelpers.h"
#include "tests/support/controller/ControllerFixture.h"
#include "tests/support/LoopbackClient.h"
#include "tests/support/ProgramWindow.h"
#include "tests/support/RealProgram.h"
#include "tests/support/RemoteListPage.h"
#include "tests/support/WebSocketRecorder.h"

#include <csignal>

using namespace velmora::test;

namespace
{
    /** Where the program's "ADD" button sits in its main window: measured on a controller of
        this process built from the same layout, in a window framed like the program's.
    */
    juce::Point<int> addButtonInWindow()
    {
        writeSettings ({ { "EnableWebserver", "0" } });
        MainComponent controller;
        MainComponentProbe probe (controller);
        juce::Point<int> centre;

        for (auto* button : probe.pluginUI()->getWidgets().textButtons)
            if (button->getComponentID() == "btn_Add")
                centre = controller.getLocalPoint (button, button->getLocalBounds().getCentre());

        juce::DocumentWindow frame ("Velmora", juce::Colour (0xFF000000), juce::DocumentWindow::allButtons, false);
        frame.setUsingNativeTitleBar (false);
        frame.setResizable (true, true);
        const auto border = frame.getContentComponentBorder();
        return centre + juce::Point<int> (border.getLeft(), border.getTop());
    }
}

class ProjectRoundTrip : public GuiTest
{
};

TEST_F (ProjectRoundTrip, AddedEventsSavedWithCtrlSComeBackAtTheNextStart)
{
    const auto addButton = addButtonInWindow();
    ASSERT_NE (addButton, juce::Point<int>());

    TempFolder temp;
    EventList events (1);
    events[0].ID = 1;
    events[0].DurationSeconds = 20;
    events[0].CueName = "Opening";
    const auto project = temp["gala.VLMprj"];
    ASSERT_TRUE (ProjectFile::writeFile (project, events).wasOk());

    const auto port = findFreePort();
    writeSettings ({ { "EnableWebserver", "1" }, { "WebserverPort", juce::String (port) } });

    {
        RealProgram program;
        ASSERT_TRUE (program.start ({ project.getFullPathName() }));
        ASSERT_TRUE (program.waitForWindowTitled ("Velmora", 1, 30000));
        ASSERT_TRUE (listPageShows (port, 1, { listRow (1, "00:00:20", "Opening") }));

        ProgramWindow window (program.getPid(), "Velmora");
        ASSERT_TRUE (window.isValid());
        ASSERT_TRUE (window.clickAt (addButton));
        ASSERT_TRUE (listPageShows (port, 2, { listRow (2, "00:00:10", "Type the Cue text") }));
        ASSERT_TRUE (window.clickAt (addButton));
        ASSERT_TRUE (listPageShows (port, 3, { listRow (3, "00:00:10", "Type the Cue text") }));

        ASSERT_TRUE (window.pressKey ("ctrl+s"));

        events.push_back (EventRecords::initNewEvent (events));
        events.push_back (EventRecords::initNewEvent (events));
        const auto expected = ProjectFile::toXmlText (events);
        EXPECT_TRUE (runUntil ([&] { return project.loadFileAsString() == expected; }, 10000))
            << project.loadFileAsString();

        program.sendSignal (SIGINT);
        ASSERT_EQ (program.waitForExit (15000), 0);
    }

    RealProgram again;
    ASSERT_TRUE (again.start ({ project.getFullPathName() }));
    ASSERT_TRUE (again.waitForWindowTitled ("Velmora", 1, 30000));
    EXPECT_TRUE (listPageShows (port, 3, { listRow (1, "00:00:20", "Opening"), listRow (2, "00:00:10", "Type the Cue text"),
                                           listRow (3, "00:00:10", "Type the Cue text") }))
        << listPage (port);

    again.sendSignal (SIGINT);
    EXPECT_EQ (again.waitForExit (15000), 0);
}
