#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The cloud and update services' addresses, the failed-request marker, the reply bounds, the
    parameter escaping and the service's date parse.

    The base address is fixed at build time and may be overridden by the environment variable
    VELMORA_SERVER_BASE_URL, read once, at the first use (the cloud panel's construction at
    start-up); both addresses are only read after that. Any thread.
*/

/** The services' base address; always ends with "/". */
const juce::String& SERVER_BASE_URL();

/** The one script every cloud request goes to. */
const juce::String& CLOUD_ENDPOINT_URL();

/** The reply text that stands for any failed cloud request. */
extern const juce::String ERROR_MARKER;

/** The base address for a build-time default and an override (empty: none); a "/" is added
    when missing.
*/
juce::String chooseServerBaseUrl (const juce::String& buildDefault, const juce::String& overrideText);

/** How long a reply may be, by what it carries; a longer one counts as a failed request, so
    that a service (or whoever stands on its way) cannot fill memory.
*/
namespace CloudReplyLimits
{
    constexpr int textBytes = 64 * 1024;              // a user name, a text for the user
    constexpr int listBytes = 8 * 1024 * 1024;        // a FILELIST document: tens of thousands of files
    constexpr int projectBytes = 64 * 1024 * 1024;    // Base64 of a project document
    constexpr int versionBytes = 1024;                // a version number
}

/** Parameter escaping: ASCII letters, digits and "_-.~()" stay, every other UTF-8 byte becomes
    "%" and two upper-case hexadecimal digits.
*/
juce::String escapeParameter (const juce::String& text);

/** Local midnight of a day written as day, month and four-digit year, read by a format of "%d"
    conversions and literal characters ("%d/%d/%d"), in milliseconds since 1970. Nothing when
    the text does not hold three numbers in that form or they name no day.
*/
std::optional<juce::int64> parseDateTimeToMillis (const juce::String& text, const juce::String& format);
