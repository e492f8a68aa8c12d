// The built program under a window manager: what the operator reads, answers or types in (an
// error, the discard question, a question shown over the error, a pop-up editor) stands
// above the output window while it is open, whenever it opened and wherever the output window
// stands, and a click on it there answers it; once it is closed, the output window is above the
// main window again.

#include <gtest/gtest.h>

#include "show/core/ProjectFile.h"
#include "tests/support/core/EventLists.h"
#include "tests/support/MainLayoutPlacement.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/OperatorDesktop.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/ProgramWithRemoteTest.h"
#include "tests/support/ShippedLayoutAreas.h"

using namespace velmora::test;

namespace
{
    namespace Areas = ShippedLayoutAreas;

    const juce::String videoTitle ("Velmora - Video Output");
    const juce::Colour pictureOrange (juce::Colours::orange);
    const juce::Colour backgroundGreen (0xFF00FF00);   // the output window's background setting 3

    /** What the operator has open over the main window. */
    enum class Opened
    {
        errorMessage,        // "Error!" on its red panel: at start, that the sound output cannot be opened;
                             // later (the start-up error shows at once), that a file opened is no project
        discardQuestion,     // "Discard changes?" (Ctrl+N with a change)
        questionOverError,   // the same question shown over the start-up error, replacing it
        popUpEditor          // the Prompter text's editor ("+" in the cue table)
    };

    /** When it opened, against the output window's life. */
    enum class When
    {
        beforeOutputShows,   // open when the picture event first shows the output window
        whileItShows,        // opened while the picture shows
        afterPictureEnded    // opened after the picture event, the output window still up
    };

    struct Case
    {
        Opened what;
        When when;
        const char* name;
    };

    const Case cases[] = {
        { Opened::errorMessage,      When::beforeOutputShows, "StartUpErrorOpenBeforeTheOutputShows" },
        { Opened::errorMessage,      When::whileItShows,      "ErrorOpenedWhileThePictureShows" },
        { Opened::errorMessage,      When::afterPictureEnded, "ErrorOpenedAfterThePictureEnded" },
        { Opened::discardQuestion,   When::beforeOutputShows, "DiscardQuestionOpenBeforeTheOutputShows" },
        { Opened::discardQuestion,   When::whileItShows,      "DiscardQuestionOpenedWhileThePictureShows" },
        { Opened::discardQuestion,   When::afterPictureEnded, "DiscardQuestionOpenedAfterThePictureEnded" },
        { Opened::questionOverError, When::beforeOutputShows, "QuestionOverErrorOpenBeforeTheOutputShows" },
        { Opened::questionOverError, When::whileItShows,      "QuestionOverErrorOpenedWhileThePictureShows" },
        { Opened::questionOverError, When::afterPictureEnded, "QuestionOverErrorOpenedAfterThePictureEnded" },
        { Opened::popUpEditor,       When::beforeOutputShows, "PopUpEditorOpenBeforeTheOutputShows" },
        { Opened::popUpEditor,       When::whileItShows,      "PopUpEditorOpenedWhileThePictureShows" },
        { Opened::popUpEditor,       When::afterPictureEnded, "PopUpEditorOpenedAfterThePictureEnded" },
    };

    void PrintTo (const Case& c, std::ostream* os)
    {
        *os << c.name;
    }

    /** Where the open thing shows its own colour (free of text), how it looks there, and what
        the click that answers it hits, in the main layout's coordinates.
    */
    struct Target
    {
        juce::Rectangle<float> sample;
        juce::Colour colour;
        int tolerance;
        juce::Point<float> button;
    };

    Target targetOf (Opened what)
    {
        switch (what)
        {
            case Opened::errorMessage:   return { Areas::dialogPanelSample, Areas::errorPanelColour, 12, Areas::messageOkButton };
            case Opened::popUpEditor:    return { Areas::longTextEditorStatusSample, Areas::longTextEditorStatusColour, 6,
                                                  Areas::longTextEditorCloseButton };
            case Opened::discardQuestion:
            case Opened::questionOverError:
            default:                     return { Areas::dialogPanelSample, Areas::questionPanelColour, 8,
                                                  Areas::questionCancelButton };
        }
    }

