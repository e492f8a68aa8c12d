#pragma once

#include "show/core/TimelineEvent.h"

#include <functional>

/** The web remote's texts and rules, apart from the server and the windows. */
namespace WebRemote
{
    /** The web root, a folder of its own inside the settings folder: nothing else of the settings
        folder (the settings file, the crash log) is ever served.
    */
    juce::File getWebRoot (const juce::String& settingsFolder);

    /** The port from the "WebserverPort" setting, read as whole numbers are read (leading
        blanks, an optional sign, the leading digits): from 1 to 65535, else 8080.
    */
    int portFromSetting (const juce::String& settingText);

    /** True when a query asks for the event list: it holds "a=list" in any letter case. */
    bool asksForList (const juce::String& query);

    /** Answers that say the build of a list page was given up (the server is stopping). */
    using StopCheck = std::function<bool()>;

    /** The page answer for a query: the event-list table when the query asks for the list and
        the list is not empty, otherwise "Timeline is empty.". Works on the caller's own copy of
        the list (taken under the list's lock, which is not held while this runs); linear in the
        list's size. When shouldStop answers true, the build ends early with the empty text.
    */
    juce::String answerQuery (const juce::String& query, const EventList& events, const StopCheck& shouldStop = {});

    /** The event list as the page's HTML table ("&", "<" and ">" escaped in the texts), built in
        time linear in the list's size; the empty text when shouldStop answered true on the way.
    */
    juce::String buildEventListTable (const EventList& events, const StopCheck& shouldStop = {});

    /** Writes the embedded remote page as "index.htm" into the web root (CR LF line ends, through
        a temporary file). Returns false when it could not be written.
    */
    bool writePageFile (const juce::File& webRoot);

    /** The address shown in the link: the first local IPv4 address other than 127.0.0.1, else
        127.0.0.1.
    */
    juce::String linkAddress();

    /** The build time as it follows the Server header line ("Fri Dec 16 19:21:56 2022"), from
        the compiler's own date and time of this program.
    */
    juce::String buildTimeText();

    /** The same moment as a time (local), for other texts that show the build time. */
    juce::Time buildTime();

    /** The same text from the compiler's date ("Dec 16 2022") and time ("19:21:56") texts;
        empty when they are not of that form.
    */
    juce::String buildTimeTextFrom (const char* compilerDate, const char* compilerTime);

    /** The warning of a server that could not start listening. */
    constexpr const char* startFailureText =
        "There was an error while starting the internal webserver.\n\nCheck that the selected TCP port isn't "
        "already busy with another service.\n\nThe server is not running";
}
