/*
 * Tests for the global settings window. Each test opens the window from the menu or by command,
 * reads the widgets that the layout's PluginUI builds, and makes choices the way an operator
 * would. It then checks what the settings store keeps, what the MIDI stub reports, whether the web
 * server answers on its port, and whether the bytes of the settings file change. The fixture
 * helpers find boxes and the restart button by component ID, but they take the first toggle and
 * the first text field, so they rely on the layout's first ones being the webserver switch and the
 * port field. Changes travel through the message loop, so every check waits with runUntil or
 * pumpFor before it reads stored values.
 */
#include <gtest/gtest.h>

#include "show/core/SettingsKeys.h"
#include "show/core/Commands.h"
#include "tests/support/DesktopInput.h"
#include "tests/support/net/LoopbackClient.h"
#include "tests/support/controller/MidiControllerFixture.h"
#include "tests/support/net/WebSocketRecorder.h"

using velmora::test::pumpFor;
using velmora::test::runUntil;

namespace
{
    // Reads the raw bytes of the globals file in the test settings folder, so a test can prove
    // that reopening the window rewrote nothing by comparing the bytes before and after.
    juce::MemoryBlock fileBytes()
    {
        juce::MemoryBlock bytes;
        velmora::test::getSettingsFolder().getChildFile ("Velmora.globals").loadFileAsData (bytes);
        return bytes;
    }

