#pragma once

/** What OrvDialogWindow::showDialog shows, numbered 0 to 4 as the dialog has always numbered its
    kinds. Any other number shows the new texts on the grey panel and leaves the buttons as they were.
*/
enum class DialogKind
{
    none = -1,                  // nothing shown yet
    message = 0,                // OK centred
    selfClosingMessage = 1,     // OK centred; closes itself after 5000 ms without an answer
    errorMessage = 2,           // OK centred, on a red panel
    question = 3,               // OK (true) at the left, Cancel (false) at the right
    busyNotice = 4              // no buttons; a swinging pendulum
};
