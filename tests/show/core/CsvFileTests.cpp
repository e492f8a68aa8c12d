/*
 * Checks the CSV export and import of event lists: writing a fixture byte for byte, reading it
 * back and writing it again unchanged, quoting and unquoting single fields, clock-text durations,
 * which texts are accepted or refused, and the line a failure names. toCsvText, parse, read,
 * quoteField and unquoteField are tested on plain text. readFile and writeFile go through
 * TempFolder and the export-quirks.csv fixture. Imported events come back numbered from 1 in file
 * order, so expected lists carry those IDs.
 */
#include "tests/support/core/EventTestHelpers.h"

#include "show/core/CsvFile.h"

#include <sys/stat.h>

using namespace velmora::test;

// The eight column names, each in double quotes; import accepts them only in this order and letter
// case.
static const juce::String header = "\"Event Number\",\"Event Duration\",\"Cue Name\",\"Description\","
                                   "\"Annotation\",\"Prompter\",\"CameraText\",\"Media file\"";

/** One valid record line of the export. */
static const juce::String row = "\"1\",\"00:00:05\",\"c\",\"d\",\"a\",\"p\",\"k\",\"/m.wav\"";

/** The events that the fixture reads back as: new IDs in file order, and the line feed inside
    a text comes back as the CR LF it was written as.
*/
static EventList quirkyEventsAsImported()
{
    auto events = quirkyEvents();

    // Import ignores the Event Number column and numbers rows from 1 (a "17" in
    // ImportedRowFillsAFreshEvent comes back as ID 1), so the expected IDs are the positions plus
    // one.
    for (size_t i = 0; i < events.size(); ++i)
        events[i].ID = (juce::int32) i + 1;

    events[0].Description = "Line one\r\nLine two";
    return events;
}

TEST (CsvFile, HeaderIsTheEightQuotedColumnNames)
{
    EXPECT_EQ (juce::String (CsvFile::header), header);
}

TEST (CsvFile, WritesTheExportByteForByte)
{
    TempFolder temp;
    const auto target = temp["list.csv"];

    ASSERT_TRUE (CsvFile::writeFile (target, quirkyEvents()).wasOk());
    // The written file must equal the fixture in every byte, quoting and CR LF line ends included.
    expectSameBytes (target, "export-quirks.csv");
}

TEST (CsvFile, ReadsTheExportBackAndWritesItAgainUnchanged)
{
    const auto events = CsvFile::readFile (fixture ("export-quirks.csv"));
    ASSERT_TRUE (events.has_value());
    expectSameEvents (*events, quirkyEventsAsImported());

    TempFolder temp;
    // Writing the imported events must give the fixture again, so a read followed by a write
    // changes nothing.
    ASSERT_TRUE (CsvFile::writeFile (temp["again.csv"], *events).wasOk());
    expectSameBytes (temp["again.csv"], "export-quirks.csv");
}

TEST (CsvFile, AnyTextRoundTrips)
{
    // Texts that the undoubled quoting of older exports could not carry: an odd number of
    // double quotes, quotes at either end, quotes beside commas and line breaks.
    const char* texts[] = { "5\" monitor", "\"", "\"\"", "\"lead", "trail\"", "a\",\"b", "x\"\r\n\"y",
                            "'apostrophes'", "  blanks kept  ", "", "semi;colon, comma" };

    EventList events;

    for (auto* text : texts)
    {
        TimelineEvent e;
        // IDs run 1, 2, 3 because parse numbers rows that way, and expectSameEvents compares them
        // too.
        e.ID = (juce::int32) events.size() + 1;
        e.DurationSeconds = 59;
        e.CueName = text;
        // With "d " in front, each text also stands after other characters and not only at a
        // field's start; the empty text gives "d ".
        e.Description = juce::String ("d ") + text;
        e.Annotation = text;
        e.Prompter = text;
        e.CameraText = text;
        e.MediaFile = text;
        events.push_back (e);
    }

    // Text only: toCsvText quotes every field and doubles its inner quotes, and parse must undo
    // both for each text.
    const auto read = CsvFile::parse (CsvFile::toCsvText (events));
    ASSERT_TRUE (read.has_value());
    expectSameEvents (*read, events);
}

// The text that goes into the conversion and the text that should come out; the same shape serves
// quoting and unquoting.
struct QuoteCase { const char* value; const char* field; };

/** Expects the conversion to turn each case's value into its field. */
template <typename Convert, size_t count>
static void expectFields (Convert convert, const QuoteCase (&cases)[count])
{
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        EXPECT_EQ (convert (c.value), juce::String (c.field));
    }
}

