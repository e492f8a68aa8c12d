/*
 * Checks SettingsStore, which opens the XML settings file in a folder as a juce::PropertiesFile
 * and reads values with defaults. The tests cover the folder's location, the first save,
 * case-sensitive keys, the delayed save and number parsing. Above all they cover what open does
 * with a file that cannot be read or goes past SettingsStore::Bounds: it keeps that file byte for
 * byte under a free .damaged name and starts empty, while a readable file stays in place. Each
 * test works in its own folder under the test HOME.
 */
#include <gtest/gtest.h>

#include "show/core/SettingsStore.h"
#include "tests/support/core/TestHome.h"

#include <algorithm>

TEST (SettingsStore, FolderIsOrvantoVelmoraUnderTheUsersConfig)
{
    const auto folder = SettingsStore::getSettingsFolder();
    // The store gives its folder as text ending in a slash, and the helper returns a juce::File,
    // so the slash is appended before comparing.
    EXPECT_EQ (folder, velmora::test::getSettingsFolder().getFullPathName() + "/");
}

TEST (SettingsStore, FirstSaveCreatesTheFolderAndAnXmlFile)
{
    const auto folder = velmora::test::getTestHome().getChildFile ("fresh/Orvanto/Velmora/");
    // open takes the folder as text with a trailing slash, and the folder does not exist yet here.
    auto store = SettingsStore::open (folder.getFullPathName() + "/");
    ASSERT_TRUE (store->save());

    const auto file = folder.getChildFile ("Velmora.globals");
    ASSERT_TRUE (file.existsAsFile());
    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    // PROPERTIES is the root tag of juce::PropertiesFile's XML format.
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
}

TEST (SettingsStore, ValuesSurviveOnDiskWithCaseSensitiveKeys)
{
    const auto folder = velmora::test::getTestHome().getFullPathName() + "/store/";

    {
        auto store = SettingsStore::open (folder);
        store->setValue ("WebserverPort", "9090");
        store->setValue ("EnableWebserver", "");
        // The first store ends with the scope, so the second open reads only what reached the
        // disk.
        ASSERT_TRUE (store->saveIfNeeded());
    }

    auto store = SettingsStore::open (folder);
    EXPECT_EQ (SettingsStore::get (*store, "WebserverPort", "8080"), "9090");
    EXPECT_EQ (SettingsStore::get (*store, "webserverport", "8080"), "8080");
    // An empty stored value reads back as the default, so for get it is the same as a missing key.
    EXPECT_EQ (SettingsStore::get (*store, "EnableWebserver", "1"), "1");   // empty counts as missing
    EXPECT_EQ (SettingsStore::get (*store, "Missing", "x"), "x");
}

TEST (SettingsStore, ChangesAreSavedAfterTheDelay)
{
    const auto folder = velmora::test::getTestHome().getFullPathName() + "/delayed/";
    auto store = SettingsStore::open (folder);
    store->setValue ("PrompterSpeed", "12");

    const auto file = juce::File (folder).getChildFile ("Velmora.globals");
    EXPECT_FALSE (file.existsAsFile());
    // setValue writes nothing at once. The file appears only after the store's save delay, which
    // runUntil waits for, with a limit of 6000.
    EXPECT_TRUE (velmora::test::runUntil ([&] { return file.existsAsFile(); }, 6000));
    EXPECT_TRUE (file.loadFileAsString().contains ("PrompterSpeed"));
}

TEST (SettingsStore, UnreadableFileGivesAnEmptyStore)
{
    const auto folder = velmora::test::getTestHome().getChildFile ("broken");
    folder.createDirectory();
    folder.getChildFile ("Velmora.globals").replaceWithText ("this is not a settings file <");

    auto store = SettingsStore::open (folder.getFullPathName() + "/");
    EXPECT_EQ (SettingsStore::get (*store, "WebserverPort", "8080"), "8080");
}

struct NumberCase { const char* text; int value; };

TEST (SettingsStore, NumbersReadAsTheCLibraryReadsThem)
{
    // Leading spaces and a sign are read, and digits stop at the first other character. No digits
    // gives 0, and a number past int's range gives 2147483647.
    const NumberCase cases[] = { { "12", 12 }, { "  7", 7 }, { "-3", -3 }, { "+4", 4 },
                                 { "5px", 5 }, { "abc", 0 }, { "", 0 }, { "99999999999", 2147483647 } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (SettingsStore::toWholeNumber (c.text), c.value);
    }
}

namespace
{
    /** Byte for byte. The blocks' own comparison hands memcmp a null pointer when both are empty. */
    bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
    {
        // The sizes are compared first, so std::equal never reads past the end of b.
        return a.getSize() == b.getSize() && std::equal (a.begin(), a.end(), b.begin());
    }

