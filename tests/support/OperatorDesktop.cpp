#include "tests/support/OperatorDesktop.h"

#include "tests/support/ProgramWindow.h"
#include "tests/support/core/TestHome.h"
#include "ui/platform/XlibSymbols.h"

#include <X11/Xlib.h>

namespace velmora::test
{

namespace
{
    const int reactionMs = 15000 * slowdown();

    juce::String firstLine (const std::optional<juce::String>& output)
    {
        return output.has_value() ? juce::StringArray::fromLines (output->trim())[0] : juce::String();
    }

    /** The first visible window found by an xdotool search, waited for. */
    juce::String waitForWindow (const juce::StringArray& search)
    {
        juce::StringArray command { "xdotool", "search", "--onlyvisible" };
        command.addArray (search);
        juce::String found;
        runUntil ([&]
        {
            found = firstLine (runTool (command));
            return found.isNotEmpty();
        }, reactionMs);

        return found;
    }

    /** Activates a window through the window manager when one runs, else focuses it directly;
        waits until the display's focus stands on it or on a window inside it, and returns where
        the focus then stands (empty when it never came).
    */
    juce::String giveFocusTo (const juce::String& windowId, bool underWindowManager)
    {
        runTool ({ "xdotool", underWindowManager ? "windowactivate" : "windowfocus", windowId });

        juce::String focus;
        runUntil ([&]
        {
            focus = focusedWindow();

            if (focus == windowId)
                return true;

            const auto tree = runTool ({ "xwininfo", "-tree", "-id", windowId }).value_or ("");
            return focus.isNotEmpty() && tree.contains ("0x" + juce::String::toHexString (focus.getLargeIntValue()) + " ");
        }, reactionMs);

        return focus;
    }
}

WindowManager::WindowManager()
{
    if (runTool ({ "sh", "-c", "command -v openbox" }).has_value())
        started = process.start (juce::StringArray { "openbox", "--sm-disable" });

    // It runs once it has taken the screen's substructure (a window it manages gets a frame),
    // and then says so on the root window, as the desktop conventions ask.
    if (started)
        started = runUntil ([]
        {
            return runTool ({ "xprop", "-root", "_NET_SUPPORTING_WM_CHECK" }).value_or ("").contains ("window id");
        }, reactionMs);
}

WindowManager::~WindowManager()
{
    process.kill();
}

OtherProgram::OtherProgram()
{
    process.start (juce::StringArray { "xmessage", "-name", "otherprogram", "-geometry", "+1500+900", "Another program" });
    windowId = waitForWindow ({ "--classname", "otherprogram" });
}

OtherProgram::~OtherProgram()
{
    process.kill();
}

juce::String OtherProgram::takeFocus (bool underWindowManager)
{
    return giveFocusTo (windowId, underWindowManager);
}

KeyRecordingProgram::KeyRecordingProgram()
    : keyLog (getTestHome().getNonexistentChildFile ("keys-received", ".txt"))
{
    // xev prints each key event it gets; line-buffered into a file, read while it runs.
    process.start (juce::StringArray { "sh", "-c", "exec stdbuf -oL xev -name keyrecorder -geometry 320x120+1500+760 "
                                                   "-event keyboard > '" + keyLog.getFullPathName() + "'" });
    windowId = waitForWindow ({ "--name", "^keyrecorder$" });
}

KeyRecordingProgram::~KeyRecordingProgram()
{
    process.kill();
}

juce::String KeyRecordingProgram::takeFocus (bool underWindowManager)
{
    return giveFocusTo (windowId, underWindowManager);
}

int KeyRecordingProgram::pressesReceived (const juce::String& keyName) const
{
    // "KeyPress event, serial 25, ..." and, two lines on, "... (keysym 0x20, space), ...".
    const auto lines = juce::StringArray::fromLines (keyLog.loadFileAsString());
    int presses = 0;

    for (int i = 0; i + 2 < lines.size(); ++i)
        if (lines[i].startsWith ("KeyPress event") && lines[i + 2].contains (", " + keyName + "),"))
            ++presses;

    return presses;
}

juce::Point<int> closeButtonIn (juce::Rectangle<int> windowBounds)
{
    return { windowBounds.getWidth() - 17, 13 };
}

juce::Point<int> maximiseButtonIn (juce::Rectangle<int> windowBounds)
{
    return { windowBounds.getWidth() - 48, 13 };
}

juce::Point<int> minimiseButtonIn (juce::Rectangle<int> windowBounds)
{
    return { windowBounds.getWidth() - 79, 13 };
}

juce::String focusedWindow()
{
    // xdotool fails to name a client when the focus stands on none (PointerRoot, the root, a
    // window gone meanwhile): then the server's own value, so a failure says where it went.
    if (auto client = runTool ({ "xdotool", "getwindowfocus" }))
        return client->trim();

    return runTool ({ "xdotool", "getwindowfocus", "-f" }).value_or ("").trim();
}

juce::StringArray stackingOrder()
{
    // "_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x800006, 0x400030"
    const auto output = runTool ({ "xprop", "-root", "_NET_CLIENT_LIST_STACKING" }).value_or ("");
    juce::StringArray ids;

    for (auto& item : juce::StringArray::fromTokens (output.fromFirstOccurrenceOf ("#", false, false), ",", ""))
        if (item.trim().startsWith ("0x"))
            ids.add (juce::String (item.trim().substring (2).getHexValue64()));

    return ids;
}

bool isStackedAbove (const juce::String& upper, const juce::String& lower)
{
    const auto order = stackingOrder();
    const auto upperIndex = order.indexOf (upper);
    const auto lowerIndex = order.indexOf (lower);
    return upperIndex >= 0 && lowerIndex >= 0 && upperIndex > lowerIndex;
}

juce::StringArray windowStates (const juce::String& windowId)
{
    // "_NET_WM_STATE(ATOM) = _NET_WM_STATE_ABOVE, _NET_WM_STATE_FULLSCREEN"
    const auto output = runTool ({ "xprop", "-id", windowId, "_NET_WM_STATE" }).value_or ("");

    if (! output.contains ("="))
        return {};

    juce::StringArray states;
    states.addTokens (output.fromFirstOccurrenceOf ("=", false, false), ",", "");
    states.trim();
    states.removeEmptyStrings();
    return states;
}

bool sendKeyTo (const juce::String& windowId, const juce::String& keyName)
{
    return runTool ({ "xdotool", "key", "--window", windowId, keyName }).has_value();
}

bool pressKeyOnKeyboard (const juce::String& keyName)
{
    return runTool ({ "xdotool", "key", keyName }).has_value();
}

bool giveInputAndWait (const std::function<bool()>& press, const std::function<bool()>& done, int waitMs)
{
    return press() && runUntil (done, waitMs);
}

bool clickFrameCloseUntil (const std::function<bool()>& click, const std::function<bool()>& gone, int waitMs)
{
    for (int attempt = 0; attempt < 3; ++attempt)
        if (click() && runUntil (gone, waitMs / 3))
            return true;

    return false;
}

bool sendDeleteWindow (const juce::String& windowId)
{
    auto open = XlibSymbols::find<Display* (*) (const char*)> ("XOpenDisplay");
    auto intern = XlibSymbols::find<Atom (*) (Display*, const char*, Bool)> ("XInternAtom");
    auto send = XlibSymbols::find<Status (*) (Display*, Window, Bool, long, XEvent*)> ("XSendEvent");
    auto close = XlibSymbols::find<int (*) (Display*)> ("XCloseDisplay");

    if (open == nullptr || intern == nullptr || send == nullptr || close == nullptr)
        return false;

    auto* display = open (nullptr);

    if (display == nullptr)
        return false;

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = (Window) windowId.getLargeIntValue();
    event.xclient.message_type = intern (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) intern (display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;

    const auto sent = send (display, event.xclient.window, False, NoEventMask, &event) != 0;
    close (display);
    return sent;
}

} // namespace velmora::test
