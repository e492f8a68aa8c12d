#pragma once

#include <juce_core/juce_core.h>

/** Opens web links in the user's browser without a shell.

    Only "http", "https" and "mailto" links are opened, through `xdg-open` started with an
    argument list, so a link's text can never become a command. Any thread.
*/
namespace ExternalLinks
{
    /** True for a link this program may hand to the browser. */
    bool isOpenable (const juce::URL& link);

    /** Starts the browser on the link; false when the link is refused or no opener exists. */
    bool openInBrowser (const juce::URL& link);
}
