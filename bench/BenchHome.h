#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <initializer_list>
#include <utility>

/** A temporary HOME for a benchmark run, with the program's settings file written before the
    controller reads it, so that a run never touches the user's settings. The folder is removed
    again at destruction: declare it before everything that uses it.
*/
class BenchHome
{
public:
    explicit BenchHome (std::initializer_list<std::pair<juce::String, juce::String>> settings)
        : folder (juce::File::createTempFile ("velmora-bench"))
    {
        folder.createDirectory();

        // GStreamer keeps its plug-in list under HOME. The user's list is used instead, so that
        // no scan is repeated and none writes into this folder after it has gone.
        const auto realHome = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        setenv ("GST_REGISTRY", realHome.getChildFile (".cache/gstreamer-1.0/registry.x86_64.bin")
                                    .getFullPathName().toRawUTF8(), 0);
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);

        juce::XmlElement root ("PROPERTIES");

        for (auto& [key, value] : settings)
        {
            auto* entry = root.createNewChildElement ("VALUE");
            entry->setAttribute ("name", key);
            entry->setAttribute ("val", value);
        }

        auto settingsFolder = folder.getChildFile (".config/Orvanto/Velmora");
        settingsFolder.createDirectory();
        settingsFolder.getChildFile ("Velmora.globals").replaceWithText (root.toString());
    }

    ~BenchHome()
    {
        folder.deleteRecursively();
    }

    /** The temporary HOME itself, for a benchmark's own files. */
    const juce::File& getFolder() const noexcept { return folder; }

private:
    const juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (BenchHome)
};
