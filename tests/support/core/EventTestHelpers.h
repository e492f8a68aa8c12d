#pragma once

#include <gtest/gtest.h>

#include "show/core/TimelineEvent.h"
#include "tests/support/core/TestHome.h"

#include <juce_core/juce_core.h>

namespace velmora::test
{
    /** Events whose texts need every kind of escape and quoting: double quotes, "&", angle
        brackets, a line feed, a tab, a comma, "^", non-ASCII letters and a character beyond
        the 16-bit range, a Windows path and an empty event with a negative ID.
    */
    inline EventList quirkyEvents()
    {
        EventList events (3);

        events[0].ID = 1;
        events[0].DurationSeconds = 75;
        events[0].CueName = "Say \"Hi\" & <wave>";
        events[0].Description = "Line one\nLine two";
        events[0].Annotation = juce::String::fromUTF8 ("Caf\xc3\xa9 \xe2\x80\x93 na\xc3\xafve");
        events[0].Prompter = "It's 50% ^ done";
        events[0].CameraText = juce::String::fromUTF8 ("Cam 2, wide \xf0\x9f\x8e\xad");
        events[0].MediaFile = "/media/show/intro clip.mp4";

        events[1].ID = -3;
        events[1].DurationSeconds = 0;

        events[2].ID = 7;
        events[2].DurationSeconds = 3723;
        events[2].CueName = "\"Quoted\"";
        events[2].Description = "tab\there";
        events[2].Annotation = "a,b";
        events[2].Prompter = "odd \" quote";
        events[2].MediaFile = "C:\\Show\\clip.mp4";

        return events;
    }

    /** Two numbered events as the web remote lists them: "Intro" (10 s, "Opening") and "Talk"
        (3725 s, no description).
    */
    inline EventList twoEvents()
    {
        EventList events (2);
        events[0].Number = 1;
        events[0].DurationSeconds = 10;
        events[0].CueName = "Intro";
        events[0].Description = "Opening";
        events[1].Number = 2;
        events[1].DurationSeconds = 3725;
        events[1].CueName = "Talk";
        return events;
    }

    inline juce::File fixture (const char* name)
    {
        return juce::File (VELMORA_TEST_DATA_DIR).getChildFile (name);
    }

    inline juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    /** The bytes of a text as UTF-8, for comparing with file contents. */
    inline juce::MemoryBlock utf8Bytes (const juce::String& text)
    {
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }

    /** A readable form of bytes for failure messages: printable ASCII kept, the rest escaped. */
    inline std::string visible (const juce::MemoryBlock& block)
    {
        std::string out;

        for (size_t i = 0; i < block.getSize(); ++i)
        {
            const auto c = (unsigned char) block[i];

            if (c >= 32 && c < 127 && c != '\\')
                out += (char) c;
            else
                out += juce::String::formatted ("\\x%02x", c).toStdString();
        }

        return out;
    }

    /** Expects the file to hold exactly the bytes of the fixture (shown readably on failure). */
    inline void expectSameBytes (const juce::File& file, const char* fixtureName)
    {
        const auto expected = bytesOf (fixture (fixtureName));
        const auto actual = bytesOf (file);
        EXPECT_EQ (visible (actual), visible (expected));
        EXPECT_TRUE (actual == expected);
    }

    inline void expectSameEvent (const TimelineEvent& actual, const TimelineEvent& expected)
    {
        EXPECT_EQ (actual.ID, expected.ID);
        EXPECT_EQ (actual.Number, expected.Number);
        EXPECT_EQ (actual.DurationSeconds, expected.DurationSeconds);
        EXPECT_EQ (actual.CueName, expected.CueName);
        EXPECT_EQ (actual.Description, expected.Description);
        EXPECT_EQ (actual.Annotation, expected.Annotation);
        EXPECT_EQ (actual.Prompter, expected.Prompter);
        EXPECT_EQ (actual.CameraText, expected.CameraText);
        EXPECT_EQ (actual.MediaFile, expected.MediaFile);
    }

    inline void expectSameEvents (const EventList& actual, const EventList& expected)
    {
        ASSERT_EQ (actual.size(), expected.size());

        for (size_t i = 0; i < actual.size(); ++i)
        {
            SCOPED_TRACE ("event " + std::to_string (i));
            expectSameEvent (actual[i], expected[i]);
        }
    }

    /** A fresh, empty folder under the test HOME, removed with the object. */
    struct TempFolder
    {
        TempFolder() : folder (getTestHome().getNonexistentChildFile ("folder", {}))
        {
            folder.createDirectory();
        }

        ~TempFolder() { folder.deleteRecursively(); }

        juce::File operator[] (const char* name) const { return folder.getChildFile (name); }

        const juce::File folder;
    };
}

// Readable strings in gtest messages.
namespace juce
{
    inline void PrintTo (const String& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
}
