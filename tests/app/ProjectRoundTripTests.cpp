#include <gtest/gtest.h>

#include "show/ProjectFile.h"
#include "tests/show/EventTestHelpers.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/LoopbackClient.h"
#include "tests/support/ProgramWindow.h"
#include "tests/support/RealProgram.h"
#include "tests/support/WebSocketRecorder.h"

#include <csignal>

using namespace velmora::test;

namespace
{
    /** The event list page of the running program's web remote ("" while it does not answer). */
    juce::String listPage (int port)
    {
        const auto answer = exchange ((unsigned int) port, "GET /?a=list HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        const auto body = answer.find ("\r\n\r\n");
        return body == std::string::npos ? juce::String() : juce::String::fromUTF8 (answer.substr (body + 4).c_str());
    }

    /** Waits until the list page holds the rows and exactly count events. */
    bool pageShows (int port, int count, const juce::StringArray& rows)
    {
        return runUntil ([&]
        {
            const auto page = listPage (port);

            for (auto& row : rows)
                if (! page.contains (row))
                    return false;

            return page.contains ("ListRow_" + juce::String (count) + "'")
                && ! page.contains ("ListRow_" + juce::String (count + 1) + "'");
        }, 15000);
    }

    juce::String row (int number, const char* duration, const char* cueName)
    {
        return "<tr id='ListRow_" + juce::String (number) + "'><td>" + juce::String (number) + "</td><td>"
               + duration + "</td><td>" + cueName + "</td>";
    }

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
        ASSERT_TRUE (pageShows (port, 1, { row (1, "00:00:20", "Opening") }));

        ProgramWindow window (program.getPid(), "Velmora");
        ASSERT_TRUE (window.isValid());
        ASSERT_TRUE (window.clickAt (addButton));
        ASSERT_TRUE (pageShows (port, 2, { row (2, "00:00:10", "Type the Cue text") }));
        ASSERT_TRUE (window.clickAt (addButton));
        ASSERT_TRUE (pageShows (port, 3, { row (3, "00:00:10", "Type the Cue text") }));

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
    EXPECT_TRUE (pageShows (port, 3, { row (1, "00:00:20", "Opening"), row (2, "00:00:10", "Type the Cue text"),
                                    row (3, "00:00:10", "Type the Cue text") }))
        << listPage (port);

    again.sendSignal (SIGINT);
    EXPECT_EQ (again.waitForExit (15000), 0);
}