    // Sends a bare HTTP GET over loopback and counts the port as serving only when the reply
    // starts with a 200 status line and contains an html tag, which is stricter than listens.
    bool serves (int port)
    {
        const auto answer = juce::String (exchange ((unsigned int) port, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
        return answer.startsWith ("HTTP/1.1 200") && answer.contains ("<html");
    }

    // True when a TCP connection to the port opens, whatever is served there; the tests use it to
    // check that a stopped server has really let go of its port.
    bool listens (int port)
    {
        return LoopbackClient ((unsigned int) port).isConnected();
    }

    /** "ID=text" for every item of the box, and the selected ID. */
    juce::String describe (const juce::ComboBox& box)
    {
        juce::StringArray items;

        for (int i = 0; i < box.getNumItems(); ++i)
            items.add (juce::String (box.getItemId (i)) + "=" + box.getItemText (i));

        // For a box with OFF as ID 1 and Pad In as ID 4, Pad In selected, this yields "1=OFF,4=Pad
        // In [4]"; gaps in the IDs stay visible.
        return items.joinIntoString (",") + " [" + juce::String (box.getSelectedId()) + "]";
    }
}

// Every helper reaches the widgets again through the current settings content, so the helpers stay
// valid after the window is closed and shown again.
class SettingsWindow : public MidiControllerTest
{
protected:
    PluginUI& ui() { return *probe->settingsContent()->getPluginUI(); }

    juce::ComboBox& combo (const juce::String& id)
    {
        for (auto* box : ui().getWidgets().comboBoxes)
            if (box->getComponentID() == id)
                return *box;

        // Throwing rather than returning a dangling reference makes a missing ID fail the test
        // with its name.
        throw std::runtime_error ("no combo box " + id.toStdString());
    }

    juce::ToggleButton& toggle()
    {
        // The first toggle of the layout, which the tests treat as the webserver switch.
        return *ui().getWidgets().toggleButtons.getFirst();
    }

    TextFieldWithLabel& portField()
    {
        // The first text field of the layout, which the tests treat as the webserver port field.
        return *ui().getWidgets().textFields.getFirst();
    }

    juce::TextButton& restartButton()
    {
        for (auto* b : ui().getWidgets().textButtons)
            if (b->getComponentID() == "btn_WebserverRestart")
                return *b;

        throw std::runtime_error ("no restart button");
    }

    /** A choice as the operator makes it in the box's menu (the notification comes later). */
    void choose (const juce::String& comboId, const juce::String& itemText)
    {
        auto& box = combo (comboId);

        // Matches on the visible text; if no item matches, nothing is selected and the caller's
        // runUntil times out. The async notification means the store sees the choice only once the
        // message loop runs.
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == itemText)
                box.setSelectedItemIndex (i, juce::sendNotificationAsync);
    }

    /** Waits until the store has written its changes. */
    void waitForSave()
    {
        // Up to 10 s, since the store writes asynchronously; without this wait, fileBytes could
        // capture a file that is about to change.
        ASSERT_TRUE (runUntil ([this] { return ! probe->settingsNeedSaving(); }, 10000));
    }

    /** Types the text into the port field and presses "Restart Webserver"; returns once the
        press has been handled (the button's own function object runs after the layout's report).
    */
    void restartOnPort (const juce::String& text)
    {
        // Passing true sends the change notification, as typing would.
        portField().editor->setText (text, true);
        bool handled = false;
        // The flag is set only after the layout's handling of the press, so once it is true the
        // restart has been processed; onClick is cleared afterwards so later clicks do not reach
        // this frame's local.
        restartButton().onClick = [&handled] { handled = true; };
        restartButton().triggerClick();
        ASSERT_TRUE (runUntil ([&handled] { return handled; }));
        restartButton().onClick = nullptr;
    }
};

TEST_F (SettingsWindow, ShowsTheLayoutWithItsTextsAndWithoutTheCommentedWidgets)
{
    createMidiController();
    controller->mainMenuItemSelected (MainMenuItems::globalSettings);   // "Global Settings"

    auto* window = probe->settingsWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (window->getName(), "Velmora - Global Settings");
    EXPECT_FALSE (window->isResizable());
    EXPECT_FALSE (window->isUsingNativeTitleBar());
    EXPECT_EQ (window->getContentComponent(), probe->settingsContent());
    EXPECT_EQ (probe->settingsContent()->getBounds().getWidth(), 640);
    EXPECT_EQ (probe->settingsContent()->getBounds().getHeight(), 400);
    EXPECT_EQ (ui().getProductName(), "Velmora - Global Settings");

    juce::StringArray labels;

    for (auto* label : ui().getWidgets().labels)
        labels.add (label->getText());

    // Sorted, so the comparison does not depend on the order of the widgets in the layout.
    labels.sort (false);
    EXPECT_EQ (labels, juce::StringArray ({ "MMC MIDI Input:", "MMC MIDI Output:", "MTC MIDI Output (to TimeCode display):",
                                            "MTC Timer View:", "Video output background:" }));
    EXPECT_EQ (portField().label->getText(), "Weberver TCP Port:");
    EXPECT_EQ (toggle().getButtonText(), "Enable Internal Weberver");
    EXPECT_EQ (restartButton().getButtonText(), "Restart Webserver");

    // With nothing stored, each box selects ID 1, its first item.
    EXPECT_EQ (describe (combo ("cmb_MTCTimerView")), "1=Event Countdown,2=Total Running Time [1]");
    EXPECT_EQ (describe (combo ("cmb_VideoWindowBackground")), "1=Black,2=White,3=Green,4=Blue [1]");
    EXPECT_EQ (describe (combo ("cmb_MidiInputMMC")), "1=OFF [1]");

    // The input for time sync and the prompter speed slider are commented out in the layout.
    EXPECT_EQ (ui().getWidgets().comboBoxes.size(), 5);
    EXPECT_TRUE (ui().getWidgets().sliders.isEmpty());

    for (auto* box : ui().getWidgets().comboBoxes)
        EXPECT_NE (box->getComponentID(), "cmb_MidiInputMTC");

    // The snapshot waits until the window is actually on screen.
    ASSERT_TRUE (runUntil ([&] { return window->isShowing(); }));
    velmora::test::saveSnapshot (*window, "settings-window");
}

TEST_F (SettingsWindow, OpeningTwiceShowsTheOneWindow)
{
    createMidiController();
    controller->showGlobalSettings();
    auto* first = probe->settingsWindow();
    // Closing only hides the window: the test expects the same object to come back when the window
    // is opened again.
    first->closeButtonPressed();
    EXPECT_FALSE (first->isVisible());

    controller->handleCommand (Commands::openSettings);
    controller->handleCommand (Commands::openSettings);
    EXPECT_EQ (probe->settingsWindow(), first);
    EXPECT_TRUE (first->isVisible());

    // Counts the desktop's top-level components by title, so a second window would be caught even
    // if the probe still pointed at the first.
    int titled = 0;

    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (juce::Desktop::getInstance().getComponent (i)->getName() == "Velmora - Global Settings")
            ++titled;

    EXPECT_EQ (titled, 1);
}

// Stored text for the four keys, followed by the widget state expected after showing them; a
// selected ID of 0 means no item is selected.
struct ShownCase { const char* view; const char* background; const char* webserver; const char* port;
                   int viewId; int backgroundId; bool toggleOn; const char* portText; };

TEST_F (SettingsWindow, ShowsTheStoredValuesAtEveryOpening)
{
    // Empty values count as missing, so the defaults 1, 1, on and 8080 appear. IDs with no item
    // (0, 9, "x") select nothing. "yes" and "0" turn the toggle off, since only "1" counts as on.
    // The port field shows the stored text as it is, even "abc".
    const ShownCase cases[] = {
        { "2", "3",  "1",   "9000", 2, 3, true,  "9000" },
        { "",  "",   "",    "",     1, 1, true,  "8080" },   // empty counts as missing
        { "0", "9",  "yes", "abc",  0, 0, false, "abc" },    // no item for 0 or 9; only "1" is on
        { "x", "4",  "0",   "80",   0, 4, false, "80" },
    };

    createMidiController();

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.view) + "/" + c.background + "/" + c.webserver + "/" + c.port);
        controller->setSetting (SettingsKeys::mtcTimerView, c.view);
        controller->setSetting (SettingsKeys::videoWindowBackground, c.background);
        controller->setSetting (SettingsKeys::enableWebserver, c.webserver);
        controller->setSetting (SettingsKeys::webserverPort, c.port);
        controller->showGlobalSettings();

        EXPECT_EQ (combo ("cmb_MTCTimerView").getSelectedId(), c.viewId);
        EXPECT_EQ (combo ("cmb_VideoWindowBackground").getSelectedId(), c.backgroundId);
        EXPECT_EQ (toggle().getToggleState(), c.toggleOn);
        EXPECT_EQ (portField().editor->getText(), c.portText);

        // Showing them stores nothing, not even the choices that select no item.
        pumpFor (200);
        EXPECT_EQ (probe->storedSetting ("MTCTimerView"), c.view);
        EXPECT_EQ (probe->storedSetting ("VideoWindowBackground"), c.background);
        // Closed, so the next case shows the window afresh with its own stored values.
        probe->settingsWindow()->closeButtonPressed();
    }
}