    /** A file named as a project that holds none. */
    juce::File notAProject()
    {
        return getTestHome().getChildFile ("notes.VLMprj");
    }

    /** A picture for the whole output window, then a long talk without media, and a spare event at
        the end; beside it a file named as a project that holds none, for the error opened later.
    */
    juce::File writeShow()
    {
        // As wide for its height as the output window's picture area, so that it fills it.
        const auto picture = MediaFiles::makePng (getTestHome(), "slide.png", 192, 100, pictureOrange);
        auto file = getTestHome().getChildFile ("show.VLMprj");
        const auto events = makeMediaEvents ({ { 600, "Picture", picture }, { 600, "Talk", {} }, { 10, "Spare", {} } });
        return picture.existsAsFile() && ProjectFile::writeFile (file, events).wasOk()
                       && notAProject().replaceWithText ("no project in here")
                   ? file
                   : juce::File();
    }

    const juce::String openChooserTitle ("Open Project");
}

class DialogsOverTheOutputWindow : public ProgramWithRemoteTest,
                                   public ::testing::WithParamInterface<Case>
{
protected:
    /** A point or an area of the main layout, on the screen. */
    juce::Point<int> onScreen (juce::Point<float> layoutPoint) const
    {
        const auto bounds = mainWindow->getBounds();
        return bounds.getPosition() + layoutToWindow (bounds, layoutPoint);
    }

    juce::Rectangle<int> onScreen (juce::Rectangle<float> layoutArea) const
    {
        const auto bounds = mainWindow->getBounds();
        return layoutToWindow (bounds, layoutArea) + bounds.getPosition();
    }

    /** True when the screen shows the colour all over the area (stacking included). */
    static bool screenShows (juce::Rectangle<int> area, juce::Colour colour, int tolerance)
    {
        const auto screen = captureScreen();
        return screen.isValid() && areaHasColour (screen, area, colour, tolerance);
    }

    bool clickInLayout (juce::Point<float> layoutPoint)
    {
        return mainWindow->clickAt (layoutToWindow (mainWindow->getBounds(), layoutPoint));
    }

    /** Waits until the main window shows the colour in the area: what opened is on the screen. */
    ::testing::AssertionResult mainWindowShows (juce::Rectangle<float> layoutArea, juce::Colour colour, int tolerance,
                                                const juce::String& what)
    {
        const auto area = layoutToWindow (mainWindow->getBounds(), layoutArea);
        const auto image = mainWindow->captureUntil ([&] (const juce::Image& picture)
        {
            return areaHasColour (picture, area, colour, tolerance);
        }, reactionMs);

        if (areaHasColour (image, area, colour, tolerance))
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << what << " did not show: " << saveImage (image, "not-shown").getFullPathName();
    }

    /** A change to the project made by the show's keys, which reach it while a dialog is open
        too: to the spare last event, away with it, back to the start.
    */
    ::testing::AssertionResult makeAChange()
    {
        browser->clear();

        if (! (sendKeyTo (main, "Down") && sendKeyTo (main, "Down") && browser->waitFor ("Event=3", reactionMs)))
            return ::testing::AssertionFailure() << "Down did not reach the spare event";

        if (! (sendKeyTo (main, "Delete") && browser->waitFor ("ReloadList", reactionMs)))
            return ::testing::AssertionFailure() << "Delete did not delete the spare event";

        browser->clear();

        if (! (sendKeyTo (main, "Home") && browser->waitFor ("Event=1", reactionMs)))
            return ::testing::AssertionFailure() << "Home did not stop the show at its start";

        return ::testing::AssertionSuccess();
    }

    /** Ctrl+O, the name of a file that holds no project typed into the chooser (which starts in
        the show's folder), Return: the chooser closes and the red "Error!" says so.
    */
    ::testing::AssertionResult openNotAProject()
    {
        if (! mainWindow->pressKey ("ctrl+o") || ! program.waitForWindowTitled (openChooserTitle, 1, reactionMs))
            return ::testing::AssertionFailure() << "Ctrl+O did not open the \"" << openChooserTitle << "\" chooser";

        // The file name box: across the chooser's middle, 63 pixels above its foot, at the size it
        // opens with.
        ProgramWindow chooser (program.getPid(), openChooserTitle);
        const auto bounds = chooser.getBounds();

        if (! chooser.isValid() || ! chooser.clickAt ({ bounds.getWidth() / 2, bounds.getHeight() - 63 })
            || ! chooser.typeText (notAProject().getFileName()) || ! chooser.pressKey ("Return"))
            return ::testing::AssertionFailure() << "could not type the file's name into the chooser";

        if (! runUntil ([this] { return program.countWindowsTitled (openChooserTitle) == 0; }, reactionMs))
            return ::testing::AssertionFailure() << "the chooser did not close on Return";

        return ::testing::AssertionSuccess();
    }

    /** The operator's own way to open what the case names, once the moment has come. */
    ::testing::AssertionResult open (Opened what, int row)
    {
        switch (what)
        {
            case Opened::errorMessage:
                return openNotAProject();

            case Opened::discardQuestion:
            case Opened::questionOverError:
                if (! mainWindow->pressKey ("ctrl+n"))
                    return ::testing::AssertionFailure() << "Ctrl+N could not be pressed";
                break;

            case Opened::popUpEditor:
                if (! clickInLayout (Areas::firstRowPrompterCell + juce::Point<float> (0.0f, Areas::cueTableRowHeight * (float) row)))
                    return ::testing::AssertionFailure() << "the Prompter cell could not be clicked";
                break;
        }

        return ::testing::AssertionSuccess();
    }

    /** Moves the output window so that its picture covers both points, as the operator may drag
        it (a window manager may also have placed it elsewhere); waits until it stands there.
    */
    ::testing::AssertionResult placeOutputOver (ProgramWindow& output, juce::Point<int> a, juce::Point<int> b)
    {
        // Below the window's own title bar, with a margin.
        const auto picture = [&] { return output.getBounds().withTrimmedTop (30).reduced (10); };
        const auto covers = [&] { const auto p = picture(); return p.contains (a) && p.contains (b); };

        if (covers())
            return ::testing::AssertionSuccess();

        const auto size = output.getBounds();
        const auto middle = juce::Point<int> ((a.x + b.x) / 2, (a.y + b.y) / 2);

        if (output.moveTo (middle - juce::Point<int> (size.getWidth() / 2, size.getHeight() / 2 - 15))
            && runUntil (covers, reactionMs))
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "the output window did not move over " << a.toString() << " and "
                                             << b.toString() << ": it stands at " << output.getBounds().toString();
    }

    /** Moves the output window to the screen's lower right, clear of the FILE, Play and ADD buttons
        and of the cue table's first rows, where the operator clicks to open what the case names.
    */
    ::testing::AssertionResult parkOutput (ProgramWindow& output)
    {
        const juce::Point<int> corner (1280, 700);

        if (output.moveTo (corner) && runUntil ([&] { return output.getBounds().getPosition() == corner; }, reactionMs))
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "the output window did not move aside: " << output.getBounds().toString();
    }

    juce::String stacking() const
    {
        const auto order = stackingOrder();
        return (order.isEmpty() ? juce::String ("unknown (the window manager's list could not be read)")
                                : order.joinIntoString (" "))
               + " (main " + main + ", output " + video + ")";
    }

    juce::String main, video;
};

