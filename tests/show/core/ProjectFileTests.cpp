/*
 * Checks the project file format from both ends: writing an event list must give exactly the bytes
 * of a stored fixture, and reading must turn texts back into the same events. Most reading rules
 * are tested on parse with inline text: older attribute names, letter case, refusal of texts
 * without the expected root and entries element, document type declarations, deep nesting and
 * overly wide elements. Only byte order marks, regular-file checks and round trips go through real
 * files in a TempFolder. Small tables check the title line and extension helpers.
 */
#include "tests/support/core/EventTestHelpers.h"

#include "show/core/ProjectFile.h"

#include <sys/stat.h>

using namespace velmora::test;

TEST (ProjectFile, WritesTheProjectTextByteForByte)
{
    TempFolder temp;
    const auto target = temp["show.VLMprj"];

    ASSERT_TRUE (ProjectFile::writeFile (target, quirkyEvents()).wasOk());
    // The comparison is on raw bytes, so the declaration, indentation and CR LF line ends must
    // match the fixture exactly, not just the XML content.
    expectSameBytes (target, "project-quirks.VLMprj");
}

TEST (ProjectFile, TextIsTheFileContent)
{
    // Both sides pass through the same byte conversions, so the string from toXmlText must encode
    // in UTF-8 to exactly the fixture's bytes.
    EXPECT_EQ (visible (utf8Bytes (ProjectFile::toXmlText (quirkyEvents()))),
               visible (bytesOf (fixture ("project-quirks.VLMprj"))));
}

TEST (ProjectFile, EmptyListWritesAnEmptyEntriesElement)
{
    // An empty list still yields the declaration, a blank line and a self-closing TimelineEntries
    // inside the root, with CR LF line ends and a two-space indent.
    EXPECT_EQ (ProjectFile::toXmlText ({}),
               juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                             "<VelmoraProject>\r\n  <TimelineEntries/>\r\n</VelmoraProject>\r\n"));
}

TEST (ProjectFile, ReadsTheFixtureBackIdentically)
{
    // readFile gives a std::optional event list; no value means the file was not read as a
    // project.
    const auto events = ProjectFile::readFile (fixture ("project-quirks.VLMprj"));
    ASSERT_TRUE (events.has_value());
    expectSameEvents (*events, quirkyEvents());
}

TEST (ProjectFile, SavedProjectOpensAsTheSameList)
{
    TempFolder temp;
    const auto target = temp["round trip.VLMprj"];
    auto events = quirkyEvents();
    // The description mixes CR LF with a lone CR, and the duration is the largest 32-bit int. The
    // round trip must keep line-end characters inside attribute text and must not clamp or
    // overflow the maximum duration.
    events[1].Description = "CR LF\r\nkept, and a lone CR\rtoo";
    events[1].DurationSeconds = 2147483647;

    ASSERT_TRUE (ProjectFile::writeFile (target, events).wasOk());
    const auto read = ProjectFile::readFile (target);
    ASSERT_TRUE (read.has_value());
    expectSameEvents (*read, events);
}

// One row of the table below: the input text and the fields expected of its single event.
struct ReadCase
{
    const char* name;
    const char* text;
    int id, duration;
    const char* cueName;
    const char* description;
    const char* mediaFile;
};