TEST (CsvFile, QuotesFieldsWithDoubledInnerQuotes)
{
    // quoteField always wraps the value in double quotes, even when empty or free of commas, and
    // doubles each inner double quote, so say "hi" becomes "say ""hi""" and a lone quote becomes
    // four; apostrophes are left alone.
    const QuoteCase cases[] = {
        { "", "\"\"" },
        { "plain", "\"plain\"" },
        { "a, b", "\"a, b\"" },
        { "say \"hi\"", "\"say \"\"hi\"\"\"" },
        { "\"", "\"\"\"\"" },
        { "'x'", "\"'x'\"" },
    };

    expectFields (CsvFile::quoteField, cases);
}

TEST (CsvFile, UnquotesFieldsAsTheyAreRead)
{
    // unquoteField drops one outer pair of quote marks, double or single, even mismatched or with
    // only the opening mark, and undoubles "" only inside double quotes. A leading blank means the
    // field is not taken as quoted.
    const QuoteCase cases[] = {
        { "\"\"", "" },
        { "\"plain\"", "plain" },
        { "'5'", "5" },                       // apostrophes are dropped too
        { "'it''s'", "it''s" },               // but never undoubled
        { "\"say \"\"hi\"\"\"", "say \"hi\"" },
        { "\"say \"hi\" now\"", "say \"hi\" now" },   // older exports did not double
        { "plain", "plain" },
        { " \"blank first\"", " \"blank first\"" },
        { "\"open only", "open only" },
        { "\"", "" },
        { "'mixed\"", "mixed" },
    };

    expectFields (CsvFile::unquoteField, cases);
}

TEST (CsvFile, DurationsAreClockText)
{
    // 3599 seconds gives 00:59:59, 360000 gives 100:00:00 with the hours neither wrapped nor cut
    // to two digits, and 10 gives 00:00:10. The default events are numbered 1 to 3, and every
    // line, the last included, ends with CR LF.
    EventList events (3);
    events[0].DurationSeconds = 3599;
    events[1].DurationSeconds = 360000;
    events[2].DurationSeconds = 10;

    EXPECT_EQ (CsvFile::toCsvText (events),
               header + "\r\n"
               "\"1\",\"00:59:59\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
               "\"2\",\"100:00:00\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
               "\"3\",\"00:00:10\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n");
}

struct ImportCase
{
    const char* name;
    juce::String text;
    int events;   // -1: refused
};

