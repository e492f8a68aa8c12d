/*
 * Checks that MediaRules::isRegularFile and MainComponent::mediaFileExists agree on which paths
 * count as media: only absolute paths to an existing regular file pass, either directly or through
 * a symlink. A scratch folder holds a short tone WAV, a FIFO, a directory and two symlinks, each
 * named with a .wav ending so the ending alone cannot decide.
 */
#include <gtest/gtest.h>

#include "show/controller/MainComponent.h"
#include "show/core/MediaRules.h"
#include "tests/show/media/MediaFixtures.h"

#include <unistd.h>

TEST (MediaRules, OnlyRegularFilesCountAsMedia)
{
    auto folder = MediaFixtures::makeFolder();
    auto tone = MediaFixtures::makeToneWav (folder, "tone.wav", 0.5f, 0.1);
    auto fifo = MediaFixtures::makeFifo (folder, "pipe.wav");
    auto subFolder = folder.getChildFile ("folder.wav");
    subFolder.createDirectory();
    auto link = folder.getChildFile ("link.wav");
    // A link to the tone counts as its target; the second link points nowhere and must be refused.
    ASSERT_EQ (::symlink (tone.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    auto dangling = folder.getChildFile ("dangling.wav");
    ASSERT_EQ (::symlink ("/nonexistent/x.wav", dangling.getFullPathName().toRawUTF8()), 0);

    // A relative name is not looked up in the current folder, even where it is there.
    const auto inWorkingFolder = juce::File::getCurrentWorkingDirectory().getChildFile ("velmora-relative.wav");
    // The file really exists in the working folder, so the bare name would be found if relative
    // names were looked up there; it is removed at the end.
    ASSERT_TRUE (inWorkingFolder.replaceWithText ("RIFF"));

    const std::pair<juce::String, bool> cases[] = {
        { "velmora-relative.wav", false },
        { "~/velmora-relative.wav", false },
        { "C:\\Shows\\intro.wav", false },
        { tone.getFullPathName(), true },
        { link.getFullPathName(), true },
        { "", false },
        { "tone.wav", false },                       // relative
        { folder.getChildFile ("missing.wav").getFullPathName(), false },
        { subFolder.getFullPathName(), false },
        { fifo.getFullPathName(), false },
        { "/dev/null", false },
        { "/dev/zero", false },
        { dangling.getFullPathName(), false },
    };

    for (auto& [path, expected] : cases)
    {
        SCOPED_TRACE (path);
        EXPECT_EQ (MediaRules::isRegularFile (path), expected);
        EXPECT_EQ (MainComponent::mediaFileExists (path), expected);
    }

    inWorkingFolder.deleteFile();
}
