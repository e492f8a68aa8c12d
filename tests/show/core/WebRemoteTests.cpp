#include <gtest/gtest.h>

#include "show/core/WebRemote.h"
#include "tests/support/core/EventTestHelpers.h"

namespace
{
    using velmora::test::twoEvents;

    const char* twoEventsTable =
        "<table id='TableList' cellspacing='0' cellpadding='4' border='1' bordercolor='#808080' width='95%'>"
        "<tr style='font-weight: bold'><td>EVENT</td><td>DURATION</td><td>CUE NAME</td><td>DESCRIPTION</td></tr>"
        "<tr id='ListRow_1'><td>1</td><td>00:00:10</td><td>Intro</td><td>Opening</td></tr>"
        "<tr id='ListRow_2'><td>2</td><td>01:02:05</td><td>Talk</td><td></td></tr>"
        "</table>";
}

TEST (WebRemote, ListQueryGivesTheExactTable)
{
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