TEST (CsvFile, ImportsHeadersLinesAndFieldsByTheRules)
{
    // The header must be the first non-empty line, quoted or not, and may have other columns
    // around it. Empty lines are skipped anywhere. Every row needs exactly eight fields, so a line
    // of blanks (one field) or a trailing comma refuses the file. An unclosed quote refuses it,
    // and one bad row refuses the whole file, not just that row.
    const ImportCase cases[] = {
        { "header only", header + "\r\n", 0 },
        { "header without line end", header, 0 },
        { "two rows", header + "\r\n" + row + "\r\n" + row + "\r\n", 2 },
        { "LF line ends", header + "\n" + row + "\n" + row, 2 },
        { "extra columns and text around the header", "x," + header + ",\"Extra\"\r\n" + row, 1 },
        { "empty lines anywhere are skipped", "\r\n\r\n" + header + "\r\n\r\n\r\n" + row + "\r\n\r\n", 1 },
        { "empty text", "", -1 },
        { "header in other letter case", header.toLowerCase() + "\r\n" + row, -1 },
        { "header not on the first line", "\"x\"\r\n" + header + "\r\n" + row, -1 },
        { "a line of blanks is one field", header + "\r\n" + row + "\r\n   \r\n" + row, -1 },
        { "seven fields", header + "\r\n\"1\",\"5\",\"c\",\"d\",\"a\",\"p\",\"k\"", -1 },
        { "nine fields", header + "\r\n" + row + ",\"x\"", -1 },
        { "trailing comma", header + "\r\n" + row + ",", -1 },
        { "unquoted fields", header + "\r\n1,5,c,d,a,p,k,m", 1 },
        { "a stray quote of an older export stays text", header + "\r\n\"1\",\"5\",\"say \"hi\",\"d\",\"a\",\"p\",\"k\",\"m\"\r\n" + row, 2 },
        { "an unclosed quote", header + "\r\n" + row + "\r\n\"1\",\"5\",\"open,\"d\"\r\n", -1 },
        { "header without quotes", "Event Number,Event Duration,Cue Name,Description,Annotation,Prompter,CameraText,Media file\r\n" + row, 1 },
        { "header partly quoted, more columns", "Event Number,\"Event Duration\",Cue Name,Description,Annotation,Prompter,CameraText,Media file,Extra\n" + row, 1 },
        { "header names in another order", "Event Duration,Event Number,Cue Name,Description,Annotation,Prompter,CameraText,Media file\r\n" + row, -1 },
        { "a bad row after good ones", header + "\r\n" + row + "\r\n" + row + "\r\n\"broken\"\r\n" + row, -1 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto events = CsvFile::parse (c.text);

        // A negative count means parse must return no list at all.
        if (c.events < 0)
        {
            EXPECT_FALSE (events.has_value());
        }
        else
        {
            ASSERT_TRUE (events.has_value());
            EXPECT_EQ ((int) events->size(), c.events);
        }
    }
}

TEST (CsvFile, ImportedRowFillsAFreshEvent)
{
    // The first row's 17 is not kept, '5' loses its apostrophes to give 5 seconds, and the quoted
    // fields keep their comma and CR LF. In the second row 1:02:03 gives 3600 + 120 + 3 = 3723
    // seconds, and the empty fields stay empty.
    const auto events = CsvFile::parse (header + "\r\n"
                                        "\"17\",'5',\"Cue, with comma\",\"multi\r\nline\",\"\",\"p\",\"cam\",\"C:\\media\\a.mp4\"\r\n"
                                        "\"9\",\"1:02:03\",c2,,,,,\r\n");
    ASSERT_TRUE (events.has_value());
    ASSERT_EQ (events->size(), 2u);

    EventList expected (2);
    expected[0].ID = 1;
    expected[0].DurationSeconds = 5;
    expected[0].CueName = "Cue, with comma";
    expected[0].Description = "multi\r\nline";
    expected[0].Prompter = "p";
    expected[0].CameraText = "cam";
    expected[0].MediaFile = "C:\\media\\a.mp4";
    expected[1].ID = 2;
    expected[1].DurationSeconds = 3723;
    expected[1].CueName = "c2";
    expectSameEvents (*events, expected);
}

TEST (CsvFile, ReadsOnlyRegularFilesWithTheHeader)
{
    TempFolder temp;
    // The UTF-8 byte order mark comes before the header, and readFile must get past it.
    const auto withBom = temp["bom.csv"];
    juce::MemoryBlock bytes ("\xef\xbb\xbf", 3);
    bytes.append (header.toRawUTF8(), header.getNumBytesAsUTF8());
    // 37 is the byte length of this literal, both CR LF pairs included.
    bytes.append ("\r\n\"1\",\"00:00:05\",\"c\",\"\",\"\",\"\",\"\",\"\"\r\n", 37);
    ASSERT_TRUE (withBom.replaceWithData (bytes.getData(), bytes.getSize()));
    const auto utf16 = temp["utf16.csv"];
    // Written as UTF-16 with a byte order mark; the bare duration 7 reads as 7 seconds.
    ASSERT_TRUE (utf16.replaceWithText (header + "\r\n\"1\",\"7\",\"c\",\"\",\"\",\"\",\"\",\"\"\r\n", true, true));
    const auto empty = temp["empty.csv"];
    ASSERT_TRUE (empty.create().wasOk());
    const auto fifo = temp["pipe.csv"];
    // A named pipe, which readFile must refuse just like an empty file, a folder and a missing
    // path.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    const auto fromBom = CsvFile::readFile (withBom);
    ASSERT_TRUE (fromBom.has_value());
    ASSERT_EQ (fromBom->size(), 1u);
    EXPECT_EQ (fromBom->front().DurationSeconds, 5);

    const auto fromUtf16 = CsvFile::readFile (utf16);
    ASSERT_TRUE (fromUtf16.has_value());
    ASSERT_EQ (fromUtf16->size(), 1u);
    EXPECT_EQ (fromUtf16->front().DurationSeconds, 7);

    EXPECT_FALSE (CsvFile::readFile (empty).has_value());
    EXPECT_FALSE (CsvFile::readFile (fifo).has_value());
    EXPECT_FALSE (CsvFile::readFile (temp.folder).has_value());
    EXPECT_FALSE (CsvFile::readFile (temp["missing.csv"]).has_value());
}

TEST (CsvFile, ReadsWhatASpreadsheetOrPythonWritesWithMinimalQuoting)
{
    // The export as a spreadsheet or Python's csv module saves it: fields quoted only where
    // needed, inner quotes doubled, line breaks inside quotes, LF or CR LF line ends.
    const juce::String text = "Event Number,Event Duration,Cue Name,Description,Annotation,Prompter,CameraText,Media file\r\n"
                              "1,00:01:15,\"Say \"\"Hi\"\" & <wave>\",\"Line one\r\nLine two\",Cafe,'Tis,\"Cam 2, wide\",/media/intro clip.mp4\r\n"
                              "2,'5',,,,,,\n"
                              "3,01:02:03,\"\"\"Quoted\"\"\",tab\there,\"a,b\",\"odd \"\" quote\",,C:\\Show\\clip.mp4\r\n";

    const auto events = CsvFile::parse (text);
    ASSERT_TRUE (events.has_value());

    EventList expected (3);
    expected[0].ID = 1;
    expected[0].DurationSeconds = 75;
    expected[0].CueName = "Say \"Hi\" & <wave>";
    expected[0].Description = "Line one\r\nLine two";
    expected[0].Annotation = "Cafe";
    expected[0].Prompter = "'Tis";
    expected[0].CameraText = "Cam 2, wide";
    expected[0].MediaFile = "/media/intro clip.mp4";
    expected[1].ID = 2;
    expected[1].DurationSeconds = 5;
    expected[2].ID = 3;
    expected[2].DurationSeconds = 3723;
    expected[2].CueName = "\"Quoted\"";
    expected[2].Description = "tab\there";
    expected[2].Annotation = "a,b";
    expected[2].Prompter = "odd \" quote";
    expected[2].MediaFile = "C:\\Show\\clip.mp4";
    expectSameEvents (*events, expected);
}

TEST (CsvFile, AFailureNamesTheLineWhereItsRecordBegins)
{
    struct LineCase { const char* name; juce::String text; int line; const char* problem; };

    const LineCase cases[] = {
        { "empty", "", 0, "The file is empty." },
        { "no header", "\r\n" + row, 2, "Line 2: the header of the eight columns is missing." },
        { "seven fields after empty lines", header + "\r\n\r\n" + row + "\r\n\r\n1,2,3,4,5,6,7\r\n", 5, "Line 5: 7 fields instead of 8." },
        { "after a text of two lines", header + "\n1,5,\"two\nlines\",d,a,p,k,m\n1,5\n", 4, "Line 4: 2 fields instead of 8." },
        { "unclosed quote", header + "\r\n" + row + "\r\n1,5,\"never closed,d\r\nmore\r\n", 3, "Line 3: a quoted field is never closed." },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto result = CsvFile::read (c.text);
        EXPECT_FALSE (result.events.has_value());
        EXPECT_EQ (result.failedLine, c.line);
        EXPECT_EQ (result.problem, juce::String (c.problem));
    }
}

TEST (CsvFile, ReadsAMegabyteQuotedFieldWhole)
{
    // A long quoted field holding everything a quoted field may hold: commas, doubled quotes,
    // line breaks and letters beyond ASCII.
    juce::String piece (juce::CharPointer_UTF8 ("a,b \"\"q\"\"\r\nc\xc3\xa9 "));
    // The expected piece is the field's piece with its quotes undoubled; é takes two UTF-8 bytes.
    juce::String expectedPiece (juce::CharPointer_UTF8 ("a,b \"q\"\r\nc\xc3\xa9 "));
    juce::MemoryOutputStream field, expected;

    // Appends pieces until the field passes 1 MiB of UTF-8 bytes, keeping the expected text in
    // step.
    while (field.getDataSize() < 1024 * 1024)
    {
        field << piece;
        expected << expectedPiece;
    }

    const auto text = header + "\r\n\"1\",\"00:00:05\",\"" + field.toString() + "\",\"d\",\"a\",\"p\",\"k\",\"/m.wav\"\r\n" + row + "\r\n";
    const auto read = CsvFile::read (text);

    ASSERT_TRUE (read.events.has_value()) << read.problem;
    ASSERT_EQ (read.events->size(), 2u);
    // Compared inside EXPECT_TRUE so that a failure does not print two megabyte strings.
    EXPECT_TRUE (read.events->at (0).CueName == expected.toString());
    // The fields after the long one, and the next row, must still be read as their own.
    EXPECT_EQ (read.events->at (0).Description, "d");
    EXPECT_EQ (read.events->at (1).CueName, "c");
}