TEST_P (DialogsOverTheOutputWindow, StandsAboveItAndAnswersAClickWhereItStands)
{
    const auto& c = GetParam();
    WindowManager manager;
    ASSERT_TRUE (manager.started) << "openbox is not installed";

    const bool withStartUpError = (c.what == Opened::errorMessage && c.when == When::beforeOutputShows)
                                  || c.what == Opened::questionOverError;
    const auto target = targetOf (c.what);

    // The remote tells the show's steps; with no media, the output window shows green.
    writeSettings ({ { "EnableWebserver", "1" }, { "WebserverPort", juce::String (port) }, { "VideoWindowBackground", "3" } });
    juce::StringPairArray environment;

    if (withStartUpError)
        environment.set ("ALSA_CONFIG_PATH", getSoundConfiguration ("unopenable-output.conf").getFullPathName());

    const auto show = writeShow();
    ASSERT_TRUE (show.existsAsFile());
    ASSERT_TRUE (startProgram ({ show.getFullPathName() }, false, environment));
    ASSERT_TRUE (connectBrowser());
    main = program.windowsTitled ("Velmora")[0];

    // The state at the start.
    if (withStartUpError)
    {
        ASSERT_TRUE (mainWindowShows (Areas::dialogPanelSample, Areas::errorPanelColour, 12, "the start-up error"));
    }

    if (c.what == Opened::discardQuestion || c.what == Opened::questionOverError)
    {
        ASSERT_TRUE (makeAChange());
    }

    if (c.when == When::beforeOutputShows)
    {
        if (c.what != Opened::errorMessage)
        {
            ASSERT_TRUE (open (c.what, 0));
        }

        ASSERT_TRUE (mainWindowShows (target.sample, target.colour, target.tolerance, c.name));
    }

    // The show starts: with Space, or, while the editor takes the keys, with the Play button.
    browser->clear();
    const bool started = c.what == Opened::popUpEditor && c.when == When::beforeOutputShows
                             ? clickInLayout (Areas::playButton.getCentre())
                             : sendKeyTo (main, "space");
    ASSERT_TRUE (started);

    ASSERT_TRUE (browser->waitFor ("Transport=start", reactionMs)) << "the show did not start";
    ASSERT_TRUE (runUntil ([&]
    {
        video = program.windowsTitled (videoTitle)[0];
        return video.isNotEmpty();
    }, reactionMs)) << "the picture did not bring the output window up";
    ProgramWindow output (program.getPid(), videoTitle);
    ASSERT_TRUE (output.isValid());

    if (c.when == When::afterPictureEnded)
    {
        ASSERT_TRUE (sendKeyTo (main, "Down"));
        ASSERT_TRUE (browser->waitFor ("Event=2", reactionMs)) << "Down did not end the picture event";
    }

    if (c.when != When::beforeOutputShows)
    {
        ASSERT_TRUE (parkOutput (output));
        ASSERT_TRUE (open (c.what, c.when == When::afterPictureEnded ? 1 : 0));
    }

    // Open, it stands above the output window wherever that stands: over the very spot.
    const auto sample = onScreen (target.sample);
    const auto button = onScreen (target.button);
    ASSERT_TRUE (placeOutputOver (output, sample.getCentre(), button));

    // (The stacking and the pixels are waited for one after the other: on a loaded machine one
    // look at the screen alone can take seconds.)
    ASSERT_TRUE (runUntil ([&] { return isStackedAbove (main, video); }, reactionMs))
        << c.name << ": stacked under the output window: " << stacking();
    ASSERT_TRUE (runUntil ([&] { return screenShows (sample, target.colour, target.tolerance); }, reactionMs))
        << c.name << ": covered by the output window; stacking " << stacking() << "; "
        << saveImage (captureScreen(), juce::String ("covered-") + c.name).getFullPathName();

    // A click on its button, inside the output window's rectangle, answers it.
    ASSERT_TRUE (clickInLayout (target.button));
    EXPECT_TRUE (runUntil ([&] { return ! screenShows (sample, target.colour, target.tolerance); }, reactionMs))
        << c.name << ": the click at " << button.toString() << " was not answered; "
        << saveImage (captureScreen(), juce::String ("unanswered-") + c.name).getFullPathName();

    // Closed, the output window is above the main window again, its picture or background in sight.
    EXPECT_TRUE (runUntil ([&]
    {
        return windowStates (video).contains ("_NET_WM_STATE_ABOVE") && isStackedAbove (video, main);
    }, reactionMs))
        << c.name << ": the output window did not come back above the main window: states \""
        << windowStates (video).joinIntoString (", ") << "\", stacking " << stacking();

    const auto outputColour = c.when == When::afterPictureEnded ? backgroundGreen : pictureOrange;
    EXPECT_TRUE (runUntil ([&] { return screenShows (sample, outputColour, 40); }, reactionMs))
        << c.name << ": the output window's " << (c.when == When::afterPictureEnded ? "background" : "picture")
        << " is not in sight; " << saveImage (captureScreen(), juce::String ("not-back-") + c.name).getFullPathName();
}

INSTANTIATE_TEST_SUITE_P (EveryWhatAndWhen, DialogsOverTheOutputWindow, ::testing::ValuesIn (cases),
                          [] (const ::testing::TestParamInfo<Case>& row) { return std::string (row.param.name); });
