/*
 * Chooses the services' base address once, from an environment override or the build default, and
 * derives the cloud script's address from it; escapes request parameters byte by byte in UTF-8;
 * and reads day, month and year numbers from the service's date text into local-midnight
 * milliseconds. Both addresses are function-local statics, so the environment is read on the first
 * call and later changes to it are not seen. The date parse runs in two steps: scanNumbers pulls
 * exactly three integers by a small format, then parseDateTimeToMillis checks their ranges and
 * lets mktime reject days that do not exist.
 */
#include "net/cloud/CloudTransport.h"

#include <ctime>

#ifndef VELMORA_SERVER_BASE_URL_DEFAULT
 #define VELMORA_SERVER_BASE_URL_DEFAULT "https://cloud.orvanto.invalid/"
#endif

juce::String chooseServerBaseUrl (const juce::String& buildDefault, const juce::String& overrideText)
{
    // White space alone counts as no override, so "   " gives the build default; a given override
    // is used without its surrounding blanks.
    auto base = overrideText.trim().isNotEmpty() ? overrideText.trim() : buildDefault;

    // Guarantees the trailing "/" that CLOUD_ENDPOINT_URL relies on when it appends a relative
    // path; an address already ending in "/" is left as is, so no "//" appears.
    if (! base.endsWithChar ('/'))
        base << "/";

    return base;
}

namespace
{
    juce::String readServerBaseUrl()
    {
        // An unset variable gives nullptr, which becomes an empty override and so the build
        // default.
        const char* fromEnvironment = std::getenv ("VELMORA_SERVER_BASE_URL");
        return chooseServerBaseUrl (VELMORA_SERVER_BASE_URL_DEFAULT,
                                    fromEnvironment != nullptr ? juce::String::fromUTF8 (fromEnvironment) : juce::String());
    }
}

const juce::String& SERVER_BASE_URL()
{
    // The language initialises this once, on the first call, even with several threads; the
    // environment is not read again afterwards.
    static const juce::String base = readServerBaseUrl();
    return base;
}

const juce::String& CLOUD_ENDPOINT_URL()
{
    static const juce::String endpoint = SERVER_BASE_URL() + "Products/Velmora/cloud/cloud.asp";
    return endpoint;
}
const juce::String ERROR_MARKER = "***ERROR***";

juce::String escapeParameter (const juce::String& text)
{
    static const char* const hex = "0123456789ABCDEF";
    juce::String escaped;
    const auto utf8 = text.toUTF8();

    // Walks the UTF-8 bytes up to the terminating zero, so a character outside ASCII is escaped
    // byte by byte: "a b/é" becomes "a%20b%2F%C3%A9".
    for (auto* p = utf8.getAddress(); *p != 0; ++p)
    {
        const auto c = (unsigned char) *p;

        // The c < 128 test keeps only ASCII letters and digits; every byte of a multi-byte
        // character goes to the escape branch.
        if (juce::CharacterFunctions::isLetterOrDigit ((char) c) && c < 128)
            escaped << (char) c;
        else if (c == '_' || c == '-' || c == '.' || c == '~' || c == '(' || c == ')')
            escaped << (char) c;
        else
            escaped << '%' << hex[c >> 4] << hex[c & 15];
    }

    return escaped;
}

namespace
{
    /** Reads "%d" conversions and literal characters; a blank in the format matches any run of
        white space. Numbers longer than nine digits are refused rather than overflowing.
    */
    bool scanNumbers (const juce::String& text, const juce::String& format, int (&numbers)[3])
    {
        auto t = text.getCharPointer();
        auto f = format.getCharPointer();
        int count = 0;

        // The format drives the loop; text left after the format ends is never checked, so
        // "1/2/3xyz" read by "%d/%d/%d" still yields three numbers.
        while (! f.isEmpty())
        {
            if (*f == '%' && f[1] == 'd')
            {
                // A fourth conversion is refused because numbers holds only three.
                if (count == 3)
                    return false;

                f += 2;
                t = t.findEndOfWhitespace();
                bool negative = false;

                if (*t == '-' || *t == '+')
                {
                    negative = (*t == '-');
                    ++t;
                }

                if (! t.isDigit())
                    return false;

                int value = 0;
                int digits = 0;

                while (t.isDigit())
                {
                    // At most nine digits keep value at or below 999,999,999, so value * 10 +
                    // digit cannot overflow an int.
                    if (++digits > 9)
                        return false;

                    value = value * 10 + (int) (*t - '0');
                    ++t;
                }

                numbers[count++] = negative ? -value : value;
            }
            else if (f.isWhitespace())
            {
                ++f;
                t = t.findEndOfWhitespace();
            }
            else
            {
                if (*t != *f)
                    return false;

                ++t;
                ++f;
            }
        }

        // A format with fewer than three conversions fails here as well.
        return count == 3;
    }
}

std::optional<juce::int64> parseDateTimeToMillis (const juce::String& text, const juce::String& format)
{
    int numbers[3] = { 0, 0, 0 };

    if (! scanNumbers (text, format, numbers))
        return std::nullopt;

    const int day = numbers[0], month = numbers[1], year = numbers[2];

    // Only the ranges are checked here; whether the day exists in that month is left to mktime
    // below.
    if (day < 1 || day > 31 || month < 1 || month > 12 || year < 1 || year > 9999)
        return std::nullopt;

    std::tm t {};
    t.tm_mday = day;
    t.tm_mon = month - 1;
    t.tm_year = year - 1900;
    // With -1, mktime decides daylight saving itself, so the zeroed hour, minute and second give
    // local midnight on either side of a clock change.
    t.tm_isdst = -1;

    // mktime reads the fields as local time and writes the normalised fields back into t, which
    // the day test below relies on.
    const auto seconds = std::mktime (&t);

    // 31 April and the like roll into the next month; they name no day.
    if (seconds == (std::time_t) -1 || t.tm_mday != day)
        return std::nullopt;

    // Widened before multiplying so the product cannot overflow a 32-bit time_t.
    return (juce::int64) seconds * 1000;
}
