#include <gtest/gtest.h>

#include "show/core/SettingsStore.h"
#include "tests/support/core/TestHome.h"

TEST (SettingsStore, FolderIsOrvantoVelmoraUnderTheUsersConfig)
{
    const auto folder = SettingsStore::getSettingsFolder();
    EXPECT_EQ (folder, velmora::test::getSettingsFolder().getFullPathName() + "/");
}

TEST (SettingsStore, FirstSaveCreatesTheFolderAndAnXmlFile)
{
    const auto folder = velmora::test::getTestHome().getChildFile ("fresh/Orvanto/Velmora/");
    auto store = SettingsStore::open (folder.getFullPathName() + "/");
    ASSERT_TRUE (store->save());

    const auto file = folder.getChildFile ("Velmora.globals");
    ASSERT_TRUE (file.existsAsFile());
    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
}

TEST (SettingsStore, ValuesSurviveOnDiskWithCaseSensitiveKeys)
{
    const auto folder = velmora::test::getTestHome().getFullPathName() + "/store/";

    {
        auto store = SettingsStore::open (folder);
        store->setValue ("WebserverPort", "9090");
        store->setValue ("EnableWebserver", "");
        ASSERT_TRUE (store->saveIfNeeded());
    }

    auto store = SettingsStore::open (folder);
    EXPECT_EQ (SettingsStore::get (*store, "WebserverPort", "8080"), "9090");
    EXPECT_EQ (SettingsStore::get (*store, "webserverport", "8080"), "8080");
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
    const NumberCase cases[] = { { "12", 12 }, { "  7", 7 }, { "-3", -3 }, { "+4", 4 },
                                 { "5px", 5 }, { "abc", 0 }, { "", 0 }, { "99999999999", 2147483647 } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (SettingsStore::toWholeNumber (c.text), c.value);
    }
}
