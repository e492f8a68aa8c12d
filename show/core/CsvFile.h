#pragma once

#include "show/core/TimelineEvent.h"

#include <juce_core/juce_core.h>

#include <optional>

/** The CSV form of the cue list: a fixed header line, then one line of eight double-quoted,
    comma-separated fields per event (number, duration, cue name, description, annotation,
    prompter, camera text, media file). Plain functions; any thread.
*/
namespace CsvFile
{
    constexpr const char* extension = ".csv";
    constexpr const char* exportPattern = "*.csv";
    constexpr const char* importPattern = "*.CSV";

    /** The header line, byte for byte. */
    constexpr const char* header = "\"Event Number\",\"Event Duration\",\"Cue Name\",\"Description\","
                                   "\"Annotation\",\"Prompter\",\"CameraText\",\"Media file\"";

    /** One field as written: the value in double quotes, each double quote inside it doubled,
        so any text reads back as it was. Values without double quotes come out as the
        framework's String::quoted gives them.
    */
    juce::String quoteField (const juce::String& value);

    /** The older reading of one field, still used for the duration: a leading double quote or
        apostrophe is dropped, and a trailing one too; inside a field that began with a double
        quote, each doubled double quote becomes one. Any other field is taken unchanged (no
        blanks are trimmed).
    */
    juce::String unquoteField (const juce::String& field);

    /** The export text: the header and one line per event, each line ending with CR LF. Line
        feeds inside texts stay as they are (the file writer makes them CR LF). The number
        field is the event's 1-based position, the duration "%02d:%02d:%02d".
    */
    juce::String toCsvText (const EventList& events);

    /** What reading a CSV text gave: the events, or the line it failed on and why. */
    struct ReadResult
    {
        std::optional<EventList> events;
        int failedLine = 0;       // 1-based line of the file where the failing record begins; 0 for none
        juce::String problem;     // e.g. "Line 4: 7 fields instead of 8."; empty on success
    };

    /** Reads a whole CSV text into new events, or nothing when the text is not an export:
        empty, a first line without the header, or a record that does not give exactly eight
        fields. Nothing is returned half-read.

        Records follow RFC 4180: a field is quoted or not; inside quotes, commas and line breaks
        belong to the field and a doubled double quote is one; a record ends at CR LF, CR or LF
        outside quotes. A double quote inside a quoted field that is neither doubled nor followed
        by a comma or a line end is kept as text (older exports did not double them). Unquoted
        fields are taken as they stand; empty lines are skipped.

        The first record is the header: its first eight fields are the eight column names, quoted
        or not (more columns may follow), or its line holds the quoted header text. The number
        field is ignored, the duration is read as typed time text (apostrophes around it
        dropped), and the events get the IDs 1, 2, 3 ... in file order (Number 0: the list
        reload numbers them). The time grows linearly with the text, quoted fields included.
    */
    ReadResult read (const juce::String& csvText);

    /** The events of read, or nothing. */
    std::optional<EventList> parse (const juce::String& csvText);

    /** Writes the export text of the events to the file (see SafeFileReplace). */
    juce::Result writeFile (const juce::File& target, const EventList& events);

    /** Reads a CSV file (a UTF-8 or UTF-16 byte-order mark is honoured); nothing when it is not
        a readable regular file or not an export.
    */
    std::optional<EventList> readFile (const juce::File& source);

    /** As readFile, with the reason of a failure. */
    ReadResult readFileWithReason (const juce::File& source);
}
