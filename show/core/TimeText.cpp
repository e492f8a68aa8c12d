/*
 * Formats seconds as clock text and reads typed durations back; every parse path ends in
 * toDuration, which clamps the result to the range from 0 to maxParsedDurationSeconds.
 */
#include "show/core/TimeText.h"

#include <limits>
#include <regex>

juce::String formatTime (float s, bool withHundredths)
{
    auto m = (int) (s / 60.0f);

    // Minutes wrap within the hour only past 59, and the hours carry the rest: 3725 seconds gives
    // m = 62 → 2, h = 1 and sec = 3725 - 3720 = 5.
    if (m > 59)
        m = m % 60;

    const auto h = (int) (s / 3600.0f);
    const auto sec = (int) (s - (float) ((h * 60 + m) * 60));

    if (! withHundredths)
        return juce::String::formatted ("%02d:%02d:%02d", h, m, sec);

    auto cc = (int) ((s - (float) (int) s) * 101.0f);

    if (cc > 99)
        cc = 0;

    return juce::String::formatted ("%02d:%02d:%02d.%02d", h, m, sec, cc);
}

juce::int64 readLeadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (p.isWhitespace())
        ++p;

    bool negative = false;

    if (*p == '-' || *p == '+')
    {
        negative = (*p == '-');
        ++p;
    }

    // The cap keeps value * 10 far below the int64 limit, so the loop never overflows.
    constexpr auto limit = (juce::int64) std::numeric_limits<juce::int32>::max() * 1000;
    juce::int64 value = 0;

    while (p.isDigit())
    {
        value = std::min (limit, value * 10 + (*p - '0'));
        ++p;
    }

    return negative ? -value : value;
}

static juce::int32 toDuration (juce::int64 seconds)
{
    return (juce::int32) juce::jlimit<juce::int64> (0, maxParsedDurationSeconds, seconds);
}

juce::int32 parseTimeToSeconds (const juce::String& text)
{
    if (! text.containsAnyOf (":."))
        return toDuration (std::max<juce::int64> (1, readLeadingInteger (text)));

    static const std::regex pattern ("([0-9]{1,2}[.:])?([0-9]{1,2}[.:])?([0-9]{1,2})", std::regex::ECMAScript);

    const auto utf8 = text.toStdString();
    std::smatch match;

    if (std::regex_search (utf8, match, pattern))
    {
        int matched = 0;

        // Group 0, the whole match, is counted too: 4 means all three groups matched (h:m:s), and
        // 3 with group 1 means m:s. Each group keeps its separator, where readLeadingInteger
        // stops: "1:02:03" gives 3723 and "5:30" gives 330.
        for (size_t i = 0; i < match.size(); ++i)
            if (match[i].matched && match[i].length() > 0)
                ++matched;

        auto group = [&match] (size_t i) { return readLeadingInteger (juce::String (match[i].str())); };

        if (matched == 4)
            return toDuration ((group (1) * 60 + group (2)) * 60 + group (3));

        if (matched == 3 && match[1].matched && match[1].length() > 0)
            return toDuration (group (1) * 60 + group (3));
    }

    return toDuration (readLeadingInteger (text));
}