TEST (ProjectFile, ReadsOlderNamesAndLetterCases)
{
    // The rows show the rules: Notes beats Description, VideoFile beats MediaFile and CueText
    // beats CueName, even when CueText is empty. Root and entries names match in any letter case,
    // but attribute names only in exact case, so lower-case ones leave defaults. Any element name
    // under the entries counts as an event.
    const ReadCase cases[] = {
        { "older names override the current ones",
          "<VelmoraProject><TimelineEntries><Event ID=\"4\" DurationSeconds=\"9\" CueName=\"A\" CueText=\"\""
          " Description=\"new\" Notes=\"old notes\" MediaFile=\"/a.mp4\" VideoFile=\"/b.mp4\"/></TimelineEntries></VelmoraProject>",
          4, 9, "", "old notes", "/b.mp4" },
        { "only older names",
          "<VelmoraProject><TimelineEntries><Event CueText=\"Cue\" Notes=\"N\" VideoFile=\"C:\\v.avi\"/></TimelineEntries></VelmoraProject>",
          0, 0, "Cue", "N", "C:\\v.avi" },
        { "root and entries in any letter case, no declaration",
          "<velmoraproject><TIMELINEENTRIES><Event ID=\"2\" CueName=\"x\"/></TIMELINEENTRIES></velmoraproject>",
          2, 0, "x", "", "" },
        { "attribute names match with letter case",
          "<VelmoraProject><TimelineEntries><Event id=\"5\" cuename=\"lost\" durationseconds=\"3\" notes=\"n\"/></TimelineEntries></VelmoraProject>",
          0, 0, "", "", "" },
        { "no attributes",
          "<VelmoraProject><TimelineEntries><Event/></TimelineEntries></VelmoraProject>",
          0, 0, "", "", "" },
        { "any element name counts as an event",
          "<VelmoraProject><TimelineEntries><Cue ID=\"8\" CueName=\"c\"/></TimelineEntries></VelmoraProject>",
          8, 0, "c", "", "" },
        { "integers as getIntValue reads them",
          "<VelmoraProject><TimelineEntries><Event ID=\"  -12abc\" DurationSeconds=\"x7\"/></TimelineEntries></VelmoraProject>",
          -12, 0, "", "", "" },
        { "entities and character references decoded",
          "<?xml version=\"1.0\"?><VelmoraProject><TimelineEntries><Event CueName=\"&amp;&lt;&gt;&quot;&apos;&#233;&#x41;\""
          " Description=\"a&#13;&#10;b\"/></TimelineEntries></VelmoraProject>",
          0, 0, "&<>\"'\xc3\xa9" "A", "a\r\nb", "" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto events = ProjectFile::parse (c.text);
        ASSERT_TRUE (events.has_value());
        ASSERT_EQ (events->size(), 1u);

        const auto& e = events->front();
        EXPECT_EQ (e.ID, c.id);
        // Number never comes from the file; every row expects 0.
        EXPECT_EQ (e.Number, 0);
        EXPECT_EQ (e.DurationSeconds, c.duration);
        // The expected CueName goes through fromUTF8 because the entity row expects a two-byte
        // UTF-8 character.
        EXPECT_EQ (e.CueName, juce::String::fromUTF8 (c.cueName));
        EXPECT_EQ (e.Description, juce::String (c.description));
        EXPECT_EQ (e.MediaFile, juce::String (c.mediaFile));
    }
}

TEST (ProjectFile, ReadsEventsInDocumentOrderFromTheFirstEntries)
{
    // Only children of the first TimelineEntries count. Event 99 inside Other and Event 42 in the
    // second entries element are skipped, text between elements is ignored, and document order 3,
    // 1, 2 is kept.
    const auto events = ProjectFile::parse (
        "<VelmoraProject><Other><Event ID=\"99\"/></Other>"
        "<TimelineEntries>text between <Event ID=\"3\"/> more <Event ID=\"1\"/><Event ID=\"2\"/></TimelineEntries>"
        "<TimelineEntries><Event ID=\"42\"/></TimelineEntries></VelmoraProject>");

    ASSERT_TRUE (events.has_value());
    ASSERT_EQ (events->size(), 3u);
    EXPECT_EQ ((*events)[0].ID, 3);
    EXPECT_EQ ((*events)[1].ID, 1);
    EXPECT_EQ ((*events)[2].ID, 2);
}

TEST (ProjectFile, AProjectWithoutEventsIsAnEmptyList)
{
    // A self-closing entries element, bare or with a declaration and CR LF whitespace, must give a
    // present but empty list, which is distinct from a refusal.
    for (auto* text : { "<VelmoraProject><TimelineEntries/></VelmoraProject>",
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VelmoraProject>\r\n  <TimelineEntries/>\r\n</VelmoraProject>\r\n" })
    {
        SCOPED_TRACE (text);
        const auto events = ProjectFile::parse (text);
        ASSERT_TRUE (events.has_value());
        EXPECT_TRUE (events->empty());
    }
}

TEST (ProjectFile, RefusesTextsThatAreNoProject)
{
    // Each text gives no value rather than an empty list: empty text, non-XML, an unclosed Event
    // with no root end, a wrong root, a root without entries and entries under another name.
    const char* cases[] = {
        "",
        "not xml at all",
        "<VelmoraProject><TimelineEntries><Event ID=\"1\"></TimelineEntries>",   // malformed
        "<OtherRoot><TimelineEntries><Event ID=\"1\"/></TimelineEntries></OtherRoot>",
        "<VelmoraProject/>",                                                      // no entries
        "<VelmoraProject><Entries><Event ID=\"1\"/></Entries></VelmoraProject>",
    };

    for (auto* text : cases)
    {
        SCOPED_TRACE (text);
        EXPECT_FALSE (ProjectFile::parse (text).has_value());
    }
}

TEST (ProjectFile, RefusesDocumentTypesWithoutFetchingOrExpanding)
{
    TempFolder temp;
    // The external file only defines an entity; the test expects refusal whatever it holds.
    const auto external = temp["external.dtd"];
    ASSERT_TRUE (external.replaceWithText ("<!ENTITY secret \"from outside\">"));

    // An external SYSTEM identifier, an internal subset after a comment, and a lower-case doctype
    // with a harmless entity are all refused. Refusal therefore rests on the declaration itself,
    // not on what its entities do.
    const juce::String cases[] = {
        // An external DTD would be read through the document's input source.
        "<?xml version=\"1.0\"?><!DOCTYPE VelmoraProject SYSTEM \"" + external.getFullPathName() + "\">"
        "<VelmoraProject><TimelineEntries><Event CueName=\"&secret;\"/></TimelineEntries></VelmoraProject>",
        // A self-referencing entity: the parser recurses until the stack overflows.
        "<?xml version=\"1.0\"?>\r\n<!-- made elsewhere -->\r\n<!DOCTYPE VelmoraProject [<!ENTITY a \"x&a;\">]>"
        "<VelmoraProject><TimelineEntries><Event CueName=\"&a;\"/></TimelineEntries></VelmoraProject>",
        "<!doctype VelmoraProject [<!ENTITY a \"x\">]><VelmoraProject><TimelineEntries/></VelmoraProject>",
    };

    for (auto& text : cases)
    {
        SCOPED_TRACE (text);
        EXPECT_FALSE (ProjectFile::parse (text).has_value());
    }

    // A comment or processing instruction before the root is still fine.
    EXPECT_TRUE (ProjectFile::parse ("<?xml version=\"1.0\"?><!-- DOCTYPE inside a comment --><VelmoraProject>"
                                     "<TimelineEntries/></VelmoraProject>").has_value());
}

TEST (ProjectFile, RefusesElementsNestedDeepEnoughToOverflowTheParser)
{
    // Builds one Event holding depth nested a elements. The attribute value '/>' puts a
    // self-closing mark inside quotes, so nesting is only seen correctly by a reader that honours
    // quoting.
    const auto nested = [] (int depth, const juce::String& inner)
    {
        juce::MemoryOutputStream text;
        text << "<VelmoraProject><TimelineEntries><Event CueName=\"deep\">";

        for (int i = 0; i < depth; ++i)
            text << "<a x='/>'>";

        text << inner;

        for (int i = 0; i < depth; ++i)
            text << "</a>";

        text << "</Event></TimelineEntries></VelmoraProject>";
        return text.toString();
    };

    // Half a megabyte of nesting crashed the program while it opened the file.
    EXPECT_FALSE (ProjectFile::parse (nested (100000, {})).has_value());

    // Unknown children a few levels deep, empty elements, comments, CDATA and declarations with
    // angle brackets in them do not count as nesting.
    juce::String flat;

    // 500 repeats of an empty element, a comment, CDATA and a processing instruction, each holding
    // bracketed text that looks like opening tags.
    for (int i = 0; i < 500; ++i)
        flat << "<b/><!-- <c><c><c> --><![CDATA[<d><d>]]><?pi <e><e>?>";

    // 90 real levels plus the wrappers must still parse, while 100000 is refused, so the depth
    // limit lies between them.
    const auto read = ProjectFile::parse (nested (90, flat));
    ASSERT_TRUE (read.has_value());
    ASSERT_EQ (read->size(), 1u);
    EXPECT_EQ (read->front().CueName, "deep");
}

TEST (ProjectFile, ReadsFilesWithByteOrderMarks)
{
    TempFolder temp;
    const auto utf16 = temp["utf16.VLMprj"];
    // With both flags true, replaceWithText writes UTF-16 with a byte order mark, so readFile must
    // detect it and decode the accented name.
    ASSERT_TRUE (utf16.replaceWithText (juce::String::fromUTF8 ("<VelmoraProject><TimelineEntries><Event CueName=\"\xc3\xa9t\xc3\xa9\"/>"
                                                                "</TimelineEntries></VelmoraProject>"),
                                        true, true));
    const auto utf8 = temp["utf8.VLMprj"];
    // These three bytes are the UTF-8 byte order mark, placed ahead of the normal project text.
    juce::MemoryBlock bytes ("\xef\xbb\xbf", 3);
    const auto text = ProjectFile::toXmlText (quirkyEvents());
    bytes.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    ASSERT_TRUE (utf8.replaceWithData (bytes.getData(), bytes.getSize()));

    const auto fromUtf16 = ProjectFile::readFile (utf16);
    ASSERT_TRUE (fromUtf16.has_value());
    ASSERT_EQ (fromUtf16->size(), 1u);
    EXPECT_EQ (fromUtf16->front().CueName, juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9"));

    const auto fromUtf8 = ProjectFile::readFile (utf8);
    ASSERT_TRUE (fromUtf8.has_value());
    expectSameEvents (*fromUtf8, quirkyEvents());
}

TEST (ProjectFile, ReadsOnlyRegularFiles)
{
    TempFolder temp;
    const auto fifo = temp["pipe.VLMprj"];
    // mkfifo creates a named pipe readable and writable by its owner; 0 means it was created.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto folder = temp["folder.VLMprj"];
    ASSERT_TRUE (folder.createDirectory().wasOk());

    // A FIFO would block the reader forever; it must be refused without opening it.
    EXPECT_FALSE (ProjectFile::readFile (fifo).has_value());
    EXPECT_FALSE (ProjectFile::readFile (folder).has_value());
    // A folder and a path that does not exist are refused the same way as the pipe.
    EXPECT_FALSE (ProjectFile::readFile (temp["missing.VLMprj"]).has_value());
}

// A path, its modified flag and the expected title.
struct TitleCase { const char* path; bool modified; const char* title; };

TEST (ProjectFile, TitleLineShowsPathAndUnsavedMark)
{
    // An empty path shows New Project, a modified project gets a trailing asterisk, a path equal
    // to "New Project" behaves the same, and any other path is shown in full.
    const TitleCase cases[] = {
        { "", false, "New Project" },
        { "", true, "New Project*" },
        { "New Project", true, "New Project*" },
        { "/home/op/show.VLMprj", false, "/home/op/show.VLMprj" },
        { "/home/op/show.VLMprj", true, "/home/op/show.VLMprj*" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        EXPECT_EQ (ProjectFile::titleLine (c.path, c.modified), juce::String (c.title));
    }
}

TEST (ProjectFile, RecognisesTheExtensionInAnyLetterCase)
{
    // Only the final extension counts and its letter case is ignored; a later .bak, another
    // extension or an empty path fails.
    EXPECT_TRUE (ProjectFile::hasProjectExtension ("/a/show.VLMprj"));
    EXPECT_TRUE (ProjectFile::hasProjectExtension ("C:\\a\\SHOW.vlmprj"));
    EXPECT_FALSE (ProjectFile::hasProjectExtension ("/a/show.VLMprj.bak"));
    EXPECT_FALSE (ProjectFile::hasProjectExtension ("/a/show.csv"));
    EXPECT_FALSE (ProjectFile::hasProjectExtension (""));
}

TEST (ProjectFile, NegativeDurationsReadAsZero)
{
    // Each negative duration reads as 0, including the lowest 32-bit int; positive values are
    // kept.
    const auto events = ProjectFile::parse ("<VelmoraProject><TimelineEntries>"
                                            "<Event ID=\"1\" DurationSeconds=\"-5\"/>"
                                            "<Event ID=\"2\" DurationSeconds=\"-2147483648\"/>"
                                            "<Event ID=\"3\" DurationSeconds=\"7\"/>"
                                            "</TimelineEntries></VelmoraProject>");
    ASSERT_TRUE (events.has_value());
    ASSERT_EQ (events->size(), 3u);
    EXPECT_EQ ((*events)[0].DurationSeconds, 0);
    EXPECT_EQ ((*events)[1].DurationSeconds, 0);
    EXPECT_EQ ((*events)[2].DurationSeconds, 7);
}

TEST (ProjectFile, ReadsWideElementsInOnePassAndRefusesAbsurdlyWideOnes)
{
    // An event whose known attributes sit among unknown ones, at the end of a wide list, with
    // a second CueName after the first (the first counts) and an older name last of all.
    const auto project = [] (int unknownAttributes)
    {
        juce::MemoryOutputStream text;
        text << "<VelmoraProject><TimelineEntries><Event ";

        for (int i = 0; i < unknownAttributes; ++i)
            text << "x" << i << "=\"" << i << "\" ";

        text << "cuename=\"wrong case\" CueName=\"first\" ID=\"7\" CueName=\"second\" DurationSeconds=\"90\" "
                "Description=\"d\" Notes=\"from notes\"/><Event ID=\"8\" MediaFile=\"/m.wav\"/></TimelineEntries></VelmoraProject>";
        return text.toString();
    };

    // Seven known attributes besides the unknown ones: 249 + 7 is the most an element may carry.
    const auto read = ProjectFile::parse (project (249));
    ASSERT_TRUE (read.has_value());
    ASSERT_EQ (read->size(), 2u);
    EXPECT_EQ (read->at (0).ID, 7);
    EXPECT_EQ (read->at (0).CueName, "first");
    EXPECT_EQ (read->at (0).DurationSeconds, 90);
    EXPECT_EQ (read->at (0).Description, "from notes");
    EXPECT_EQ (read->at (1).ID, 8);
    EXPECT_EQ (read->at (1).MediaFile, "/m.wav");
    EXPECT_TRUE (read->at (1).CueName.isEmpty());

    // One more, and the 200,000 that froze start-up for minutes, are refused unparsed.
    EXPECT_FALSE (ProjectFile::parse (project (250)).has_value());
    EXPECT_FALSE (ProjectFile::parse (project (200000)).has_value());
}
