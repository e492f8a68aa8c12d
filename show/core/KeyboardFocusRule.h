#pragma once

/** When the controller may take the keyboard focus by itself. On X11 taking it moves the
    display's input focus, from any other program too, so the controller takes it only where the
    operator already is. Plain logic; any thread.
*/
namespace KeyboardFocusRule
{
    struct Situation
    {
        bool controllerHoldsFocus = false;   // the controller or a component inside it has it
        bool mainWindowActive = false;       // the main window holds the input focus
        bool videoWindowActive = false;      // the video output window holds it
        bool operatorAnswering = false;      // a dialog or a pop-up editor of ours is open
        bool blockedByModal = false;         // a modal window of ours (a file chooser) is up
    };

    /** Media loading: only when the main window or the video window is already the active one,
        nothing of ours where the operator types or answers is open, and the controller does not
        hold the focus already. It never activates a window.
    */
    bool mediaMayTakeFocus (const Situation& situation);

    /** The focus handed back after a file chooser or the video window's close: refused only
        while another program holds the input focus.
    */
    bool returnMayTakeFocus (bool anotherProgramHoldsFocus, bool blockedByModal);
}
