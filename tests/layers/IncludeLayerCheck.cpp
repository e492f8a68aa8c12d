/*
 * Reads the layer table from README.md into a Map, then walks the source files under each listed
 * folder, pulls out their quoted includes and reports each include that reaches a layer the
 * including layer may not use. readMap must run first, because every later step resolves paths
 * against its layers. check builds a graph from each library file's path to its includes; it uses
 * the graph for the per-include layer test and then hands it to findCycles. All problems collect
 * into one StringArray in this order: map problems, then file problems in row order, then cycles.
 */
#include "tests/layers/IncludeLayerCheck.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace
{
    // One library row of the map; rows with nothing under "May use" never become a Layer.
    struct Layer
    {
        juce::String folder;        // relative, ending with "/"
        juce::String library;       // as the map writes it, for messages
        // These are folders, not the names written in the table: readMap turns each name into the
        // folder of an earlier row before storing it.
        juce::StringArray mayUse;   // folders of the layers it names
    };

    // One edge of the include graph; line is 1-based, as the messages print it.
    struct Include
    {
        int line;
        juce::String target;        // relative path of the included file
    };

    // Layers stay in table order, because names and "all of the above" resolve only against rows
    // read before.
    struct Map
    {
        std::vector<Layer> layers;
        juce::StringArray problems;

        /** The layer whose folder holds the file (the longest such folder), or null. */
        const Layer* layerOf (const juce::String& path) const
        {
            // The prefix test is textual, but every folder ends with "/", so "base/" cannot claim
            // "baseline/x.h". The longest match wins, so a file under a row like deep/core/
            // belongs to that row rather than to any shorter folder that also prefixes it.
            const Layer* found = nullptr;

            for (auto& layer : layers)
                if (path.startsWith (layer.folder) && (found == nullptr || layer.folder.length() > found->folder.length()))
                    found = &layer;

            return found;
        }

        // Exact folder match; null when no row has that folder.
        const Layer* layerAt (const juce::String& folder) const
        {
            for (auto& layer : layers)
                if (layer.folder == folder)
                    return &layer;

            return nullptr;
        }

        /** The folders a layer may include: its own, what it names, what those may use. */
        std::set<juce::String> reachableFrom (const Layer& start) const
        {
            // A layer always reaches its own folder. The search is breadth-first over mayUse, and
            // the reached set keeps a folder named by two rows from being expanded twice. Example
            // from the test map: deep/view/ names deep/core/ and side/, deep/core/ names mid/, and
            // mid/ names base/, so the result is {deep/view/, deep/core/, side/, mid/, base/}.
            std::set<juce::String> reached { start.folder };
            juce::StringArray waiting (start.mayUse);

            while (! waiting.isEmpty())
            {
                const auto folder = waiting[0];
                waiting.remove (0);

                if (! reached.insert (folder).second)
                    continue;

                if (auto* layer = layerAt (folder))
                    waiting.addArray (layer->mayUse);
            }

            return reached;
        }
    };

    // Strips the outer pipes, splits on the inner ones and trims each cell. A row such as "|
    // `tests/` | one program per folder | | |" thus gives an empty third cell.
    juce::StringArray cellsOf (const juce::String& row)
    {
        juce::StringArray cells;
        cells.addTokens (row.trim().trimCharactersAtStart ("|").trimCharactersAtEnd ("|"), "|", {});
        cells.trim();
        return cells;
    }

    // Collects the text between each pair of backticks, so "`fix_all`, `Fix`" gives ["fix_all",
    // "Fix"].
    juce::StringArray quotedNames (const juce::String& cell)
    {
        juce::StringArray names;

        for (auto rest = cell; rest.contains ("`");)
        {
            rest = rest.fromFirstOccurrenceOf ("`", false, false);
            names.add (rest.upToFirstOccurrenceOf ("`", false, false));
            rest = rest.fromFirstOccurrenceOf ("`", false, false);
        }

        return names;
    }

    Map readMap (const juce::File& readme)
    {
        Map map;
        const auto lines = juce::StringArray::fromLines (readme.loadFileAsString());
        int row = 0;

        // The heading is matched as a prefix, so extra columns after "May use" (such as "Holds")
        // are allowed.
        while (row < lines.size() && ! lines[row].trim().startsWith ("| Folder | Library | May use |"))
            ++row;

        // With no table the map has no layers, and this is its only problem.
        if (row == lines.size())
        {
            map.problems.add ("README.md: no table with the columns \"Folder\", \"Library\", \"May use\"");
            return map;
        }

        // The heading and the line under it.
        for (row += 2; row < lines.size() && lines[row].trim().startsWith ("|"); ++row)
        {
            const auto cells = cellsOf (lines[row]);
            // Row numbers in messages are 1-based line numbers of the README.
            const auto where = "README.md:" + juce::String (row + 1) + ": ";

            if (cells.size() < 3 || cells[2].isEmpty())
                continue;   // tests, benchmarks, scripts: not part of the product

            const auto folders = quotedNames (cells[0]);

            // The first cell must quote exactly one folder, and that folder must end in "/", so
            // layerOf's prefix test stays a folder test.
            if (folders.size() != 1 || ! folders[0].endsWith ("/"))
            {
                map.problems.add (where + "a library's row names one folder ending with \"/\"");
                continue;
            }

            // The library cell keeps its text without backticks, e.g. "`fix_all`, `Fix`" becomes
            // "fix_all, Fix"; it is used only in messages.
            Layer layer { folders[0], cells[1].removeCharacters ("`"), {} };

            // Names are comma-separated and compared in lower case.
            for (auto name : juce::StringArray::fromTokens (cells[2], ",", {}))
            {
                name = name.trim().toLowerCase();

                // "juce" is skipped: framework headers are included with angle brackets, which
                // includesOf ignores.
                if (name == "juce")
                    continue;

                if (name == "all of the above")
                {
                    // Adds every row read so far, not rows further down.
                    for (auto& above : map.layers)
                        layer.mayUse.add (above.folder);

                    continue;
                }

                juce::String named;

                // A name is matched against the last segment of each earlier folder, e.g.
                // "deep/core/" matches "core". There is no break, so if two earlier folders end
                // alike, the later row wins.
                for (auto& above : map.layers)
                    if (above.folder.trimCharactersAtEnd ("/").fromLastOccurrenceOf ("/", false, false) == name)
                        named = above.folder;

                if (named.isEmpty())
                    map.problems.add (where + "\"" + name + "\" names no library above it");
                else
                    layer.mayUse.add (named);
            }

            map.layers.push_back (layer);
        }

        // A README whose table has only non-library rows is also a fault, since otherwise no file
        // would be checked.
        if (map.layers.empty())
            map.problems.add ("README.md: the map names no library that may use another");

        return map;
    }

    juce::String relativePath (const juce::File& file, const juce::File& root)
    {
        // Backslashes become slashes so that paths compare with the README's folders on every
        // platform.
        return file.getRelativePathFrom (root).replace ("\\", "/");
    }

    /** The quoted includes of a file, outside comments, found beside it or from the top. */
    std::vector<Include> includesOf (const juce::File& file, const juce::File& root, const juce::String& path,
                                     juce::StringArray& problems)
    {
        std::vector<Include> includes;
        const auto lines = juce::StringArray::fromLines (file.loadFileAsString());
        // True while a block comment opened on an earlier line is still open.
        bool inComment = false;

        for (int i = 0; i < lines.size(); ++i)
        {
            auto text = lines[i];

            if (inComment)
            {
                if (! text.contains ("*/"))
                    continue;

                text = text.fromFirstOccurrenceOf ("*/", false, false);
                inComment = false;
            }

            const auto trimmed = text.trimStart();

            // Only a block comment that opens at the start of a line is tracked. A line comment
            // needs no handling, because "// #include" does not start with "#".
            if (trimmed.startsWith ("/*"))
                inComment = ! trimmed.fromFirstOccurrenceOf ("/*", false, false).contains ("*/");

            if (! trimmed.startsWith ("#"))
                continue;

            // Spaces are allowed between "#" and "include", as in "  #  include".
            const auto directive = trimmed.substring (1).trimStart();

            if (! directive.startsWith ("include"))
                continue;

            // Skips the seven letters of "include".
            const auto argument = directive.substring (7).trimStart();

            // Angle-bracket includes are framework or system headers and are not checked.
            if (! argument.startsWith ("\""))
                continue;

            const auto name = argument.substring (1).upToFirstOccurrenceOf ("\"", false, false);
            const auto beside = file.getParentDirectory().getChildFile (name);
            const auto fromTop = root.getChildFile (name);

            // Beside the including file first, then from the top of the tree. So "Base.h" in
            // base/Base.cpp resolves beside it, and "../view/Widget.h" in deep/core/Core.h
            // resolves to deep/view/Widget.h. A target that is not found becomes a problem, not an
            // edge.
            if (beside.existsAsFile())
                includes.push_back ({ i + 1, relativePath (beside, root) });
            else if (fromTop.existsAsFile())
                includes.push_back ({ i + 1, relativePath (fromTop, root) });
            else
                problems.add (path + ":" + juce::String (i + 1) + ": includes \"" + name + "\", which is no file of the tree");
        }

        return includes;
    }

    /** Every cycle of includes, each once, as the chain of includes that makes it. */
    void findCycles (const std::map<juce::String, std::vector<Include>>& graph, juce::StringArray& problems)
    {
        // onPath marks files on the current recursion chain, and an edge into one of them closes a
        // cycle. Files marked done are never entered again.
        enum class Mark { none, onPath, done };
        std::map<juce::String, Mark> marks;
        // The edges taken from the current starting file down to the file now being visited.
        std::vector<std::pair<juce::String, const Include*>> path;

        std::function<void (const juce::String&)> visit = [&] (const juce::String& file)
        {
            marks[file] = Mark::onPath;
            const auto found = graph.find (file);

            if (found != graph.end())
            {
                for (auto& include : found->second)
                {
                    path.emplace_back (file, &include);
                    // operator[] inserts none for targets not seen yet, including files outside
                    // every library. Such a file has no graph entry, so visit only marks it done.
                    const auto mark = marks[include.target];

                    if (mark == Mark::none)
                    {
                        visit (include.target);
                    }
                    else if (mark == Mark::onPath)
                    {
                        // From the file of the cycle that sorts first, so that a cycle reads the
                        // same whichever file the search came in by.
                        auto cycleStart = path.begin();

                        // The cycle starts at the first edge on the path that leaves the file the
                        // closing edge returns to.
                        while (cycleStart->first != include.target)
                            ++cycleStart;

                        std::vector<std::pair<juce::String, const Include*>> cycle (cycleStart, path.end());
                        // Rotates so the pair with the smallest file name comes first. The cycle
                        // base/Other.h to base/Base.h and back therefore always reads from
                        // base/Base.h.
                        std::rotate (cycle.begin(), std::min_element (cycle.begin(), cycle.end()), cycle.end());
                        juce::StringArray chain;

                        for (auto& [from, edge] : cycle)
                            chain.add (from + ":" + juce::String (edge->line) + " includes " + edge->target);

                        problems.add ("include cycle: " + chain.joinIntoString (", "));
                    }

                    // The edge leaves the path once its target is searched or its cycle reported.
                    path.pop_back();
                }
            }

            marks[file] = Mark::done;
        };

        // Starts from each file in the map's sorted order, skipping any already finished by an
        // earlier search.
        for (auto& [file, includes] : graph)
            if (marks[file] == Mark::none)
                visit (file);
    }
}