    /** A settings file as the store writes it, with a port and a recent project. */
    juce::String readableSettingsText()
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PROPERTIES>\r\n"
               "  <VALUE name=\"MRU_0_1\" val=\"/shows/Gala.VLMprj\"/>\r\n"
               "  <VALUE name=\"WebserverPort\" val=\"18085\"/>\r\n"
               "</PROPERTIES>\r\n";
    }

    // Nests depth <a> elements inside one value. At 200000 it is treated as damaged, both on open
    // and on reload.
    juce::String nestedValue (int depth)
    {
        juce::MemoryOutputStream text;
        text << "<PROPERTIES><VALUE name=\"WebserverPort\">";

        for (int i = 0; i < depth; ++i)
            text << "<a>";

        for (int i = 0; i < depth; ++i)
            text << "</a>";

        text << "</VALUE></PROPERTIES>";
        return text.toString();
    }

    // Puts the given number of extra attributes on the port's VALUE. 250 is still read, while 300
    // is treated as damaged.
    juce::String wideValue (int attributes)
    {
        juce::MemoryOutputStream text;
        text << "<PROPERTIES><VALUE name=\"WebserverPort\" val=\"18085\"";

        for (int i = 0; i < attributes; ++i)
            text << " x" << i << "=\"1\"";

        text << "/></PROPERTIES>";
        return text.toString();
    }

    /** A settings file of the port and of keys named k0, k1 ... with values of the length
        given; padded with a comment to the size given (0: no padding).
    */
    juce::String settingsOfKeys (int keys, int valueLength, juce::int64 size = 0)
    {
        juce::MemoryOutputStream text;
        text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PROPERTIES>\r\n"
             << "  <VALUE name=\"WebserverPort\" val=\"18085\"/>\r\n";
        const auto value = juce::String::repeatedString ("v", valueLength);

        // k starts at 1 because the port is the first key, so the file holds keys entries in all.
        for (int k = 1; k < keys; ++k)
            text << "  <VALUE name=\"k" << k << "\" val=\"" << value << "\"/>\r\n";

        const juce::String end = "</PROPERTIES>\r\n";

        if (size > 0)
        {
            // The padding fills the file to exactly size bytes. What is written so far, the
            // closing tag and the 7 characters of an empty comment are subtracted, and the rest
            // becomes spaces.
            const auto padding = size - (juce::int64) text.getDataSize() - end.length() - 7;   // "<!---->"
            jassert (padding >= 0);
            text << "<!--" << juce::String::repeatedString (" ", (int) padding) << "-->";
        }

        text << end;
        return text.toString();
    }

    /** The port and one more key whose name or value (as text or as a child element) has the length. */
    juce::String settingsWithLongText (const char* where, int length)
    {
        const auto text = juce::String::repeatedString ("x", length);
        // For the element case seven x's are dropped, the length of <a></a>, so the value's text
        // still comes to length characters.
        const juce::String key = juce::String (where) == "name" ? "<VALUE name=\"" + text + "\" val=\"1\"/>"
                               : juce::String (where) == "value" ? "<VALUE name=\"LastMediaFilePath\" val=\"" + text + "\"/>"
                               : "<VALUE name=\"LastMediaFilePath\"><a>" + text.substring (7) + "</a></VALUE>";
        return "<PROPERTIES><VALUE name=\"WebserverPort\" val=\"18085\"/>" + key + "</PROPERTIES>";
    }

    std::vector<juce::MemoryBlock> damagedSettingsFiles()
    {
        const auto readable = readableSettingsText();
        std::vector<juce::MemoryBlock> files;
        // Each text is stored as its UTF-8 bytes, so it can be compared byte for byte with the
        // kept copy.
        const auto add = [&files] (const juce::String& text) { files.emplace_back (text.toRawUTF8(), text.getNumBytesAsUTF8()); };

        add ({});                                                   // empty
        add (readable.substring (0, readable.indexOf ("</PROPERTIES>")));   // cut before the end
        add (readable.substring (0, readable.indexOf ("18085")));          // cut inside a value
        add (readable.substring (0, 40));                                   // cut inside the declaration
        add ("<OTHER><VALUE name=\"WebserverPort\" val=\"1\"/></OTHER>");    // another document
        // A document type declaration with an entity, in front of otherwise readable content, also
        // counts as damaged.
        add ("<!DOCTYPE PROPERTIES [<!ENTITY a \"x\">]>" + readable.fromFirstOccurrenceOf ("<PROPERTIES>", true, false));
        add (nestedValue (200000));                                 // crashed every start
        add (wideValue (300));

        // Beyond the bounds of a file of ours: each held the start or the saves.
        const SettingsStore::Bounds bounds;
        add (settingsOfKeys (500000, 60));                                  // 48 MB: minutes to start
        add (settingsOfKeys (bounds.maximumKeys + 1, 8));                   // one key too many
        add (settingsOfKeys (20, 20, bounds.maximumFileBytes + 1));         // one byte too large
        add (settingsWithLongText ("value", bounds.maximumTextLength + 1));
        add (settingsWithLongText ("name", bounds.maximumTextLength + 1));
        add (settingsWithLongText ("element", bounds.maximumTextLength + 1));

        const unsigned char garbled[] = { 0x3c, 0x50, 0x52, 0xff, 0x00, 0x13, 0x9c, 0x3e, 0x01, 0x02 };
        files.emplace_back (garbled, sizeof (garbled));
        return files;
    }
}

