/*
 * Reads the web remote's event list page through one plain HTTP request and waits for it to hold
 * given rows, built the way the page writes them.
 */
#include "tests/support/RemoteListPage.h"

#include "tests/support/net/LoopbackClient.h"
#include "tests/support/TestEnvironment.h"

namespace velmora::test
{

juce::String listPage (int port)
{
    const auto answer = exchange ((unsigned int) port, "GET /?a=list HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    // The body is everything after the first blank line; an answer without one gives empty text.
    const auto body = answer.find ("\r\n\r\n");
    return body == std::string::npos ? juce::String() : juce::String::fromUTF8 (answer.substr (body + 4).c_str());
}

juce::String listRow (int number, const char* duration, const char* cueName)
{
    // listRow (2, "0:30", "Intro") gives "<tr
    // id='ListRow_2'><td>2</td><td>0:30</td><td>Intro</td>".
    return "<tr id='ListRow_" + juce::String (number) + "'><td>" + juce::String (number) + "</td><td>"
           + duration + "</td><td>" + cueName + "</td>";
}

bool listPageShows (int port, int count, const juce::StringArray& rows)
{
    return runUntil ([&]
    {
        const auto page = listPage (port);

        for (auto& row : rows)
            if (! page.contains (row))
                return false;

        // The closing quote keeps ListRow_1 from matching ListRow_12. With count 3, the page must
        // hold ListRow_3 and no ListRow_4.
        return page.contains ("ListRow_" + juce::String (count) + "'")
            && ! page.contains ("ListRow_" + juce::String (count + 1) + "'");
    }, 15000);
}

} // namespace velmora::test
