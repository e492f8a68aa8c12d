/*
 * Converts an event list to and from the program's CSV form: a header line, then one line per
 * event of eight quoted fields with inner quotes doubled. parse splits lines while honouring
 * quotes, checks the header and each line's field count, and rebuilds events with fresh IDs;
 * readFile and writeFile wrap the text forms with a regular-file check and SafeFileReplace.
 */
#include "show/CsvFile.h"
#include "show/PathNames.h"
#include "show/SafeFileReplace.h"
#include "show/TimeText.h"

namespace CsvFile
{

juce::String quoteField (const juce::String& value)
{
    // Every field is quoted and its inner quotes doubled: say "hi" becomes "say ""hi""".
    return "\"" + value.replace ("\"", "\"\"") + "\"";
}

juce::String unquoteField (const juce::String& field)
{
    const auto value = field.unquoted();

    // Doubled quotes collapse only in a field that began with a quote.
    if (field.startsWithChar ('"'))
        return value.replace ("\"\"", "\"");

    return value;
}

juce::String toCsvText (const EventList& events)
{
    juce::String text;
    text.preallocateBytes (events.size() * 64 + 128);
    text << header << "\r\n";

    int number = 0;

    for (auto& e : events)
    {
        // The first column is a running count from 1, not the event's ID.
        text << quoteField (juce::String (++number)) << ","
             << quoteField (formatTime ((float) e.DurationSeconds)) << ","
             << quoteField (e.CueName) << ","
             << quoteField (e.Description) << ","
             << quoteField (e.Annotation) << ","
             << quoteField (e.Prompter) << ","
             << quoteField (e.CameraText) << ","
             << quoteField (e.MediaFile) << "\r\n";
    }

    return text;
}

std::optional<EventList> parse (const juce::String& csvText)
{
    constexpr int fieldsPerLine = 8;

    juce::StringArray lines;
    // Quoted text is kept whole, so a line break inside a quoted field does not split the line.
    lines.addTokens (csvText, "\r\n", "\"");
    lines.removeEmptyStrings (false);   // a line of blanks is no empty line: it stays and fails

    // The header only has to appear somewhere in the first line, not make up all of it.
    if (lines.isEmpty() || ! lines[0].contains (header))
        return std::nullopt;

    EventList events;
    events.reserve ((size_t) lines.size());

    for (int i = 1; i < lines.size(); ++i)
    {
        juce::StringArray fields;
        fields.addTokens (lines[i], ",", "\"\r\n");

        // One line with another number of fields rejects the whole file, not just that line.
        if (fields.size() != fieldsPerLine)
            return std::nullopt;

        TimelineEvent e;
        // The file's event number column is not read; IDs are always 1, 2, 3 in line order.
        e.ID = (juce::int32) events.size() + 1;   // the next ID of a list that started empty
        e.DurationSeconds = parseTimeToSeconds (unquoteField (fields[1]));
        e.CueName = unquoteField (fields[2]);
        e.Description = unquoteField (fields[3]);
        e.Annotation = unquoteField (fields[4]);
        e.Prompter = unquoteField (fields[5]);
        e.CameraText = unquoteField (fields[6]);
        e.MediaFile = unquoteField (fields[7]);
        events.push_back (e);
    }

    return events;
}

juce::Result writeFile (const juce::File& target, const EventList& events)
{
    return SafeFileReplace::replaceWithText (target, toCsvText (events));
}

std::optional<EventList> readFile (const juce::File& source)
{
    // Only a regular file: reading a FIFO or a device would never end.
    if (! PathNames::namesRegularFile (source.getFullPathName()))
        return std::nullopt;

    return parse (source.loadFileAsString());
}

} // namespace CsvFile