TEST_F (SettingsWindow, ChoicesAreStoredAndTheBackgroundAppliedAtOnce)
{
    createMidiController();
    controller->showGlobalSettings();

    choose ("cmb_VideoWindowBackground", "Green");
    ASSERT_TRUE (runUntil ([this] { return probe->storedSetting ("VideoWindowBackground") == "3"; }));
    // Expected as opaque pure green on the video window, without reopening the settings.
    EXPECT_EQ (probe->videoWindow().getBackgroundColour().getARGB(), 0xFF00FF00u);

    choose ("cmb_MTCTimerView", "Total Running Time");
    ASSERT_TRUE (runUntil ([this] { return probe->storedSetting ("MTCTimerView") == "2"; }));
    waitForSave();

    // Taken after the save has finished; reopening and pumping must leave these bytes and the save
    // flag unchanged.
    const auto before = fileBytes();
    probe->settingsWindow()->closeButtonPressed();
    controller->showGlobalSettings();
    EXPECT_EQ (combo ("cmb_MTCTimerView").getSelectedId(), 2);
    EXPECT_EQ (combo ("cmb_VideoWindowBackground").getSelectedId(), 3);

    pumpFor (300);
    EXPECT_FALSE (probe->settingsNeedSaving());
    EXPECT_EQ (fileBytes(), before);
}

