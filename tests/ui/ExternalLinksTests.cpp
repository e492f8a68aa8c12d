/*
 * Checks which links ExternalLinks accepts and how it hands a link to the desktop opener. Only
 * http, https and mailto links pass, and an accepted link must reach the opener program as a
 * single argument. The opener is replaced by a shell script, placed first on PATH, that records
 * what it received. Both later tests change the process's PATH with setenv and do not restore it.
 */
#include <gtest/gtest.h>

#include "tests/support/TestEnvironment.h"
#include "ui/ExternalLinks.h"

#include <cstdlib>

TEST (ExternalLinks, OnlyWebAndMailLinksAreOpenable)
{
    EXPECT_TRUE (ExternalLinks::isOpenable (juce::URL ("https://orvanto.example/")));
    EXPECT_TRUE (ExternalLinks::isOpenable (juce::URL ("http://orvanto.example/velmora/")));
    EXPECT_TRUE (ExternalLinks::isOpenable (juce::URL ("mailto:crew@orvanto.example")));
    EXPECT_FALSE (ExternalLinks::isOpenable (juce::URL ("file:///etc/passwd")));
    EXPECT_FALSE (ExternalLinks::isOpenable (juce::URL ("javascript:alert(1)")));
    // Text with no scheme is refused as well.
    EXPECT_FALSE (ExternalLinks::isOpenable (juce::URL ("--help")));
}

TEST (ExternalLinks, BrowserGetsTheLinkAsOneArgument)
{
    // A stand-in opener first on PATH records what it was given.
    auto bin = velmora::test::getTestHome().getChildFile ("bin");
    bin.createDirectory();
    auto record = velmora::test::getTestHome().getChildFile ("opened.txt");
    auto opener = bin.getChildFile ("xdg-open");
    // The script writes its argument count, a bar and its first argument, so a link split into
    // several arguments shows a count other than 1.
    opener.replaceWithText ("#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + record.getFullPathName() + "'\n", false, false, "\n");
    opener.setExecutePermission (true);
    setenv ("PATH", (bin.getFullPathName() + ":" + juce::String (std::getenv ("PATH"))).toRawUTF8(), 1);

    // The link holds a space, a semicolon and a $(…) substitution; the check needs the opener to
    // see exactly one argument that begins with the link.
    ASSERT_TRUE (ExternalLinks::openInBrowser (juce::URL ("https://orvanto.example/a b;$(id)")));
    // The opener runs as a separate process, so the test waits until the record has content.
    ASSERT_TRUE (velmora::test::runUntil ([&] { return record.existsAsFile() && record.getSize() > 0; }));
    const auto text = record.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("1|https://orvanto.example/")) << text;

    EXPECT_FALSE (ExternalLinks::openInBrowser (juce::URL ("file:///etc/passwd")));
}

TEST (ExternalLinks, NoOpenerMeansNothingOpens)
{
    // With PATH set to a folder that holds no opener, the call must report failure.
    setenv ("PATH", velmora::test::getTestHome().getChildFile ("empty").getFullPathName().toRawUTF8(), 1);
    EXPECT_FALSE (ExternalLinks::openInBrowser (juce::URL ("https://orvanto.example/")));
}
