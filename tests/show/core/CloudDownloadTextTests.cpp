/*
 * Checks how a downloaded Base64 payload becomes text and then a project. A table of cases pins
 * decodeContent to standard padded Base64, where white space is allowed only around the payload. A
 * byte test compares its output with JUCE's own text reading, including a UTF-16 byte order mark.
 * readProject is checked for a round trip of ProjectFile XML, for refusing bad payloads and other
 * root tags, and for giving up on a thread asked to exit.
 */
#include <gtest/gtest.h>

#include "show/core/CloudDownloadText.h"
#include "show/core/ProjectFile.h"
#include "tests/support/core/EventLists.h"

namespace
{
    // Standard JUCE Base64 with padding, the only form decodeContent accepts.
    juce::String base64Of (const void* data, size_t size) { return juce::Base64::toBase64 (data, size); }

    juce::String base64Of (const juce::String& text)
    {
        // Encodes the text's UTF-8 bytes, so "é" becomes two bytes and then "w6k=".
        return base64Of (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
}

TEST (CloudDownloadText, DecodesStrictPaddedBase64AndRefusesEverythingElse)
{
    struct Case { const char* payload; const char* text; };   // text nullptr: refused
    const Case cases[] = {
        { "QUJD", "ABC" },
        { "QUI=", "AB" },
        { "QQ==", "A" },
        { "  \r\nQUJD\r\n ", "ABC" },                  // white space around
        { "w6k=", "\xc3\xa9" },                         // UTF-8
        { "", nullptr },
        { "   ", nullptr },
        { "QUJ", nullptr },                             // not a whole number of groups
        { "QUJDR", nullptr },
        { "QU JD", nullptr },                           // white space inside
        { "QU\r\nJD", nullptr },
        { "QQ=A", nullptr },                            // padding before the end
        { "QQ==QUJD", nullptr },
        { "Q===", nullptr },                            // three pads
        { "====", nullptr },
        { "QUJD-_==", nullptr },                        // the URL alphabet
        { "QUJD\xc3\xa9QQ", nullptr },                  // a non-ASCII character
        { "not Base64 at all!", nullptr },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.payload);
        const auto decoded = CloudDownloadText::decodeContent (juce::String::fromUTF8 (c.payload));

        if (c.text == nullptr)
            EXPECT_FALSE (decoded.has_value()) << *decoded;
        else
            EXPECT_EQ (decoded.value_or ("(refused)"), juce::String::fromUTF8 (c.text));
    }
}

TEST (CloudDownloadText, DecodesEveryByteValueAndUtf16WithItsMark)
{
    // Holds each byte value 0 to 255 exactly once, so every value passes through the decoder.
    juce::MemoryBlock all (256);

    for (int i = 0; i < 256; ++i)
        all[(size_t) i] = (char) i;

    // Bytes decode as the framework's whole-text reading takes them.
    const auto expected = juce::String::createStringFromData (all.getData(), (int) all.getSize());
    EXPECT_EQ (CloudDownloadText::decodeContent (base64Of (all.getData(), all.getSize())), expected);

    // FF FE is the little-endian UTF-16 byte order mark, and each ASCII letter is followed by a
    // zero byte.
    const unsigned char utf16[] = { 0xff, 0xfe, 'S', 0, 'h', 0, 'o', 0, 'w', 0 };
    EXPECT_EQ (CloudDownloadText::decodeContent (base64Of (utf16, sizeof (utf16))), juce::String ("Show"));
}

TEST (CloudDownloadText, ReadsTheProjectThePayloadCarries)
{
    const auto events = velmora::test::makeEvents ({ 5, 10, 15 });
    const auto read = CloudDownloadText::readProject (base64Of (ProjectFile::toXmlText (events)));
    ASSERT_TRUE (read.has_value());
    // Serialising both lists to text gives equal strings only when the events match.
    EXPECT_EQ (ProjectFile::toXmlText (*read), ProjectFile::toXmlText (events));

    // Base64 that is not XML, text that is not Base64, and an empty payload all give no project.
    for (auto* payload : { "QUJD", "not Base64", "" })
    {
        SCOPED_TRACE (payload);
        EXPECT_FALSE (CloudDownloadText::readProject (payload).has_value());
    }

    // Renaming the root element keeps the XML well formed, yet readProject still refuses it.
    const auto otherRoot = ProjectFile::toXmlText (events).replace ("VelmoraProject", "VelmoraArchive");
    EXPECT_FALSE (CloudDownloadText::readProject (base64Of (otherRoot)).has_value());
}

TEST (CloudDownloadText, AThreadAskedToExitStopsBeforeTheParse)
{
    // Where a download is read: a panel closed or a program quitting meanwhile waits no longer.
    struct Reader : public juce::Thread
    {
        // exitFirst makes the thread signal its own exit before reading, as when a panel closes
        // during a download.
        Reader (juce::String text, bool exitFirst) : juce::Thread ("reader"), payload (std::move (text)), askedToExit (exitFirst) {}

        void run() override
        {
            if (askedToExit)
                signalThreadShouldExit();

            // Once exit has been signalled, this read gives no project even though the payload is
            // valid.
            read = CloudDownloadText::readProject (payload);
        }

        const juce::String payload;
        const bool askedToExit;
        std::optional<EventList> read;
    };

    const auto payload = base64Of (ProjectFile::toXmlText (velmora::test::makeEvents ({ 5, 10 })));

    for (bool exitFirst : { false, true })
    {
        SCOPED_TRACE (exitFirst);
        Reader reader (payload, exitFirst);
        reader.startThread();
        // The 10-second bound makes a hung read fail the test instead of blocking it.
        ASSERT_TRUE (reader.waitForThreadToExit (10000));
        EXPECT_EQ (reader.read.has_value(), ! exitFirst);
    }
}
