#pragma once

#include "show/core/TimelineEvent.h"

#include <juce_core/juce_core.h>

#include <optional>

/** The project file (*.VLMprj): the framework's XML text of a VelmoraProject element holding
    one TimelineEntries element with one Event element per event. Plain functions; any thread,
    as long as the list passed in is not changed meanwhile.
*/
namespace ProjectFile
{
    constexpr const char* extension = ".VLMprj";
    constexpr const char* chooserPattern = "*.VLMprj";

    /** The name of a project without a file, shown in the title line. */
    constexpr const char* newProjectName = "New Project";

    /** The project text: XML declaration, an empty line, two-space indentation, attributes
        wrapped after 60 characters, the framework's escapes, CR LF line ends and a final CR LF.
        Each Event carries ID, DurationSeconds, CueName, Description, Annotation, Prompter,
        CameraText and MediaFile in this order; the event number is not written.
    */
    juce::String toXmlText (const EventList& events);

    /** Reads a project text (parsed from the string itself: nothing outside it is fetched).

        The root's name must be VelmoraProject and the first child element named
        TimelineEntries is used, both without regard to letter case; every child element of it
        is one event, in order. Attribute names match with letter case; ID and DurationSeconds
        read as String::getIntValue reads them (0 when absent; a negative duration reads as 0); the older names CueText, Notes
        and VideoFile, when present, replace CueName, Description and MediaFile. Events come
        back with Number 0 (the list reload numbers them).

        Returns nothing when the text is no project: not parsable, another root, no
        TimelineEntries, or refused by the checks every outside document passes (a document
        type declaration, nesting deeper than 100, an element with more than 256 attributes).
        Each element's attributes are read in one pass: the time grows linearly with the text.
    */
    std::optional<EventList> parse (const juce::String& projectText);

    /** Writes the project text of the events to the file (see SafeFileReplace). */
    juce::Result writeFile (const juce::File& target, const EventList& events);

    /** Reads a project file (a UTF-8 or UTF-16 byte-order mark is honoured); nothing when the
        file cannot be read or holds no project.
    */
    std::optional<EventList> readFile (const juce::File& source);

    /** True when the path ends with ".VLMprj" in any letter case. */
    bool hasProjectExtension (const juce::String& path);

    /** The title line: the current project path ("New Project" when empty) and "*" while there
        are unsaved changes.
    */
    juce::String titleLine (const juce::String& currentProjectFile, bool modified);
}
