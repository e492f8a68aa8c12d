#include <gtest/gtest.h>

#include "resources/EmbeddedResources.h"

// The remote display page goes out byte for byte as the web root's "index.htm": browsers on
// any system read it, so it must stay plain ASCII with CR LF line ends.
TEST (EmbeddedResources, RemoteDisplayPageIsAsciiWithCrLfLineEnds)
{
    int size = 0;
    const auto* data = EmbeddedResources::getNamedResource ("WebPage_htm", size);
    ASSERT_NE (data, nullptr);
    ASSERT_GT (size, 0);

    int lineEnds = 0;

    for (int i = 0; i < size; ++i)
    {
        const auto byte = (unsigned char) data[i];
        ASSERT_LT (byte, 128) << "non-ASCII byte at " << i;
        ASSERT_NE (byte, 0) << "NUL byte at " << i;

        if (byte == '\n')
        {
            ASSERT_TRUE (i > 0 && data[i - 1] == '\r') << "bare LF at " << i;
            ++lineEnds;
        }
        else if (byte == '\r')
        {
            ASSERT_TRUE (i + 1 < size && data[i + 1] == '\n') << "bare CR at " << i;
        }
    }

    EXPECT_GT (lineEnds, 100);

    const juce::String text (data, (size_t) size);
    EXPECT_TRUE (text.startsWith ("<!DOCTYPE html>\r\n"));
    EXPECT_TRUE (text.contains ("<title>Orv Velmora - Remote Display</title>"));

    // A phone shows the page at its own width, not as a shrunken desktop page.
    const auto head = text.fromFirstOccurrenceOf ("<head>", false, false).upToFirstOccurrenceOf ("</head>", false, false);
    EXPECT_TRUE (head.contains ("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n"));
    EXPECT_TRUE (text.endsWith ("</html>\r\n"));
}