TEST_F (SettingsWindow, DeviceBoxesListThePresentDevicesAndStoreTheChoice)
{
    // A nameless device keeps its place in the list but is not offered.
    midi->setDevices ({ "Desk In", "", "Pad In" }, { "Desk Out", "TC Out" });
    // The stored devices are passed in at creation; waitForSave and clearEvents then make sure
    // that only events caused by the window are counted.
    createMidiController ({ { "MidiInputMMC", "Pad In" }, { "MidiOutputMTC", "TC Out" } });
    waitForSave();
    midi->clearEvents();

    controller->showGlobalSettings();
    // Item IDs are the device's list position plus 2, with OFF as 1. The nameless input at
    // position 1 leaves ID 3 unused, so Pad In at position 2 gets ID 4.
    EXPECT_EQ (describe (combo ("cmb_MidiInputMMC")), "1=OFF,2=Desk In,4=Pad In [4]");
    EXPECT_EQ (describe (combo ("cmb_MidiOutputMMC")), "1=OFF,2=Desk Out,3=TC Out [1]");
    EXPECT_EQ (describe (combo ("cmb_MidiOutputMTC")), "1=OFF,2=Desk Out,3=TC Out [3]");

    // Showing the stored devices neither closes nor reopens them.
    pumpFor (300);
    EXPECT_TRUE (midi->events().isEmpty()) << midi->events().joinIntoString (", ");
    EXPECT_FALSE (probe->settingsNeedSaving());

    choose ("cmb_MidiInputMMC", "Desk In");
    ASSERT_TRUE (runUntil ([this] { return probe->storedSetting ("MidiInputMMC") == "Desk In"; }));
    // Switching inputs stops and closes the old device before opening and starting the new one, in
    // that order.
    EXPECT_EQ (midi->events(), juce::StringArray ({ "stop in Pad In", "close in Pad In", "open in Desk In", "start in Desk In" }));

    choose ("cmb_MidiOutputMMC", "TC Out");
    ASSERT_TRUE (runUntil ([this] { return probe->storedSetting ("MidiOutputMMC") == "TC Out"; }));
    // TC Out is expected twice, once for the MMC output now chosen and once for the MTC output
    // that already had it.
    EXPECT_EQ (midi->openOutputs(), juce::StringArray ({ "TC Out", "TC Out" }));

    choose ("cmb_MidiOutputMTC", "OFF");
    // Choosing OFF drops the MTC handle, leaving one open output, and stores an empty string
    // rather than the text "OFF".
    ASSERT_TRUE (runUntil ([this] { return midi->openOutputs().size() == 1; }));
    EXPECT_EQ (probe->storedSetting ("MidiOutputMTC"), "");

    waitForSave();
    const auto before = fileBytes();
    midi->clearEvents();

    probe->settingsWindow()->closeButtonPressed();
    controller->showGlobalSettings();
    EXPECT_EQ (describe (combo ("cmb_MidiInputMMC")), "1=OFF,2=Desk In,4=Pad In [2]");
    EXPECT_EQ (describe (combo ("cmb_MidiOutputMMC")), "1=OFF,2=Desk Out,3=TC Out [3]");
    EXPECT_EQ (describe (combo ("cmb_MidiOutputMTC")), "1=OFF,2=Desk Out,3=TC Out [1]");

    pumpFor (300);
    EXPECT_TRUE (midi->events().isEmpty()) << midi->events().joinIntoString (", ");
    EXPECT_FALSE (probe->settingsNeedSaving());
    EXPECT_EQ (fileBytes(), before);
}

TEST_F (SettingsWindow, AbsentStoredDeviceShowsOffAndKeepsItsName)
{
    midi->setDevices ({ "Desk In" }, {});
    createMidiController ({ { "MidiInputMMC", "Gone In" } });
    controller->showGlobalSettings();

    EXPECT_EQ (combo ("cmb_MidiInputMMC").getSelectedId(), 1);
    pumpFor (200);
    EXPECT_EQ (probe->storedSetting ("MidiInputMMC"), "Gone In");

    // Once it is back, the window shows it and it is taken into use.
    midi->setDevices ({ "Desk In", "Gone In" }, {});
    controller->showGlobalSettings();
    // Now at list position 1, so it gets ID 3 (1 + 2).
    EXPECT_EQ (combo ("cmb_MidiInputMMC").getSelectedId(), 3);
    EXPECT_TRUE (runUntil ([this] { return midi->openInputs().contains ("Gone In"); }));
}

TEST_F (SettingsWindow, ToggleStopsAndStartsTheWebServer)
{
    const auto port = createControllerWithWebRemote();   // on the platform's (absent) MIDI devices
    ASSERT_TRUE (runUntil ([&] { return listens (port); }));
    controller->showGlobalSettings();
    ASSERT_TRUE (toggle().getToggleState());

    toggle().triggerClick();
    // Switching off stores "0", and the port is expected to be closed by the time that value is
    // stored.
    ASSERT_TRUE (runUntil ([this] { return probe->storedSetting ("EnableWebserver") == "0"; }));
    EXPECT_FALSE (listens (port));

    toggle().triggerClick();
    ASSERT_TRUE (runUntil ([this] { return probe->storedSetting ("EnableWebserver") == "1"; }));
    // Switched back on, the test waits for a full HTTP answer rather than just an open socket.
    EXPECT_TRUE (runUntil ([&] { return serves (port); }));
}

