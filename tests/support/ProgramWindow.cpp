/*
 * Drives a program's window from outside through command-line tools run as child processes.
 * xdotool finds the window, reports and changes its geometry and sends pointer and key input; xwd
 * and convert turn its pixels into an image. Every function reaches its tool through runTool and
 * treats a missing output as failure. A ProgramWindow keeps only the window id its constructor
 * found, and each later call passes that id to a tool anew.
 */
#include "tests/support/ProgramWindow.h"

#include "tests/support/TestEnvironment.h"

#include <juce_core/juce_core.h>

namespace velmora::test
{

// Output is read to its end before the wait, so the time-out counts from when the tool closed its
// output. A tool still running then is killed, and a non-zero exit code discards what it wrote.
std::optional<juce::String> runTool (const juce::StringArray& commandLine, int timeoutMs)
{
    juce::ChildProcess process;

    if (! process.start (commandLine, juce::ChildProcess::wantStdOut))
        return std::nullopt;

    const auto output = process.readAllProcessOutput();

    if (! process.waitForProcessToFinish (timeoutMs))
    {
        process.kill();
        return std::nullopt;
    }

    if (process.getExitCode() != 0)
        return std::nullopt;

    return output;
}

namespace
{
    // "WIDTH=1442" and the like, as xdotool's --shell output gives them.
    int shellValue (const juce::StringArray& lines, const juce::String& name)
    {
        // The first line starting with the name and "=" gives the value, or -1 when none does; the
        // sign keeps "X" from matching a line such as "XY=3".
        for (auto& line : lines)
            if (line.startsWith (name + "="))
                return line.fromFirstOccurrenceOf ("=", false, false).getIntValue();

        return -1;
    }
}

ProgramWindow::ProgramWindow (pid_t pid, const juce::String& title, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    // Asks every 100 ms until the deadline, and at least once even with a zero time-out. Only a
    // single match is taken: none, or two windows of the process with this title, leave windowId
    // empty and the search goes on.
    do
    {
        const auto output = runTool ({ "xdotool", "search", "--all", "--onlyvisible", "--pid", juce::String (pid),
                                       "--name", "^" + title + "$" });
        const auto found = juce::StringArray::fromLines (output.value_or ("").trim());

        if (found.size() == 1 && found[0].isNotEmpty())
        {
            windowId = found[0];
            return;
        }

        juce::Thread::sleep (100);
    }
    while (juce::Time::getMillisecondCounter() < deadline);
}

juce::Rectangle<int> ProgramWindow::getBounds() const
{
    const auto output = runTool ({ "xdotool", "getwindowgeometry", "--shell", windowId });

    if (! output.has_value())
        return {};

    const auto lines = juce::StringArray::fromLines (*output);
    const auto width = shellValue (lines, "WIDTH");
    const auto height = shellValue (lines, "HEIGHT");

    if (width <= 0 || height <= 0)
        return {};

    // For "X=10", "Y=20", "WIDTH=1442", "HEIGHT=800" the result is {10, 20, 1442, 800}; a missing
    // X or Y would stand as -1.
    return { shellValue (lines, "X"), shellValue (lines, "Y"), width, height };
}

bool ProgramWindow::setSize (int width, int height)
{
    // The command's own result is not looked at: success rests only on getBounds reporting exactly
    // this width and height, asked every 50 ms for up to 5 s.
    runTool ({ "xdotool", "windowsize", windowId, juce::String (width), juce::String (height) });

    const auto deadline = juce::Time::getMillisecondCounter() + 5000;

    while (juce::Time::getMillisecondCounter() < deadline)
    {
        const auto bounds = getBounds();

        if (bounds.getWidth() == width && bounds.getHeight() == height)
            return true;

        juce::Thread::sleep (50);
    }

    return false;
}

bool ProgramWindow::moveTo (juce::Point<int> topLeft)
{
    return runTool ({ "xdotool", "windowmove", windowId, juce::String (topLeft.x), juce::String (topLeft.y) }).has_value();
}

bool ProgramWindow::clickAt (juce::Point<int> pointInWindow, int button, int clicks)
{
    // The pointer comes to the point from beside it, as a hand moves it there. One command, so
    // the server handles the moves before the press. (A move waited for with --sync never ends
    // when the pointer already stands there.) Repeated clicks come as fast as a hand's double click.
    const auto beside = pointInWindow.translated (5, 5);

    // For a point (100, 200) the pointer goes to (105, 205) first, then to (100, 200); with clicks
    // 2 the button is pressed twice, 80 ms apart.
    return runTool ({ "xdotool", "mousemove", "--window", windowId, juce::String (beside.x), juce::String (beside.y),
                      "mousemove", "--window", windowId, juce::String (pointInWindow.x), juce::String (pointInWindow.y),
                      "click", "--repeat", juce::String (clicks), "--delay", "80", juce::String (button) }).has_value();
}

bool ProgramWindow::pressKey (const juce::String& keyName)
{
    // The && stops after a failed focus, so the key is then not sent at all.
    return runTool ({ "xdotool", "windowfocus", "--sync", windowId }).has_value()
        && runTool ({ "xdotool", "key", keyName }).has_value();
}

bool ProgramWindow::typeText (const juce::String& text)
{
    return runTool ({ "xdotool", "windowfocus", "--sync", windowId }).has_value()
        && runTool ({ "xdotool", "type", "--delay", "20", "--", text }).has_value();
}

namespace
{
    /** Reads a window (or the whole screen, with "-root") through xwd. */
    juce::Image captureWithXwd (const juce::StringArray& which)
    {
        // xwd writes its dump to the first temporary file, convert turns it into a PNG in the
        // second, and JUCE loads that. Both files are deleted when these objects go out of scope;
        // a failure of either tool gives a null image.
        juce::TemporaryFile dump (".xwd");
        juce::TemporaryFile picture (".png");
        juce::StringArray xwd { "xwd", "-silent" };
        xwd.addArray (which);
        xwd.addArray ({ "-out", dump.getFile().getFullPathName() });

        if (! runTool (xwd).has_value()
            || ! runTool ({ "convert", "xwd:" + dump.getFile().getFullPathName(),
                            "png:" + picture.getFile().getFullPathName() }).has_value())
            return {};

        return juce::ImageFileFormat::loadFrom (picture.getFile());
    }
}

juce::Image ProgramWindow::capture() const
{
    return captureWithXwd ({ "-id", windowId });
}

juce::Image ProgramWindow::captureUntil (const std::function<bool (const juce::Image&)>& shows, int timeoutMs) const
{
    juce::Image image;
    // Each try replaces image, so the one returned is the last taken; shows is only called on a
    // valid image.
    runUntil ([&]
    {
        image = capture();
        return image.isValid() && shows (image);
    }, timeoutMs);
    return image;
}

juce::Image captureScreen()
{
    return captureWithXwd ({ "-root" });
}

} // namespace velmora::test
