/*
 * Runs the include check on the real source tree, where it must find nothing, and then on small
 * trees built in a temporary folder from a fixture README. Each tree case starts from a base set
 * of files that the map allows and overlays the case's files on it. A case passes when the number
 * of problems equals the number expected and each expected text appears in exactly one problem
 * line.
 */
#include <gtest/gtest.h>

#include "tests/layers/IncludeLayerCheck.h"

#include <map>

TEST (IncludeLayers, EveryIncludeOfTheCodeKeepsToTheReadmesMapAndNoneGoesRound)
{
    const auto problems = IncludeLayerCheck::check (juce::File (VELMORA_SOURCE_DIR));
    EXPECT_TRUE (problems.isEmpty()) << problems.joinIntoString ("\n");
}

namespace
{
    // A small tree with a map of the README's form: a folder two deep, a name that reaches
    // further through what it names, "all of the above", and rows that are not libraries.
    const char* const fixtureReadme = R"(# Fixture

| Folder | Library | May use | Holds |
|---|---|---|---|
| `base/` | `fix_base` | juce | the bottom |
| `mid/` | `fix_mid` | base | |
| `side/` | `fix_side` | juce | |
| `deep/core/` | `fix_core` | mid | two levels down |
| `deep/view/` | `fix_view` | core, side | |
| `all/` | `fix_all`, `Fix` | all of the above | |
| `tests/` | one program per folder | | |

Text after the map.
)";

    /** Writes a tree of a README and files into a temporary folder, checks it, removes it. */
    juce::StringArray checkTree (const juce::String& readme, const std::map<juce::String, juce::String>& files)
    {
        // TemporaryFile is used only for a unique path. Creating README.md below it turns that
        // path into a folder.
        juce::TemporaryFile folder;
        const auto root = folder.getFile();
        root.getChildFile ("README.md").create();
        root.getChildFile ("README.md").replaceWithText (readme);

        for (auto& [path, text] : files)
        {
            // create() also makes the missing parent folders, such as deep/core/.
            root.getChildFile (path).create();
            root.getChildFile (path).replaceWithText (text);
        }

        const auto problems = IncludeLayerCheck::check (root);
        // The tree is removed before returning, whatever the check found.
        root.deleteRecursively();
        return problems;
    }

    struct TreeCase
    {
        const char* what;
        std::map<juce::String, juce::String> files;
        std::vector<juce::String> problems;   // each found in exactly one line of the result
    };
}

TEST (IncludeLayers, TheCheckNamesEachWrongIncludeAndCycleByFileAndLine)
{
    // Covers each way an include is allowed. Base.cpp includes beside itself and from the top.
    // Core.h reaches base/ only in turn through mid/. View.cpp spells one directive "  #
    // include". All.cpp uses "all of the above". tests/Test.cpp is in no library, so it is never
    // scanned.
    const std::map<juce::String, juce::String> allowed {
        { "base/Base.h", "#pragma once\n#include <juce_core/juce_core.h>\n" },
        { "base/Base.cpp", "#include \"Base.h\"\n#include \"base/Base.h\"\n" },
        { "mid/Mid.h", "#pragma once\n#include \"base/Base.h\"\n" },
        { "side/Side.h", "#pragma once\n" },
        { "deep/core/Core.h", "#pragma once\n#include \"mid/Mid.h\"\n#include \"base/Base.h\"\n" },
        { "deep/view/View.cpp", "#include \"deep/core/Core.h\"\n#include \"side/Side.h\"\n  #  include \"base/Base.h\"\n" },
        { "all/All.cpp", "#include \"deep/view/View.cpp\"\n#include \"side/Side.h\"\n" },
        { "tests/Test.cpp", "#include \"all/All.cpp\"\n" },
    };

    // In the two-levels-down case, "../view/Widget.h" resolves beside Core.h to deep/view/. Core
    // reaches only mid/ and base/, so that include is refused.
    const TreeCase cases[] = {
        { "what the map allows, directly, in turn and beside the file", {}, {} },
        { "a lower library includes a higher one",
          { { "base/Base.cpp", "#include \"Base.h\"\n\n#include \"mid/Mid.h\"\n" } },
          { "base/Base.cpp:3: includes mid/Mid.h (mid/, fix_mid), which the README's map does not let base/ (fix_base) use" } },
        { "a library includes one beside it that it does not name",
          { { "side/Side.h", "#pragma once\n#include \"base/Base.h\"\n" } },
          { "side/Side.h:2: includes base/Base.h (base/, fix_base)" } },
        { "the folder two levels down is its own library",
          { { "deep/view/Widget.h", "#pragma once\n" }, { "deep/core/Core.h", "#pragma once\n#include \"../view/Widget.h\"\n" } },
          { "deep/core/Core.h:2: includes deep/view/Widget.h (deep/view/, fix_view), which the README's map does not let deep/core/ (fix_core) use" } },
        { "a commented include is no include",
          { { "side/Side.h", "#pragma once\n// #include \"all/All.cpp\"\n/*\n#include \"all/All.cpp\"\n*/\n" } },
          {} },
        { "two headers that include each other",
          { { "base/Base.h", "#pragma once\n#include \"Other.h\"\n" }, { "base/Other.h", "#pragma once\n\n#include \"Base.h\"\n" } },
          { "include cycle: base/Base.h:2 includes base/Other.h, base/Other.h:3 includes base/Base.h" } },
        { "an include of no file",
          { { "mid/Mid.h", "#pragma once\n#include \"base/Gone.h\"\n" } },
          { "mid/Mid.h:2: includes \"base/Gone.h\", which is no file of the tree" } },
        { "an include of a file in no library",
          { { "all/All.cpp", "#include \"tests/Test.cpp\"\n" } },
          { "all/All.cpp:1: includes tests/Test.cpp, which lies in no library of the README's map" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Case files replace or add to the allowed set by path.
        auto files = allowed;

        for (auto& [path, text] : c.files)
            files[path] = text;

        const auto problems = checkTree (fixtureReadme, files);
        // Equal counts mean no problem appears beyond those expected.
        EXPECT_EQ (problems.size(), (int) c.problems.size()) << problems.joinIntoString ("\n");

        for (auto& expected : c.problems)
        {
            int matching = 0;

            for (auto& line : problems)
                matching += line.contains (expected) ? 1 : 0;

            // Exactly one line per expected text, so a fault reported twice also fails.
            EXPECT_EQ (matching, 1) << expected << "\nin:\n" << problems.joinIntoString ("\n");
        }
    }
}

TEST (IncludeLayers, AMapThatCannotBeReadIsAFault)
{
    struct MapCase { const char* what; const char* readme; const char* problem; };

    const MapCase cases[] = {
        { "no map", "# Nothing here\n", "README.md: no table with the columns" },
        { "a name of no library above",
          "| Folder | Library | May use | Holds |\n|---|---|---|---|\n| `a/` | `lib_a` | juce | |\n| `b/` | `lib_b` | a, c | |\n",
          "README.md:4: \"c\" names no library above it" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto problems = checkTree (c.readme, {});
        ASSERT_EQ (problems.size(), 1) << problems.joinIntoString ("\n");
        EXPECT_TRUE (problems[0].startsWith (c.problem)) << problems[0];
    }
}
