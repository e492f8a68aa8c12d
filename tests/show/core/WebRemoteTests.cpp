/*
 * Tests how WebRemote answers queries. A list query gives an HTML table of the events with the cue
 * texts escaped. Any other query, or an empty timeline, gives a fixed message, and a stop callback
 * can end a long build. The file also checks how the port setting is read, where the web root
 * lies, and the build time text.
 */
#include <gtest/gtest.h>

#include "show/core/WebRemote.h"
#include "tests/support/core/EventTestHelpers.h"

namespace
{
    using velmora::test::twoEvents;

    // The exact table for twoEvents(): a header row, then one row per event with its number, its
    // duration as hours:minutes:seconds, its cue name and its description. An empty description
    // gives an empty cell.
    const char* twoEventsTable =
        "<table id='TableList' cellspacing='0' cellpadding='4' border='1' bordercolor='#808080' width='95%'>"
        "<tr style='font-weight: bold'><td>EVENT</td><td>DURATION</td><td>CUE NAME</td><td>DESCRIPTION</td></tr>"
        "<tr id='ListRow_1'><td>1</td><td>00:00:10</td><td>Intro</td><td>Opening</td></tr>"
        "<tr id='ListRow_2'><td>2</td><td>01:02:05</td><td>Talk</td><td></td></tr>"
        "</table>";
}

TEST (WebRemote, ListQueryGivesTheExactTable)
{
    // The a=list pair is found anywhere in the query and matched in any case, but only as the
    // whole value, so a=lis gives the empty message.
    EXPECT_EQ (WebRemote::answerQuery ("a=list", twoEvents()), twoEventsTable);
    EXPECT_EQ (WebRemote::answerQuery ("x=1&a=list", twoEvents()), twoEventsTable);
    EXPECT_EQ (WebRemote::answerQuery ("A=LIST", twoEvents()), twoEventsTable);
    EXPECT_EQ (WebRemote::answerQuery ("a=lis", twoEvents()), "Timeline is empty.");
    EXPECT_EQ (WebRemote::answerQuery ("a=list", {}), "Timeline is empty.");
}

TEST (WebRemote, CueTextsCannotBecomeMarkup)
{
    auto events = twoEvents();
    events[0].CueName = "A<B & C";
    events[0].Description = "<script>alert(1)</script>";
    const auto table = WebRemote::buildEventListTable (events);
    EXPECT_TRUE (table.contains ("<td>A&lt;B &amp; C</td>"));
    EXPECT_TRUE (table.contains ("<td>&lt;script&gt;alert(1)&lt;/script&gt;</td>"));
}

struct PortCase { const char* text; int port; };

TEST (WebRemote, PortSettingReadsAsAWholeNumberAndOutsideTheRangeUsesTheDefault)
{
    // Leading blanks, a plus sign and trailing text around the number are accepted. Anything that
    // yields no number, or a number outside 1 to 65535 (including one too large for an int), falls
    // back to 8080.
    const PortCase cases[] = { { "8080", 8080 }, { "1", 1 }, { "65535", 65535 }, { "9001", 9001 },
                               { "+18085", 18085 }, { "  9001", 9001 }, { "9001 ", 9001 }, { "9001x", 9001 },
                               { "0", 8080 }, { "65536", 8080 }, { "-5", 8080 }, { "abc", 8080 },
                               { "", 8080 }, { "+", 8080 }, { "99999999999999", 8080 } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (WebRemote::portFromSetting (c.text), c.port);
    }
}

TEST (WebRemote, WebRootIsAFolderOfItsOwn)
{
    EXPECT_EQ (WebRemote::getWebRoot ("/home/op/.config/Orvanto/Velmora/").getFullPathName(),
               "/home/op/.config/Orvanto/Velmora/www");
}

struct BuildTimeCase { const char* date; const char* time; const char* text; };

TEST (WebRemote, BuildTimeCarriesTheCompilersSeconds)
{
    // The weekday is worked out from the date, and a day below ten is padded with a blank. An
    // unknown month or a time without seconds gives empty text.
    const BuildTimeCase cases[] = { { "Dec 16 2022", "19:21:56", "Fri Dec 16 19:21:56 2022" },
                                    { "Mar  5 2027", "07:03:09", "Fri Mar  5 07:03:09 2027" },
                                    { "Feb 29 2024", "23:59:59", "Thu Feb 29 23:59:59 2024" },
                                    { "Foo 16 2022", "19:21:56", "" },
                                    { "Dec 16 2022", "19:21", "" } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.date);
        EXPECT_EQ (WebRemote::buildTimeTextFrom (c.date, c.time), c.text);
    }

    // The program's own text, in the same form.
    const auto text = WebRemote::buildTimeText();
    EXPECT_EQ (text.length(), 24) << text;
}

TEST (WebRemote, LongListGivesEveryRowInOrder)
{
    EventList events (100000);

    for (size_t i = 0; i < events.size(); ++i)
    {
        events[i].Number = (juce::int32) i + 1;
        events[i].DurationSeconds = (juce::int32) i;
        events[i].CueName = "Cue & " + juce::String ((int) i);
    }

    const auto table = WebRemote::answerQuery ("a=list", events).toStdString();
    int rowCount = 0;

    for (auto from = table.find ("<tr id='ListRow_"); from != std::string::npos; from = table.find ("<tr id='ListRow_", from + 1))
        ++rowCount;

    EXPECT_EQ (rowCount, 100000);
    EXPECT_NE (table.find ("</tr><tr id='ListRow_1'><td>1</td><td>00:00:00</td><td>Cue &amp; 0</td><td></td></tr>"
                           "<tr id='ListRow_2'>"), std::string::npos);
    // The last event lasts 99999 seconds, which is 27 h 46 min 39 s, so the hours do not wrap at
    // 24.
    const std::string last = "<tr id='ListRow_100000'><td>100000</td><td>27:46:39</td><td>Cue &amp; 99999</td><td></td></tr></table>";
    ASSERT_GT (table.size(), last.size());
    EXPECT_EQ (table.substr (table.size() - last.size()), last);
}

TEST (WebRemote, AStopDuringTheBuildEndsIt)
{
    EventList events (100000, velmora::test::twoEvents().front());
    int checks = 0;

    // Asked now and then, not per row, and obeyed at once.
    EXPECT_EQ (WebRemote::answerQuery ("a=list", events, [&checks] { return ++checks == 3; }), juce::String());
    // Once the callback says true, the build returns empty text and asks no more.
    EXPECT_EQ (checks, 3);

    checks = 0;
    EXPECT_TRUE (WebRemote::answerQuery ("a=list", events, [&checks] { ++checks; return false; }).endsWith ("</table>"));
    EXPECT_GT (checks, 10);
    // 100000 rows take more than 10 checks but fewer than 10000, so the callback is asked only
    // once every several rows.
    EXPECT_LT (checks, 100000 / 10);
}
