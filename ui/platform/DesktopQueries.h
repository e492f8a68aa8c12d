#pragma once

/** The framework's questions to the desktop, asked while the program still has one thread.

    On Linux the framework asks the desktop for its scale factor and its colour theme by starting
    programs (gsettings, dconf) as child processes, and it closes each one's output pipe twice:
    a descriptor that another thread opens between the two closes (a plug-in, a socket, the
    sound device, a project file) is closed under its owner. It asks when its desktop object is
    made (the displays and the theme) and again whenever the desktop's settings manager
    (XSETTINGS) announces a change of scale, resolution or theme.

    So the program has the desktop object made before any thread of its own starts, and then
    stops the framework from hearing the settings manager: a change of the desktop's scale or
    theme made while the program runs takes effect at its next start.
*/
namespace DesktopQueries
{
    /** Makes the framework's desktop object (its questions are asked now) and stops the
        framework from hearing later changes of the desktop's settings. Call on the message
        thread, after the framework has started and before any other thread of the program
        starts; later calls change nothing. Without a display it only makes the desktop object.
    */
    void askBeforeAnyThread();
}
