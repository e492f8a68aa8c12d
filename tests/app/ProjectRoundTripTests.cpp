/*
 * Opens the built program on a project file of one event, adds two events with the ADD button,
 * saves with Ctrl+S, and compares the file with the text ProjectFile writes for the same list. A
 * second start on that file must list all three events on the remote's list page.
 */
#include <gtest/gtest.h>

#include "show/core/ProjectFile.h"
#include "tests/support/core/EventTestHelpers.h"
#include "tests/support/MainLayoutPlacement.h"
#include "tests/support/ProgramWithRemoteTest.h"
#include "tests/support/RemoteListPage.h"
#include "tests/support/ShippedLayoutAreas.h"

using namespace velmora::test;

class ProjectRoundTrip : public ProgramWithRemoteTest
{
};

TEST_F (ProjectRoundTrip, AddedEventsSavedWithCtrlSComeBackAtTheNextStart)
{
    TempFolder temp;
    EventList events (1);
    events[0].ID = 1;
    events[0].DurationSeconds = 20;
    events[0].CueName = "Opening";
    const auto project = temp["gala.VLMprj"];
    ASSERT_TRUE (ProjectFile::writeFile (project, events).wasOk());

    ASSERT_TRUE (startProgram ({ project.getFullPathName() }));
    ASSERT_TRUE (listPageShows (port, 1, { listRow (1, "00:00:20", "Opening") }));

    // ADD is found by mapping its layout area into the window's present bounds, so clicks follow
    // the window's size.
    const auto addButton = layoutToWindow (mainWindow->getBounds(), ShippedLayoutAreas::addButton).getCentre();
    ASSERT_TRUE (mainWindow->clickAt (addButton));
    ASSERT_TRUE (listPageShows (port, 2, { listRow (2, "00:00:10", "Type the Cue text") }));
    ASSERT_TRUE (mainWindow->clickAt (addButton));
    ASSERT_TRUE (listPageShows (port, 3, { listRow (3, "00:00:10", "Type the Cue text") }));

    ASSERT_TRUE (mainWindow->pressKey ("ctrl+s"));

    // Each call sees the list as it stands, so the second new event is built after the first:
    // three events in all.
    events.push_back (EventRecords::initNewEvent (events));
    events.push_back (EventRecords::initNewEvent (events));
    const auto expected = ProjectFile::toXmlText (events);
    // The save lands some time after the key press, so the whole file is polled for up to 10
    // seconds.
    EXPECT_TRUE (runUntil ([&] { return project.loadFileAsString() == expected; }, 10000))
        << project.loadFileAsString();

    quitProgram();

    // The settings stay as the first run left them.
    ASSERT_TRUE (startProgram ({ project.getFullPathName() }, false));
    // The rows must come back in order, the first event keeping its 20 seconds and its cue name.
    EXPECT_TRUE (listPageShows (port, 3, { listRow (1, "00:00:20", "Opening"), listRow (2, "00:00:10", "Type the Cue text"),
                                           listRow (3, "00:00:10", "Type the Cue text") }))
        << listPage (port);
}