TEST_F (SettingsWindow, RestartServesOnTheTypedPort)
{
    const auto port = createControllerWithWebRemote();
    ASSERT_TRUE (runUntil ([&] { return listens (port); }));
    controller->showGlobalSettings();

    const auto newPort = velmora::test::findFreePort();
    // The leading blank and the trailing letter are expected to be dropped, so that only the
    // digits are stored.
    restartOnPort (" " + juce::String (newPort) + "x");   // read as the C library reads numbers
    EXPECT_EQ (probe->storedSetting ("WebserverPort"), juce::String (newPort));
    EXPECT_TRUE (runUntil ([&] { return serves (newPort); }));
    EXPECT_FALSE (listens (port));
    // The field keeps the text exactly as typed; only the stored value is normalised.
    EXPECT_EQ (portField().editor->getText(), " " + juce::String (newPort) + "x");
}

// The typed port text and the value the store is expected to keep.
struct PortCase { const char* text; const char* stored; };

TEST_F (SettingsWindow, RestartWhileSwitchedOffOnlyStoresTheClampedPort)
{
    const auto port = createControllerWithWebRemote();
    controller->showGlobalSettings();
    toggle().triggerClick();
    ASSERT_TRUE (runUntil ([this] { return probe->storedSetting ("EnableWebserver") == "0"; }));

    // Ports are clamped into 1..65535: 70000 becomes 65535, both 0 and -5 become 1, and a leading
    // plus sign is accepted.
    const PortCase cases[] = { { "70000", "65535" }, { "0", "1" }, { "-5", "1" }, { "+8081", "8081" } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        restartOnPort (c.text);
        EXPECT_EQ (probe->storedSetting ("WebserverPort"), c.stored);
        // Numeric text, even when out of range, raises no error dialog.
        EXPECT_FALSE (probe->settingsDialog()->isVisible());
    }

    EXPECT_FALSE (listens (port));

    // Switched on again, it listens on the port stored last.
    const auto newPort = velmora::test::findFreePort();
    restartOnPort (juce::String (newPort));
    // While switched off, a restart only stores the port; nothing listens until the toggle turns
    // the server on.
    EXPECT_FALSE (listens (newPort));
    toggle().triggerClick();
    EXPECT_TRUE (runUntil ([&] { return serves (newPort); }));
}

TEST_F (SettingsWindow, PortTextWithoutANumberKeepsThePortAndSaysSo)
{
    const auto port = createControllerWithWebRemote();
    ASSERT_TRUE (runUntil ([&] { return listens (port); }));
    controller->showGlobalSettings();

    // Letters, empty text and a lone sign after blanks are all expected to be rejected.
    for (auto* text : { "abc", "", "  -" })
    {
        SCOPED_TRACE (text);
        restartOnPort (text);

        auto* dialog = probe->settingsDialog();
        EXPECT_TRUE (dialog->isVisible());
        EXPECT_EQ (dialog->getDialogKind(), DialogKind::errorMessage);
        EXPECT_EQ (dialog->getTitle(), "Error!");
        EXPECT_EQ (dialog->getMessage(), "\"" + juce::String (text) + "\" is not a port number. The web server keeps port "
                                             + juce::String (port) + ".");
        // The previous port stays stored and the running server keeps listening on it.
        EXPECT_EQ (probe->storedSetting ("WebserverPort"), juce::String (port));
        EXPECT_TRUE (listens (port));

        auto& content = *probe->settingsContent();
        auto& ok = dialog->getOkButton();
        // OK is clicked at its centre in the settings content's coordinates, as a mouse would
        // click it; the dialog must close before the next case can open it again.
        velmora::test::click (content, content.getLocalArea (&ok, ok.getLocalBounds()).getCentre());
        ASSERT_TRUE (runUntil ([&] { return ! dialog->isVisible(); }));
    }
}