TEST (SettingsStore, ADamagedFileIsKeptAsideAndTheStoreStartsEmpty)
{
    int n = 0;

    for (const auto& bytes : damagedSettingsFiles())
    {
        SCOPED_TRACE (n);
        // Each damaged file gets a fresh folder, so no earlier kept file changes the expected
        // .damaged name.
        const auto folder = velmora::test::getTestHome().getChildFile ("damaged-" + juce::String (n++));
        folder.createDirectory();
        const auto file = folder.getChildFile ("Velmora.globals");
        ASSERT_TRUE (bytes.isEmpty() ? file.create().wasOk()   // the framework deletes a file given no bytes
                                     : file.replaceWithData (bytes.getData(), bytes.getSize()));
        ASSERT_TRUE (file.existsAsFile());

        juce::File keptAs;
        // open reports through keptAs where it put the unreadable file.
        auto store = SettingsStore::open (folder.getFullPathName() + "/", &keptAs);

        EXPECT_EQ (keptAs, folder.getChildFile ("Velmora.globals.damaged"));
        juce::MemoryBlock kept;
        ASSERT_TRUE (keptAs.loadFileAsData (kept));
        EXPECT_TRUE (sameBytes (kept, bytes)) << "kept byte for byte";

        EXPECT_EQ (SettingsStore::get (*store, "WebserverPort", "8080"), "8080");
        store->setValue ("PrompterSpeed", "9");
        ASSERT_TRUE (store->save());
        // After a save the main file reads as settings again, and the kept copy stays as it was.
        EXPECT_TRUE (SettingsStore::isReadableSettingsFile (file));
        juce::MemoryBlock keptAfterSave;
        EXPECT_TRUE (keptAs.loadFileAsData (keptAfterSave) && sameBytes (keptAfterSave, bytes)) << "the save leaves it alone";
    }
}

TEST (SettingsStore, AnEarlierKeptFileIsNeverOverwritten)
{
    const auto folder = velmora::test::getTestHome().getChildFile ("damaged-twice");
    folder.createDirectory();
    const auto file = folder.getChildFile ("Velmora.globals");
    // Each open finds unreadable text and keeps it under the first free name: .damaged, then -2,
    // -3 and -4.
    const juce::String texts[] = { "first", "second", "<third", "" };
    const char* names[] = { "Velmora.globals.damaged", "Velmora.globals.damaged-2", "Velmora.globals.damaged-3",
                            "Velmora.globals.damaged-4" };

    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE (file.replaceWithText (texts[i]));
        juce::File keptAs;
        // The save makes the main file readable again, and the next pass writes unreadable text
        // over it.
        SettingsStore::open (folder.getFullPathName() + "/", &keptAs)->save();
        EXPECT_EQ (keptAs, folder.getChildFile (names[i]));
    }

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (folder.getChildFile (names[i]).loadFileAsString(), texts[i]);
}

TEST (SettingsStore, AReadableFileStaysAndKeepsItsValues)
{
    const auto folder = velmora::test::getTestHome().getChildFile ("readable");
    folder.createDirectory();
    const auto file = folder.getChildFile ("Velmora.globals");

    // The widest, deepest and largest a file of ours may be is still read.
    const SettingsStore::Bounds bounds;

    for (const auto& text : { readableSettingsText(), wideValue (250), settingsOfKeys (bounds.maximumKeys, 8),
                              settingsOfKeys (20, 20, bounds.maximumFileBytes),
                              settingsWithLongText ("value", bounds.maximumTextLength),
                              settingsWithLongText ("name", bounds.maximumTextLength),
                              settingsWithLongText ("element", bounds.maximumTextLength) })
    {
        ASSERT_TRUE (file.replaceWithText (text));
        // keptAs starts at a dummy path, so the check below shows that open set it to an empty
        // File.
        juce::File keptAs ("/not/set");
        auto store = SettingsStore::open (folder.getFullPathName() + "/", &keptAs);

        EXPECT_EQ (keptAs, juce::File());
        EXPECT_EQ (SettingsStore::get (*store, "WebserverPort", "8080"), "18085");
        EXPECT_TRUE (SettingsStore::reload (*store));
        // Only one file is in the folder, so nothing was put aside for a readable file.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);
    }
}

TEST (SettingsStore, AFileDamagedWhileRunningIsNotReadAgain)
{
    const auto folder = velmora::test::getTestHome().getChildFile ("damaged-later");
    folder.createDirectory();
    const auto file = folder.getChildFile ("Velmora.globals");
    ASSERT_TRUE (file.replaceWithText (readableSettingsText()));
    auto store = SettingsStore::open (folder.getFullPathName() + "/");

    ASSERT_TRUE (file.replaceWithText (nestedValue (200000)));
    // The file was damaged after open. reload reports failure, and the store keeps the values it
    // already had.
    EXPECT_FALSE (SettingsStore::reload (*store));
    EXPECT_EQ (SettingsStore::get (*store, "WebserverPort", "8080"), "18085");
}
