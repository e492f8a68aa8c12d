/*
 * Checks how an upload is named and encoded. uploadName picks the name from the held name and the
 * current project. encodeContent yields padded standard Base64 that decodes byte for byte to the
 * project's XML text.
 */
#include <gtest/gtest.h>

#include "show/core/CloudUploadText.h"
#include "show/core/ProjectFile.h"

struct NameCase { const char* held; const char* current; const char* name; };

TEST (CloudUploadText, NameComesFromTheProjectFileThenTheLastUpload)
{
    // A path ending in .VLMprj gives its file name without the extension, even over a held name.
    // Otherwise the held name wins, and "New Project" stands when both are empty or unsaved.
    const NameCase cases[] = {
        { "", "New Project", "New Project" },
        { "", "", "New Project" },
        { "Gala rehearsal", "New Project", "Gala rehearsal" },
        { "Gala rehearsal", "/shows/gala.VLMprj", "gala" },
        { "", "/shows/spring show.VLMprj", "spring show" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.held) + " | " + c.current);
        EXPECT_EQ (CloudUploadText::uploadName (c.held, c.current), juce::String (c.name));
    }
}

TEST (CloudUploadText, ContentDecodesToTheWholeProjectText)
{
    EventList events (1);
    events[0].ID = 1;
    // Accented, dash and CJK characters make the UTF-8 text longer in bytes than in characters.
    events[0].CueName = juce::String (juce::CharPointer_UTF8 ("Fin de la soir\xc3\xa9" "e \xe2\x80\x94 \xe6\x9d\xb1\xe4\xba\xac"));
    const auto text = ProjectFile::toXmlText (events);

    const auto encoded = CloudUploadText::encodeContent (text);
    // No line breaks and no URL alphabet characters, and the length is a whole number of
    // four-character groups.
    EXPECT_FALSE (encoded.containsAnyOf ("\r\n-_"));
    EXPECT_EQ (encoded.length() % 4, 0);

    juce::MemoryOutputStream decoded;
    ASSERT_TRUE (juce::Base64::convertFromBase64 (decoded, encoded));
    EXPECT_EQ (decoded.toUTF8(), text);
    EXPECT_TRUE (decoded.toUTF8().endsWith ("</VelmoraProject>\r\n"));
}
