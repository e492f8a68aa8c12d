/*
 * Writes event lists as CSV text and reads such text back. Writing quotes every field and ends
 * each line in CR LF. Reading cuts the text into records while counting file lines, drops blank
 * lines, and requires the first remaining record to be the header. Each later record then becomes
 * an event, and the first bad record stops the read with a "Line N: " message. File writes go
 * through SafeFileReplace, and file reads accept only regular files.
 */
#include "show/core/CsvFile.h"
#include "show/core/PathNames.h"
#include "show/core/SafeFileReplace.h"
#include "show/core/TimeText.h"

#include <vector>

namespace CsvFile
{

// Doubles each quote and wraps the value in quotes, so a"b becomes "a""b".
juce::String quoteField (const juce::String& value)
{
    return "\"" + value.replace ("\"", "\"\"") + "\"";
}

// Only a field that began with a quote has its doubled quotes collapsed; read() applies this to
// the duration field alone.
juce::String unquoteField (const juce::String& field)
{
    const auto value = field.unquoted();

    if (field.startsWithChar ('"'))
        return value.replace ("\"\"", "\"");

    return value;
}

juce::String toCsvText (const EventList& events)
{
    juce::String text;
    // A size estimate only, of 64 bytes per event plus 128 for the header line; the string still
    // grows past it.
    text.preallocateBytes (events.size() * 64 + 128);
    text << header << "\r\n";

    // The Event Number column holds the event's position from 1, not its ID.
    int number = 0;

    for (auto& e : events)
    {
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

namespace
{
    constexpr int fieldsPerLine = 8;

    // Matched exactly and in this order by isHeader when the raw line does not contain header.
    const char* const columnNames[fieldsPerLine] = { "Event Number", "Event Duration", "Cue Name", "Description",
                                                     "Annotation", "Prompter", "CameraText", "Media file" };

    // start and end index the UTF-32 characters of the text, and end stops before the line break;
    // firstLine is the file line the record begins on.
    struct Record
    {
        juce::StringArray fields;
        int firstLine = 1;
        int start = 0, end = 0;    // character range of the record's text
        bool quotedAny = false;
        bool unclosedQuote = false;

        // A blank line cuts into one empty unquoted field; a line holding only "" counts as quoted
        // and is kept.
        bool isEmptyLine() const   { return fields.size() == 1 && fields[0].isEmpty() && ! quotedAny; }
    };

    /** Cuts the text into records by RFC 4180, counting the file's lines as it goes. */
    std::vector<Record> cutIntoRecords (const juce::String& text)
    {
        std::vector<Record> records;
        const auto chars = text.toUTF32();
        const int length = (int) chars.length();
        // Gives 0 past the end, so the look-ahead at i + 1 never reads outside the text.
        const auto at = [&chars, length] (int i) -> juce::juce_wchar { return i < length ? chars[i] : 0; };
        const auto endsField = [&at, length] (int i) { return i >= length || at (i) == ',' || at (i) == '\r' || at (i) == '\n'; };

        int i = 0, line = 1;
        std::vector<juce::CharPointer_UTF32::CharType> quoted;

        while (i < length)
        {
            Record record;
            record.firstLine = line;
            record.start = i;

            for (;;)
            {
                juce::String field;

                if (at (i) == '"')
                {
                    record.quotedAny = true;
                    ++i;

                    // Gathered in a buffer that grows by doubling: the framework's string grows
                    // by exactly what is appended, which made a long field cost its length squared.
                    quoted.clear();

                    for (;;)
                    {
                        // The text ended inside quotes; the record keeps what was gathered and
                        // read() rejects it.
                        if (i >= length)
                        {
                            record.unclosedQuote = true;
                            break;
                        }

                        const auto c = at (i++);

                        // "" inside quotes is one literal quote. A quote followed by a comma, a
                        // line break or the end closes the field; any other quote falls through
                        // and is kept, so "a"b" reads as a"b.
                        if (c == '"')
                        {
                            if (at (i) == '"' && i < length)
                            {
                                quoted.push_back ('"');
                                ++i;
                                continue;
                            }

                            if (endsField (i))
                                break;
                        }

                        // CR LF counts one line, at its LF; a lone CR or a lone LF counts one
                        // each.
                        if (c == '\n' || (c == '\r' && at (i) != '\n'))
                            ++line;

                        quoted.push_back (c);
                    }

                    // An empty quoted field stays an empty string.
                    if (! quoted.empty())
                        field = juce::String (juce::CharPointer_UTF32 (quoted.data()),
                                              juce::CharPointer_UTF32 (quoted.data() + quoted.size()));
                }
                else
                {
                    const auto from = i;

                    // An unquoted field runs to the next comma, line break or end, and any quotes
                    // inside it are kept as they are.
                    while (! endsField (i))
                        ++i;

                    field = juce::String (juce::CharPointer_UTF32 (chars.getAddress() + from),
                                          juce::CharPointer_UTF32 (chars.getAddress() + i));
                }

                record.fields.add (field);

                // After a comma another field always follows, so "a," gives two fields, the second
                // empty.
                if (i < length && at (i) == ',')
                {
                    ++i;
                    continue;
                }

                break;
            }

            record.end = i;

            // CR LF, CR or LF ends the record and one line of the file.
            if (i < length)
            {
                // CR LF is stepped over as one break, and a lone CR or LF as one.
                if (at (i) == '\r' && at (i + 1) == '\n' && i + 1 < length)
                    ++i;

                ++i;
                ++line;
            }

            records.push_back (std::move (record));
        }

        return records;
    }

    // Extra fields past the eighth are allowed. A U+FEFF mark at the start of the first field is
    // ignored.
    bool isHeader (const Record& record, const juce::String& text)
    {
        if (text.substring (record.start, record.end).contains (header))
            return true;

        if (record.fields.size() < fieldsPerLine)
            return false;

        for (int i = 0; i < fieldsPerLine; ++i)
        {
            auto name = record.fields[i];

            if (i == 0 && name.startsWithChar ((juce::juce_wchar) 0xFEFF))
                name = name.substring (1);

            if (name != columnNames[i])
                return false;
        }

        return true;
    }

    ReadResult failure (int line, const juce::String& problem)
    {
        ReadResult result;
        result.failedLine = line;
        result.problem = (line > 0 ? "Line " + juce::String (line) + ": " : juce::String()) + problem;
        return result;
    }
}

ReadResult read (const juce::String& csvText)
{
    // Blank lines are dropped anywhere before the header check, while firstLine still counts them
    // as file lines.
    std::vector<Record> records;

    for (auto& record : cutIntoRecords (csvText))
        if (! record.isEmptyLine())
            records.push_back (std::move (record));

    if (records.empty())
        return failure (0, "The file is empty.");

    if (! isHeader (records.front(), csvText))
        return failure (records.front().firstLine, "the header of the eight columns is missing.");

    EventList events;
    events.reserve (records.size());

    // Starts at 1 to skip the header. Each record is checked for an unclosed quote first, then for
    // exactly eight fields.
    for (size_t r = 1; r < records.size(); ++r)
    {
        const auto& record = records[r];

        if (record.unclosedQuote)
            return failure (record.firstLine, "a quoted field is never closed.");

        if (record.fields.size() != fieldsPerLine)
            return failure (record.firstLine, juce::String (record.fields.size()) + " fields instead of 8.");

        const auto& fields = record.fields;
        TimelineEvent e;
        // IDs run 1, 2, ... over the kept records; the Event Number column is ignored.
        e.ID = (juce::int32) events.size() + 1;   // the next ID of a list that started empty
        // Quoted fields arrive already decoded by cutIntoRecords; only the duration is parsed, and
        // the other columns are taken as cut.
        e.DurationSeconds = parseTimeToSeconds (unquoteField (fields[1]));
        e.CueName = fields[2];
        e.Description = fields[3];
        e.Annotation = fields[4];
        e.Prompter = fields[5];
        e.CameraText = fields[6];
        e.MediaFile = fields[7];
        events.push_back (e);
    }

    ReadResult result;
    result.events = std::move (events);
    return result;
}

// Keeps the events and drops the reason.
std::optional<EventList> parse (const juce::String& csvText)
{
    return read (csvText).events;
}

juce::Result writeFile (const juce::File& target, const EventList& events)
{
    return SafeFileReplace::replaceWithText (target, toCsvText (events));
}

std::optional<EventList> readFile (const juce::File& source)
{
    return readFileWithReason (source).events;
}

ReadResult readFileWithReason (const juce::File& source)
{
    // Only a regular file: reading a FIFO or a device would never end.
    if (! PathNames::namesRegularFile (source.getFullPathName()))
        return failure (0, "The file cannot be read.");

    // The whole file is loaded as one string and then read.
    return read (source.loadFileAsString());
}

} // namespace CsvFile
