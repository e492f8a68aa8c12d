#include "show/core/WebRemote.h"

#include "resources/EmbeddedResources.h"
#include "show/core/SettingsStore.h"
#include "show/core/TimeText.h"

#include <optional>
#include <string>

namespace WebRemote
{

juce::File getWebRoot (const juce::String& settingsFolder)
{
    return juce::File (settingsFolder).getChildFile ("www");
}

int portFromSetting (const juce::String& settingText)
{
    // Read as a whole number is read everywhere ("+18085" is 18085); no usable port gives 8080.
    const auto port = readLeadingInteger (settingText);
    return port >= 1 && port <= 65535 ? (int) port : 8080;
}

namespace
{
    /** Appends the text as UTF-8 with "&", "<" and ">" written as entities. */
    void appendEscaped (std::string& out, const juce::String& text)
    {
        for (const char* p = text.toRawUTF8(); *p != 0; ++p)
        {
            switch (*p)
            {
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                default:  out += *p; break;
            }
        }
    }

    // How many rows are built between two looks at the stop check.
    constexpr size_t rowsBetweenStopChecks = 256;
}

juce::String buildEventListTable (const EventList& events, const StopCheck& shouldStop)
{
    // Built in a standard string, whose storage grows by doubling, so the page costs time in
    // proportion to its size; a framework string is reallocated to the exact new length at
    // each append, which made the page cost its size squared.
    std::string out;
    out.reserve (events.size() * 96 + 256);

    out += "<table id='TableList' cellspacing='0' cellpadding='4' border='1' bordercolor='#808080' width='95%'>"
           "<tr style='font-weight: bold'><td>EVENT</td><td>DURATION</td><td>CUE NAME</td><td>DESCRIPTION</td></tr>";

    for (size_t i = 0; i < events.size(); ++i)
    {
        if (shouldStop != nullptr && i % rowsBetweenStopChecks == 0 && shouldStop())
            return {};

        const auto& e = events[i];
        const auto number = std::to_string (e.Number);

        out += "<tr id='ListRow_" + number + "'><td>" + number + "</td><td>";
        out += formatTime ((float) e.DurationSeconds).toRawUTF8();
        out += "</td><td>";
        appendEscaped (out, e.CueName);
        out += "</td><td>";
        appendEscaped (out, e.Description);
        out += "</td></tr>";
    }

    out += "</table>";
    return juce::String::fromUTF8 (out.data(), (int) out.size());
}

bool asksForList (const juce::String& query)
{
    return query.containsIgnoreCase ("a=list");
}

juce::String answerQuery (const juce::String& query, const EventList& events, const StopCheck& shouldStop)
{
    if (asksForList (query) && ! events.empty())
        return buildEventListTable (events, shouldStop);

    return "Timeline is empty.";
}

bool writePageFile (const juce::File& webRoot)
{
    int size = 0;
    const auto* data = EmbeddedResources::getNamedResource ("WebPage_htm", size);

    if (data == nullptr || ! webRoot.createDirectory())
        return false;

    // The page is ASCII; each byte is one character.
    juce::String text;
    text.preallocateBytes ((size_t) size);

    for (int i = 0; i < size; ++i)
        text += juce::String::charToString ((juce::juce_wchar) (unsigned char) data[i]);

    return webRoot.getChildFile ("index.htm").replaceWithText (text, false, false, "\r\n");
}

juce::String linkAddress()
{
    for (auto& address : juce::IPAddress::getAllAddresses (false))
        if (address != juce::IPAddress::local (false) && ! address.isIPv6)
            return address.toString();

    return "127.0.0.1";
}

namespace
{
    std::optional<juce::Time> timeFrom (const char* compilerDate, const char* compilerTime)
    {
        // "Dec 16 2022" (day padded with a blank) and "19:21:56".
        const auto date = juce::StringArray::fromTokens (compilerDate, " ", {});
        auto parts = date;
        parts.removeEmptyStrings();
        const auto time = juce::StringArray::fromTokens (compilerTime, ":", {});

        if (parts.size() != 3 || time.size() != 3)
            return std::nullopt;

        static const char* const months[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
        int month = -1;

        for (int i = 0; i < 12; ++i)
            if (parts[0] == months[i])
                month = i;

        if (month < 0)
            return std::nullopt;

        return juce::Time (parts[2].getIntValue(), month, parts[1].getIntValue(),
                           time[0].getIntValue(), time[1].getIntValue(), time[2].getIntValue(), 0, true);
    }
}

juce::String buildTimeText()
{
    // The program's own stamp: the framework's compile date has no seconds, and is the moment
    // the framework library was compiled.
    return buildTimeTextFrom (__DATE__, __TIME__);
}

juce::Time buildTime()
{
    return timeFrom (__DATE__, __TIME__).value_or (juce::Time());
}

juce::String buildTimeTextFrom (const char* compilerDate, const char* compilerTime)
{
    const auto stamp = timeFrom (compilerDate, compilerTime);
    return stamp.has_value() ? stamp->formatted ("%a %b %e %H:%M:%S %Y") : juce::String();
}

} // namespace WebRemote
