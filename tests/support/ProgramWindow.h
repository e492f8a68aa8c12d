#pragma once

#include <juce_graphics/juce_graphics.h>

#include <sys/types.h>

#include <functional>
#include <optional>

namespace velmora::test
{
    /** A top-level window of a program that runs as a child process (see RealProgram), driven
        the way an operator drives it: the display's own pointer and keyboard (xdotool's XTEST
        input), and read back as pixels (xwd). Message-thread use only, like the rest of a test.
    */
    class ProgramWindow
    {
    public:
        /** Looks for the visible window of the process with exactly this title, waiting up to
            timeoutMs; isValid tells whether one was found.
        */
        ProgramWindow (pid_t pid, const juce::String& title, int timeoutMs = 30000);

        bool isValid() const { return windowId.isNotEmpty(); }

        /** Where the window stands on the screen and how large it is, asked anew each time;
            empty when the window has gone.
        */
        juce::Rectangle<int> getBounds() const;

        /** Resizes the window (its outer size); waits until the server reports that size.
            False when it did not take it.
        */
        bool setSize (int width, int height);

        /** Asks for the window's top-left corner at a point of the screen; false when the asking
            failed. The window manager may take its time: wait on getBounds for the place.
        */
        bool moveTo (juce::Point<int> topLeft);

        /** Moves the pointer to a point in window coordinates and clicks a mouse button there (1
            the left, 3 the right), the given number of times in quick succession (2: a double
            click).
        */
        bool clickAt (juce::Point<int> pointInWindow, int button = 1, int clicks = 1);

        /** Gives the window the keyboard focus, presses and releases a key, by its X name
            ("space", "Home", "ctrl+n").
        */
        bool pressKey (const juce::String& keyName);

        /** Gives the window the keyboard focus and types the text, key by key, into whatever of
            it holds the focus inside.
        */
        bool typeText (const juce::String& text);

        /** What the window shows now, at window size; a null image when it cannot be read. */
        juce::Image capture() const;

        /** Pictures of the window, one after another, until one shows what is asked (a busy
            program paints late) or the time is up; the last picture either way (null when the
            window could not be read).
        */
        juce::Image captureUntil (const std::function<bool (const juce::Image&)>& shows, int timeoutMs) const;

    private:
        juce::String windowId;

        JUCE_DECLARE_NON_COPYABLE (ProgramWindow)
    };

    /** The whole screen of the display as it stands, stacking of windows included; a null image
        when it cannot be read.
    */
    juce::Image captureScreen();

    /** Runs a tool with its arguments (no shell) and returns its standard output; nothing when
        it could not be started, did not end in time or ended with a non-zero exit code.
    */
    std::optional<juce::String> runTool (const juce::StringArray& commandLine, int timeoutMs = 10000);
}