namespace IncludeLayerCheck
{

juce::StringArray check (const juce::File& root)
{
    auto map = readMap (root.getChildFile ("README.md"));
    auto problems = map.problems;
    std::map<juce::String, std::vector<Include>> graph;

    for (auto& layer : map.layers)
    {
        // Searches the layer's folder recursively, so it also finds files of deeper rows; the next
        // test drops those.
        for (auto& file : root.getChildFile (layer.folder).findChildFiles (juce::File::findFiles, true, "*.h;*.hpp;*.cpp;*.c;*.cc;*.inl"))
        {
            const auto path = relativePath (file, root);

            // A file under this folder that belongs to a deeper row is checked when that row's
            // turn comes.
            if (map.layerOf (path) != &layer)
                continue;   // a deeper row's file

            const auto allowed = map.reachableFrom (layer);
            // operator[] gives every library file a node, even one with no includes.
            auto& includes = graph[path];
            includes = includesOf (file, root, path, problems);

            for (auto& include : includes)
            {
                auto* target = map.layerOf (include.target);

                // A target in no row (such as a file under tests/) lies outside every layer, so it
                // is always reported.
                if (target == nullptr)
                    problems.add (path + ":" + juce::String (include.line) + ": includes " + include.target
                                  + ", which lies in no library of the README's map");
                else if (allowed.count (target->folder) == 0)
                    problems.add (path + ":" + juce::String (include.line) + ": includes " + include.target + " ("
                                  + target->folder + ", " + target->library + "), which the README's map does not let "
                                  + layer.folder + " (" + layer.library + ") use");
            }
        }
    }

    // Runs after every library file is in the graph, so edges into files checked later are already
    // known.
    findCycles (graph, problems);
    return problems;
}

} // namespace IncludeLayerCheck
